// The graph on real Qt widgets (offscreen): the wheel and drags on its drawing,
// and the pictures of stavrix-cli plot, opened again. With STAVRIX_SCREENSHOT_DIR
// set, the graph of a year at two zoom levels stays there as graph-year.png and
// graph-week.png.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "core/AppContext.h"
#include "core/Settings.h"
#include "datahandling/GraphDialog.h"
#include "datahandling/RawDataWriter.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"
#include "support/QtApp.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

namespace {

// A year of 5-minute values: a level that sinks over the summer, with a flood in
// April and one value of 20 July 10:00 far above the rest; a water temperature
// with its daily swing.
std::string yearFile() {
    using namespace datahandling;
    std::string raw;
    for (int day = 0; day < 365; ++day) {
        RawBlockHeader h;
        h.year = 2011;
        h.startMinute = day * 1440;
        h.lengthMinutes = 1440;
        h.owner = "0815";
        h.number = "4711";
        h.levelOffset = "412.35";
        h.stationName = "Muehlbach";
        raw += headerLine(h);
        RawChannelDefinition level{1, 2, 0, 1, 2, "0.0", "5.0", "Pegel"};
        RawChannelDefinition temp{2, 3, 0, 1, 1, "-5.0", "30.0", "Wassertemperatur"};
        raw += channelLine(level) + channelLine(temp) + '\x02';
        for (int m = 0; m < 1440; m += 5) {
            const int t = day * 1440 + m;
            const int season = day < 240 ? 120 - day / 4 : 60 + (day - 240) / 2;
            const int flood = day >= 95 && day < 110 ? (110 * 1440 - t) / 120 : 0;
            int lv = season + flood;
            if (day == 200 && m == 600) lv = 300;
            const int swing = (m < 720 ? m : 1440 - m) / 60;  // 0 at midnight, 12 at noon
            RawValue v[] = {{1, 0, lv}, {2, 0, 40 + (day < 200 ? day : 400 - day) / 2 + swing}};
            raw += dataLine('D', t, v);
        }
        raw += '\x03';
    }
    return raw + '\x04';
}

QString screenshotPath(const QTemporaryDir& dir, const char* name) {
    const QByteArray keep = qgetenv("STAVRIX_SCREENSHOT_DIR");
    return (keep.isEmpty() ? dir.path() : QString::fromLocal8Bit(keep)) + "/" + name;
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(QtGraph, WheelAndDragOnTheDrawing) {
    testsupport::TempRoot root;
    core::AppContext ctx{root.paths()};
    ASSERT_TRUE(core::createFolders(ctx.paths));
    core::defaultSettings(ctx.settings);
    root.write("SVData/0815-4711.rdt", yearFile());
    sys::writeField(ctx.currentStation.rawDataPath, u"SVData\\0815-4711.rdt");

    constexpr int kScale = 2;
    qtui::Loop loop(kScale);
    datahandling::GraphDialog graph(ctx, 0);
    loop.open(graph);
    const datahandling::GraphModel& m = *graph.model();
    QWidget* surface = loop.windowOf(graph)->surface();
    ASSERT_NE(surface, nullptr);
    const auto a = datahandling::GraphDialog::kArea;
    auto at = [&](int x, int y) { return QPoint(x * kScale + 1, y * kScale + 1); };

    // It opens on the newest week.
    EXPECT_DOUBLE_EQ(m.viewTo() - m.viewFrom(), datahandling::kNewestViewMinutes);
    QTemporaryDir dir;
    ASSERT_TRUE(qtui::renderOpenDialog(graph, screenshotPath(dir, "graph-week.png")).isEmpty());

    // "Alles", then two notches of the wheel in the middle of the drawing.
    QTest::mouseClick(qobject_cast<QPushButton*>(loop.windowOf(graph)->widget(datahandling::GraphDialog::kAll)),
                      Qt::LeftButton);
    const double all = m.viewTo() - m.viewFrom();
    EXPECT_NEAR(all, 364 * 1440 + 1435, 1e-6);
    ASSERT_TRUE(qtui::renderOpenDialog(graph, screenshotPath(dir, "graph-year.png")).isEmpty());
    const QPoint middle = at(a.left + a.width() / 2, (a.top + a.bottom) / 2);
    QWheelEvent wheel(QPointF(middle), surface->mapToGlobal(QPointF(middle)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), all * 0.64, 1e-6);

    // A range dragged with the right button.
    mouse(surface, QEvent::MouseButtonPress, at(a.left + 20, 100), Qt::RightButton, Qt::RightButton);
    mouse(surface, QEvent::MouseMove, at(a.left + 60, 100), Qt::NoButton, Qt::RightButton);
    mouse(surface, QEvent::MouseMove, at(a.left + 70, 100), Qt::NoButton, Qt::RightButton);
    const double before = m.viewFrom(), width = m.viewTo() - m.viewFrom();
    mouse(surface, QEvent::MouseButtonRelease, at(a.left + 70, 100), Qt::RightButton, Qt::NoButton);
    EXPECT_NEAR(m.viewFrom(), before + width * 20 / a.width(), width / a.width());
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), width * 50 / a.width(), 2 * width / a.width());

    // The left button drags the view: to the right brings earlier times in.
    const double from = m.viewFrom(), span = m.viewTo() - m.viewFrom();
    mouse(surface, QEvent::MouseButtonPress, at(a.left + 100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(surface, QEvent::MouseMove, at(a.left + 140, 100), Qt::NoButton, Qt::LeftButton);
    mouse(surface, QEvent::MouseButtonRelease, at(a.left + 140, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(m.viewFrom(), from - span * 40 / a.width(), span / a.width());
    EXPECT_NEAR(m.viewTo() - m.viewFrom(), span, 1e-6);
    EXPECT_EQ(graph.text(datahandling::GraphDialog::kFrom), m.dateText(m.viewFrom()));

    // A click that does not move is a tap: the cursor steps back.
    const int cursor = m.cursor();
    mouse(surface, QEvent::MouseButtonPress, at(20, 40), Qt::LeftButton, Qt::LeftButton);
    mouse(surface, QEvent::MouseButtonRelease, at(20, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m.cursor(), cursor - 1);

    for (const char* name : {"graph-week.png", "graph-year.png"}) {
        QImage image(screenshotPath(dir, name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.width(), 240 * kScale);
    }
}

// The three formats of stavrix-cli plot open again: the PNG decodes at the
// size asked for, the SVG parses, the PDF has a page.
TEST(QtGraph, PlotPicturesOpen) {
    testsupport::TempRoot root;
    const auto raw = root.write("year.rdt", yearFile());
    auto plot = [&](const std::string& out, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"plot", raw.string(), "--channel", "1,2", "--out", (root.path() / out).string()};
        args.insert(args.end(), more.begin(), more.end());
        return testsupport::runCli(root.path().string(), args);
    };
    auto r = plot("p.png", {"--size", "640x480", "--from", "1.4.2011", "--to", "15.4.2011 12:00"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    QImage png(QString::fromStdString((root.path() / "p.png").string()));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(640, 480));

    ASSERT_EQ(plot("p.svg").exitCode, 0);
    QSvgRenderer svg(QString::fromStdString((root.path() / "p.svg").string()));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 1200, 800));

    ASSERT_EQ(plot("p.pdf").exitCode, 0);
    const std::string pdf = root.read("p.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/Type /Page\n"), std::string::npos);

    struct Bad {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    const Bad bad[] = {
        {{"plot", raw.string(), "--channel", "1", "--out", "x.gif"}, 2, "Bildformat"},
        {{"plot", raw.string(), "--channel", "3", "--out", "x.png"}, 2, "nicht definiert (definiert: 1, 2)"},
        {{"plot", raw.string(), "--channel", "1", "--out", "x.png", "--from", "31.4.2011"}, 2, "--from"},
        {{"plot", raw.string(), "--channel", "1", "--out", "x.png", "--from", "1.1.2012"}, 1, "Keine Werte"},
        {{"plot", raw.string(), "--channel", "1", "--out", "x.png", "--size", "10x10"}, 2, "Größe"},
        {{"plot", (root.path() / "none.rdt").string(), "--channel", "1", "--out", "x.png"}, 1, "Keine Daten"},
        {{"plot", raw.string(), "--out", "x.png"}, 2, "Aufruf"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.says);
        auto e = testsupport::runCli(root.path().string(), b.args);
        EXPECT_EQ(e.exitCode, b.exitCode);
        EXPECT_NE(e.err.find(b.says), std::string::npos) << e.err;
    }
    r = testsupport::runCli(root.path().string(), {"plot", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Ende:"), std::string::npos);
}
