#pragma once
// headless::Picture: a painter that records what a dialog draws, for tests.

#include <string>
#include <vector>

#include "platform/ui/Painter.h"

namespace headless {

struct Stroke {
    enum Kind { Polyline, Text } kind = Polyline;
    ui::Colour colour = 0;  // pen colour (polyline) or text colour (text)
    int width = 1;
    std::vector<ui::Point> points;  // polyline; for text the one point where it starts
    ui::Font font;
    std::u16string text;
};

class Picture : public ui::Painter {
public:
    void setPen(ui::Colour colour, int width = 1) override {
        pen_ = colour;
        width_ = width;
    }
    void polyline(std::span<const ui::Point> points) override {
        strokes.push_back({Stroke::Polyline, pen_, width_, {points.begin(), points.end()}, font_, {}});
    }
    void setFont(const ui::Font& font) override {
        font_ = font;
        rememberFont(font);
    }
    void setTextColour(ui::Colour colour) override { textColour_ = colour; }
    void text(int x, int y, std::u16string_view t) override {
        strokes.push_back({Stroke::Text, textColour_, 1, {{x, y}}, font_, std::u16string(t)});
    }

    std::vector<Stroke> strokes;

    std::vector<Stroke> lines() const { return only(Stroke::Polyline); }
    std::vector<Stroke> texts() const { return only(Stroke::Text); }

private:
    std::vector<Stroke> only(Stroke::Kind k) const {
        std::vector<Stroke> out;
        for (const auto& s : strokes)
            if (s.kind == k) out.push_back(s);
        return out;
    }
    ui::Colour pen_ = 0, textColour_ = 0;
    int width_ = 1;
    ui::Font font_;
};

}  // namespace headless
