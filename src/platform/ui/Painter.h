#pragma once
// Painting in a dialog's onPaint: a solid pen, polylines and text, in pixels of
// the 240x320 design. The backend scales; a test gets the calls recorded
// (headless::Picture).
//
//     void onPaint(ui::Painter& p) override {
//         p.setPen(ui::rgb(255, 0, 0), 6);
//         p.line({30, 152}, {80, 152});
//         p.setFont({30, 400, u"Tahoma"});
//         p.text(5, 18, u"12.5 [cm]");
//     }

#include <span>
#include <string>
#include <string_view>

#include "platform/ui/CommonDialogs.h"  // Colour

namespace ui {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Font {
    int height = 13;      // pixels
    int weight = 400;     // 400 normal, 700 bold
    std::u16string face = u"Tahoma";
    bool operator==(const Font&) const = default;
};

class Painter {
public:
    virtual ~Painter() = default;
    // Solid pen for lines and, with setTextColour, text.
    virtual void setPen(Colour colour, int width = 1) = 0;
    virtual void polyline(std::span<const Point> points) = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setTextColour(Colour colour) = 0;
    // Text with its top-left corner at (x, y).
    virtual void text(int x, int y, std::u16string_view text) = 0;
    // Width of a text in the current font. Backends that measure say so; this
    // estimate serves recorders.
    virtual int textWidth(std::u16string_view text) const {
        return static_cast<int>(text.size()) * (font_.height > 0 ? font_.height : 13) * 11 / 20;
    }
    // Fills a rectangle (x, y, width, height) with a colour.
    virtual void fill(int x, int y, int width, int height, Colour colour) { (void)x, (void)y, (void)width, (void)height, (void)colour; }

    void line(Point a, Point b) {
        const Point pts[2] = {a, b};
        polyline(pts);
    }

protected:
    // The font last set, for the estimate of textWidth; backends call
    // rememberFont from setFont.
    void rememberFont(const Font& f) { font_ = f; }

private:
    Font font_;
};

}  // namespace ui
