#pragma once
// ui::Painter on a QPainter whose transform already scales the 240x320 design.

#include <QPainter>

#include "platform/ui/Painter.h"

namespace qtui {

QColor toQColor(ui::Colour c);
ui::Colour fromQColor(const QColor& c);

class QtPainter : public ui::Painter {
public:
    explicit QtPainter(QPainter& p);
    void setPen(ui::Colour colour, int width = 1) override;
    void polyline(std::span<const ui::Point> points) override;
    void setFont(const ui::Font& font) override;
    void setTextColour(ui::Colour colour) override;
    void text(int x, int y, std::u16string_view text) override;
    int textWidth(std::u16string_view text) const override;
    void fill(int x, int y, int width, int height, ui::Colour colour) override;

private:
    QPainter& p_;
    QPen pen_;
    int width_ = 1;
    QColor textColour_{Qt::black};
};

}  // namespace qtui
