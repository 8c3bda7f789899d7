// The start panel driven headless: its buttons send the main window's commands
// and its combo box sets the logger model.

#include <gtest/gtest.h>

#include <vector>

#include "app/StartPanel.h"
#include "platform/headless/Loop.h"

namespace {

// Stands in for the main window: records the commands it receives.
struct MainWindowStub : ui::Dialog {
    MainWindowStub() : Dialog(ui::DialogTemplate{1, u"Stavrix", {0, 0, 240, 320}, {}, 450}) {}
    std::vector<int> commands;
    void onCommand(int id, ui::Notify) override { commands.push_back(id); }
};

struct StartPanelTest : ::testing::Test {
    headless::Loop loop;
    MainWindowStub main;
    std::uint32_t loggerModel = 2;
    app::StartPanel panel{loggerModel};

    void SetUp() override {
        loop.open(main);
        loop.open(panel, main.window());
    }
};

}  // namespace

TEST_F(StartPanelTest, OpensWithTessaroShownAndTheModelSelected) {
    EXPECT_TRUE(panel.visible(40025));
    ASSERT_EQ(panel.itemCount(1037), 4);
    EXPECT_EQ(panel.itemText(1037, 0), u"HV-5x");
    EXPECT_EQ(panel.itemText(1037, 1), u"GW-8-512");
    EXPECT_EQ(panel.itemText(1037, 3), u"RM-7");
    EXPECT_EQ(panel.text(1037), u"GW-5x");
    EXPECT_EQ(loop.menuBar(main.window()), 450);
    EXPECT_EQ(loop.foreground(), panel.window());
}

TEST_F(StartPanelTest, ButtonsSendTheMainWindowsCommands) {
    panel.user().click(40023);
    panel.user().click(40024);
    panel.user().click(40025);
    panel.user().click(2);
    EXPECT_EQ(main.commands, (std::vector<int>{40023, 40027, 40032, 40015}));
}

TEST_F(StartPanelTest, ChoosingAModelStoresItAtOnce) {
    panel.user().choose(1037, u"RM-7");
    EXPECT_EQ(loggerModel, 3u);
    panel.user().choose(1037, 1);
    EXPECT_EQ(loggerModel, 1u);
}
