// The graph on the data just downloaded: stavrix-cli query fetches the raw data
// from the simulator over a pty, the graph dialog opens on the station's raw
// data file and is rendered on real Qt widgets (offscreen). With
// STAVRIX_SCREENSHOT_DIR set, the picture stays there as download-graph.png.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/AppContext.h"
#include "core/Settings.h"
#include "datahandling/GraphDialog.h"
#include "datahandling/StationDirectory.h"
#include "platform/qt/Loop.h"
#include "platform/qt/Render.h"
#include "sim/Simulator.h"
#include "support/QtApp.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

TEST(QtDownloadGraph, GraphOfTheDownloadedData) {
    testsupport::TempRoot root;
    core::AppContext ctx{root.paths()};
    ASSERT_TRUE(core::createFolders(ctx.paths));
    core::defaultSettings(ctx.settings);
    core::StationEntry s{};
    sys::writeField(s.owner, u"0815");
    sys::writeField(s.number, u"4711");
    sys::writeField(s.name, u"Musterbach");
    sys::writeField(s.loggerType, u"RM-7");
    datahandling::defaultStationPaths(s);
    ASSERT_TRUE(datahandling::writeStationDirectory(ctx.paths, {s}));

    sim::Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    auto r = testsupport::runCli(root.path().string(),
                                 {"query", "--station", "0815/4711", "--port", simulator.path(), "--kind", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_GT(root.read("SVData/0815-4711.rdt").size(), 1000u);

    ctx.currentStation = s;
    qtui::Loop loop(2);
    datahandling::GraphDialog graph(ctx, 0);
    loop.open(graph);
    QTemporaryDir dir;
    const QByteArray keep = qgetenv("STAVRIX_SCREENSHOT_DIR");
    const QString png = (keep.isEmpty() ? dir.path() : QString::fromLocal8Bit(keep)) + "/download-graph.png";
    ASSERT_TRUE(qtui::renderOpenDialog(graph, png).isEmpty());
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 480);
}
