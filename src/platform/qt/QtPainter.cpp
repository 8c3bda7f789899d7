#include "platform/qt/QtPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPolygon>
#include <QtMath>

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
    width_ = width < 1 ? 1 : width;
    pen_.setWidth(width_);
}

// Crisp at any scale: where one design pixel is k device pixels (the window's
// scale times the screen's pixel ratio, e.g. 2 x 1.5), the pen covers a whole
// number of device pixels and every point is moved to the device pixel grid, so
// a straight line fills whole pixels instead of smearing over two half ones.
void QtPainter::polyline(std::span<const ui::Point> points) {
    const QTransform t = p_.worldTransform();
    const qreal dpr = p_.device() ? p_.device()->devicePixelRatio() : 1.0;
    const qreal kx = t.m11() * dpr, ky = t.m22() * dpr;
    if (t.type() > QTransform::TxScale || kx <= 0 || ky <= 0) {
        QPolygon poly;
        poly.reserve(static_cast<int>(points.size()));
        for (const auto& pt : points) poly << QPoint(pt.x, pt.y);
        p_.setPen(pen_);
        p_.drawPolyline(poly);
        return;
    }
    const qreal k = std::min(kx, ky);
    const int devicePixels = std::max(1, qRound(width_ * k));
    const qreal centre = devicePixels % 2 ? 0.5 : 0.0;  // odd widths centre on a pixel
    auto snap = [&](int logical, qreal scale, qreal shift) {
        const qreal device = std::round((logical * scale + shift) * dpr) + centre;
        return (device / dpr - shift) / scale;
    };
    QPolygonF poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const auto& pt : points) poly << QPointF(snap(pt.x, t.m11(), t.dx()), snap(pt.y, t.m22(), t.dy()));
    QPen pen = pen_;
    pen.setWidthF(devicePixels / k);
    p_.setPen(pen);
    p_.drawPolyline(poly);
}

void QtPainter::setFont(const ui::Font& font) {
    QFont f(toQt(font.face));
    f.setPixelSize(font.height > 0 ? font.height : 13);
    // Windows weights (100..900) to Qt's scale of the same range.
    f.setWeight(static_cast<QFont::Weight>(font.weight > 0 ? font.weight : 400));
    p_.setFont(f);
    rememberFont(font);
}

int QtPainter::textWidth(std::u16string_view text) const {
    return qCeil(QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(toQt(text)));
}

void QtPainter::fill(int x, int y, int width, int height, ui::Colour colour) {
    p_.fillRect(QRect(x, y, width, height), toQColor(colour));
}

void QtPainter::setTextColour(ui::Colour colour) { textColour_ = toQColor(colour); }

void QtPainter::text(int x, int y, std::u16string_view text) {
    p_.setPen(textColour_);
    // (x, y) is the top-left corner of the text, not its baseline.
    p_.drawText(QRect(x, y, 4000, 4000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, toQt(text));
}

}  // namespace qtui
