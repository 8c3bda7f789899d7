// The RM-7 workbench on real widgets (offscreen, scale 2): "alle Gruppen" and
// "lesen" under "Logger" clicked with the mouse read the simulated logger's
// whole parameter set; the login is answered in its own window; "Quit" leaves
// the set in the default file.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "core/Settings.h"
#include "link/CommLink.h"
#include "params/ui/ParamFile.h"
#include "params/ui/ParameterWorkbench.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Loop.h"
#include "platform/sys/LocalText.h"
#include "sim/ParamStore.h"
#include "sim/Simulator.h"
#include "support/QtApp.h"
#include "support/TempRoot.h"

namespace {

using W = params::ParameterWorkbench;

void clickWidget(qtui::DialogWindow* w, int id) {
    auto* b = qobject_cast<QAbstractButton*>(w->widget(id));
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST(QtWorkbench, ReadsTheWholeSetThroughTheWidgets) {
    testsupport::TempRoot root;
    core::AppContext ctx{root.paths()};
    ASSERT_TRUE(core::createFolders(ctx.paths));
    core::defaultSettings(ctx.settings);
    sim::Simulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    ctx.runPort = sys::fromBytes(simulator.path());

    // The last block was of this station, so the logger is taken without a question.
    params::SharedParams shared;
    params::ModelParams block(params::Model::RM7, shared);
    sys::writeField(block.block().ownerCode, u"0815");
    sys::writeField(block.block().stationNumber, u"4711");
    ASSERT_TRUE(params::saveDefaultParamFile(ctx.paths, block));
    block.zero();

    qtui::Loop loop(2);
    comm::CommLink link{loop};
    link.setForegroundWindow([&loop] { return loop.foregroundAnyThread(); });
    ctx.link = &link;
    W wb(ctx, &link, block);
    loop.open(wb);
    qtui::DialogWindow* window = loop.windowOf(wb);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(wb.text(W::kTitle), u"Station 0815 / 4711");

    int logins = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ui::Dialog* top = loop.foregroundDialog();
        if (top && top->resourceId() == 152) {  // "Anmelden": OK
            ++logins;
            clickWidget(loop.windowOf(*top), 1);
        }
    });
    poll.start(50);
    clickWidget(window, W::kRadioBase + 0);
    clickWidget(window, W::kLoggerRead);
    EXPECT_TRUE(wb.state().transferring());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wb.state().transferring() && !wb.session()->busy(); }, 30000));
    EXPECT_EQ(wb.session()->outcome(), params::ParamOutcome::Done);
    EXPECT_EQ(logins, 1);

    // What the widgets show.
    EXPECT_EQ(qobject_cast<QLabel*>(window->widget(W::kStationName))->text(), QStringLiteral("Musterbach"));
    EXPECT_TRUE(qobject_cast<QLabel*>(window->widget(W::kSerial))->text().startsWith(QStringLiteral("SN:")));
    EXPECT_EQ(qobject_cast<QCheckBox*>(window->widget(W::kCurrent))->checkState(), Qt::Checked);
    EXPECT_EQ(qobject_cast<QLabel*>(window->widget(W::kProgress))->text(), QStringLiteral("Fertig!"));
    EXPECT_GT(block.block().channelCount, 0u);
    const auto logger = simulator.withLogger([](sim::Logger& l) { return l.paramStore().params().block(); });
    EXPECT_EQ(block.block().channelCount, logger.channelCount);
    EXPECT_EQ(sys::readField(block.block().channels[0].channelName), sys::readField(logger.channels[0].channelName));

    clickWidget(window, W::kQuit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wb.ended(); }, 5000));
    params::SharedParams again;
    params::ModelParams saved(params::Model::RM7, again);
    ASSERT_TRUE(params::readParamFile(params::defaultParamFile(ctx.paths, params::Model::RM7), saved).ok);
    EXPECT_EQ(saved.stationName(), u"Musterbach");
}

}  // namespace
