// The main window's way into the query dialogs: the quick query command (40032),
// the demo start that opens it first, and the station list opening the station
// data dialog (108) for the line tapped.

#include <gtest/gtest.h>

#include "app/StartUp.h"
#include "datahandling/StationDirectory.h"
#include "link/CommLink.h"
#include "platform/headless/Loop.h"
#include "query/QuickQueryDialog.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

namespace {

struct QueryCommands : ::testing::Test {
    testsupport::TempRoot root;
    headless::Loop loop;
    testsupport::PtyPeer peer;  // a port that opens; nobody answers
};

}  // namespace

TEST_F(QueryCommands, DemoStartOpensTheQuickQueryOverTheStartPanel) {
    app::Application a(loop, root.path());
    a.context().runPort = sys::fromBytes(peer.path());
    std::u16string status;
    loop.onModal(122, [&](ui::Dialog& d) {
        status = d.text(1032);
        // The main window behind shows its start panel, not an empty area.
        EXPECT_NE(a.startPanel(), nullptr);
        EXPECT_TRUE(a.startPanel() && a.startPanel()->isOpen());
        d.user().click(2);
    });
    ASSERT_TRUE(a.start(app::Application::Mode::QuickQueryFirst));
    EXPECT_EQ(status, u"Bereit: Logger direkt an " + sys::fromBytes(peer.path()));
    EXPECT_NE(a.startPanel(), nullptr);
    EXPECT_FALSE(a.link().isOpen());  // closing the quick query closed the port
    // The run's port never reaches the settings.
    EXPECT_EQ(sys::readField(a.context().settings.portName), u"COM1:");
}

TEST_F(QueryCommands, MenuCommandsOpenTheQueryDialogs) {
    app::Application a(loop, root.path());
    a.context().runPort = sys::fromBytes(peer.path());
    loop.onModal(109, [](ui::Dialog& d) { d.user().click(1); });
    ASSERT_TRUE(a.start());
    int quick = 0;
    loop.onModal(122, [&](ui::Dialog& d) {
        ++quick;
        d.user().click(2);
    });
    a.mainWindow().user().menu(40032);
    EXPECT_EQ(quick, 1);

    core::StationEntry s{};
    sys::writeField(s.owner, u"0815");
    sys::writeField(s.number, u"4711");
    sys::writeField(s.name, u"Musterbach");
    ASSERT_TRUE(datahandling::storeStation(a.context().paths, s));
    std::u16string title;
    loop.onModal(106, [&](ui::Dialog& d) {
        d.user().choose(1016, 0);
        d.user().click(1);
    });
    loop.onModal(108, [&](ui::Dialog& d) {
        title = d.text(1030);
        d.user().click(101);
    });
    a.mainWindow().user().menu(40023);
    EXPECT_EQ(title, u"0815 4711 Musterbach");
}

// A port that does not exist: the quick query says which and why at once, with
// no time passing, and asks again when "Momentanwerte holen" is pressed.
TEST_F(QueryCommands, APortThatDoesNotExistIsNamedAtOnce) {
    app::Application a(loop, root.path());
    a.context().runPort = u"/nonexistent/ttyUSB9";
    query::Outcome outcome = query::Outcome::None;
    loop.onModal(122, [&](ui::Dialog& d) {
        loop.pump();
        d.user().click(1078);
        loop.pump();
        outcome = dynamic_cast<query::QuickQueryDialog&>(d).session().outcome();
        d.user().click(2);
    });
    ASSERT_TRUE(a.start(app::Application::Mode::QuickQueryFirst));
    EXPECT_EQ(outcome, query::Outcome::PortFailed);
    ASSERT_EQ(loop.messages().size(), 2u);  // at opening, and for the query
    for (const auto& m : loop.messages())
        EXPECT_EQ(m.box.text, u"Kann Comm-Port nicht \u00f6ffnen\r\nDas Ger\u00e4t /nonexistent/ttyUSB9 ist nicht vorhanden.");
    EXPECT_EQ(loop.now(), 0);
}
