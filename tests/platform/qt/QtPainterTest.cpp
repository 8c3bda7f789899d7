// Lines painted through the Qt backend fill whole device pixels at any scale, so
// the graph's curves and cursor line stay sharp on high-density screens.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <set>

#include "platform/qt/QtPainter.h"
#include "support/QtApp.h"

namespace {

// Grey levels met along one row and one column of the device image, and how many
// pixels are not white there.
struct Crossing {
    std::set<int> greys;
    int rowInk = 0, columnInk = 0;
};

Crossing paintCross(int scale, qreal pixelRatio, int penWidth) {
    const int side = qRound(60 * scale * pixelRatio);
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        qtui::QtPainter painter(p);
        painter.setPen(ui::rgb(0, 0, 0), penWidth);
        painter.line({21, 5}, {21, 55});  // vertical
        painter.line({5, 33}, {55, 33});  // horizontal
    }
    Crossing c;
    const int mid = side / 4;  // away from the other line
    for (int x = 0; x < side; ++x) {
        const int g = qGray(image.pixel(x, mid));
        c.greys.insert(g);
        if (g != 255) ++c.rowInk;
    }
    for (int y = 0; y < side; ++y) {
        const int g = qGray(image.pixel(mid, y));
        c.greys.insert(g);
        if (g != 255) ++c.columnInk;
    }
    return c;
}

}  // namespace

TEST(QtPainter, StraightLinesFillWholeDevicePixels) {
    struct Case {
        int scale;
        qreal ratio;
        int width;
        int devicePixels;
    };
    for (const Case& c : {Case{1, 1.0, 1, 1}, Case{2, 1.0, 1, 2}, Case{3, 1.0, 1, 3}, Case{2, 1.5, 1, 3},
                          Case{2, 1.25, 1, 3}, Case{2, 2.0, 1, 4}, Case{2, 1.5, 6, 18}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " ratio " << c.ratio << " width " << c.width);
        const Crossing x = paintCross(c.scale, c.ratio, c.width);
        EXPECT_EQ(x.greys, (std::set<int>{0, 255}));  // no half-covered pixels
        EXPECT_EQ(x.rowInk, c.devicePixels);
        EXPECT_EQ(x.columnInk, c.devicePixels);
    }
}
