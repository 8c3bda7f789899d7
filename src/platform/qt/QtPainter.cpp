#include "platform/qt/QtPainter.h"

#include <QPolygon>

#include "platform/qt/Text.h"

namespace qtui {

QColor toQColor(ui::Colour c) { return QColor(ui::red(c), ui::green(c), ui::blue(c)); }
ui::Colour fromQColor(const QColor& c) { return ui::rgb(c.red(), c.green(), c.blue()); }

QtPainter::QtPainter(QPainter& p) : p_(p) {
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    pen_ = QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void QtPainter::setPen(ui::Colour colour, int width) {
    pen_.setColor(toQColor(colour));
    pen_.setWidth(width < 1 ? 1 : width);
}

void QtPainter::polyline(std::span<const ui::Point> points) {
    QPolygon poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const auto& pt : points) poly << QPoint(pt.x, pt.y);
    p_.setPen(pen_);
    p_.drawPolyline(poly);
}

void QtPainter::setFont(const ui::Font& font) {
    QFont f(toQt(font.face));
    f.setPixelSize(font.height > 0 ? font.height : 13);
    // Windows weights (100..900) to Qt's scale of the same range.
    f.setWeight(static_cast<QFont::Weight>(font.weight > 0 ? font.weight : 400));
    p_.setFont(f);
}

void QtPainter::setTextColour(ui::Colour colour) { textColour_ = toQColor(colour); }

void QtPainter::text(int x, int y, std::u16string_view text) {
    p_.setPen(textColour_);
    // (x, y) is the top-left corner of the text, not its baseline.
    p_.drawText(QRect(x, y, 4000, 4000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, toQt(text));
}

}  // namespace qtui
