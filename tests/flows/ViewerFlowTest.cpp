// From the main window to the graph: station list (106), station data (108),
// "Graphik..." opens the graph (107) of the station's raw data file, and its
// "Liste" the table (113).

#include <gtest/gtest.h>

#include "../datahandling/RawFixtures.h"
#include "app/StartUp.h"
#include "datahandling/StationDirectory.h"
#include "platform/headless/Loop.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

namespace {

// The program started on a root with station 0815/4711 and its raw data file;
// the station list picks that station.
struct ViewerFlow : ::testing::Test {
    testsupport::TempRoot root;
    headless::Loop loop;
    testsupport::PtyPeer peer;
    app::Application a{loop, root.path()};

    void SetUp() override {
        a.context().runPort = sys::fromBytes(peer.path());
        loop.onModal(109, [](ui::Dialog& d) { d.user().click(1); });
        ASSERT_TRUE(a.start());
        core::StationEntry s{};
        sys::writeField(s.owner, u"0815");
        sys::writeField(s.number, u"4711");
        sys::writeField(s.name, u"Musterbach");
        ASSERT_TRUE(datahandling::storeStation(a.context().paths, s));
        root.write("SVData/0815-4711.rdt", fixtures::twoYearsWithSum());
        loop.onModal(106, [](ui::Dialog& d) {
            d.user().choose(1016, 0);
            d.user().click(1);
        });
    }
};

}  // namespace

TEST_F(ViewerFlow, StationDataOpensTheGraphAndTheTable) {
    loop.onModal(108, [](ui::Dialog& d) {
        d.user().click(1019);  // "Graphik..."
        d.user().click(101);
    });
    std::u16string graphTitle, tableTitle;
    loop.onModal(107, [&](ui::Dialog& d) {
        graphTitle = d.text(1030);
        d.user().click(1051);  // "Liste"
        d.user().click(2);
    });
    loop.onModal(113, [&](ui::Dialog& d) {
        tableTitle = d.text(1030);
        d.user().click(2);
    });
    a.mainWindow().user().menu(40023);
    EXPECT_EQ(loop.opened(), (std::vector<int>{app::kMainWindowResource, 109, 112, 106, 108, 107, 113}));
    EXPECT_EQ(graphTitle, u"Pegel AB 1234");
    EXPECT_EQ(tableTitle, u"AB 1234 Bach");
    EXPECT_TRUE(loop.messages().empty());
}

// "Graphik..." opens the channel last looked at, also after the station data
// dialog was closed and opened again.
TEST_F(ViewerFlow, GraphOpensOnTheChannelLastLookedAt) {
    loop.onModal(108, [](ui::Dialog& d) {
        d.user().click(1019);
        d.user().click(101);
    });
    std::vector<std::u16string> titles;
    loop.onModal(107, [&](ui::Dialog& d) {
        titles.push_back(d.text(1030));
        if (titles.size() == 1) d.user().click(1049);  // "-->": the rain
        d.user().click(2);
    });
    a.mainWindow().user().menu(40023);
    a.mainWindow().user().menu(40023);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Pegel AB 1234", u"Regen AB 1234"}));
    EXPECT_TRUE(loop.messages().empty());
}
