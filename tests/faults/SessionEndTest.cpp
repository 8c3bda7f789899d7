// How a query ends: the silence rule pinned on a download (a logger that
// freezes mid-transfer ends the query 30 to 31 s after its last byte, and what
// came is kept as an unfinished download), and a login line that crosses the
// login time-out.

#include "flows/QueryFlowFixture.h"

#include "query/QuickQueryDialog.h"
#include "query/StationDataDialog.h"
#include "sim/Simulator.h"

using namespace flows;

TEST_F(QueryFlow, LoggerFreezingMidDownloadEndsTheQueryThirtySecondsAfterItsLastByte) {
    sim::SimOptions o;
    o.logger.clock = &clock;
    // Counted once without the fault: where the raw data begin.
    std::uint64_t dataStart = 0;
    {
        sim::Simulator probe(o);
        dataStart = probe.withLogger([](sim::Logger& l) {
            return std::string("login ").size() + l.station().owner.size() + 1 + l.station().number.size() + 1 +
                   sim::loggerText(l.station().name).size() + 1 + std::string(l.model().versionText).size() + 1 +
                   sim::momentaryLines(l.model(), l.station(), 1, l.now()).size() + 1;
        });
    }
    o.faults.silentAfter = dataStart + 700;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    ctx.runPort = sys::fromBytes(simulator.path());
    ctx.settings.queryKind = 6;
    auto s = station(u"0815", u"4711");
    s.lastDownloadMark = 4242;
    addStation(s);
    ctx.currentStation = s;

    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    advance(2000);  // the login waits 2 s
    ASSERT_TRUE(until([&] { return link.bytesReceived() == dataStart + 700; }));
    loop.pump();
    advance(29000);
    EXPECT_TRUE(dlg.session().running());
    EXPECT_TRUE(messageTexts().empty());
    advance(2000);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Antwort vom Logger!"});
    EXPECT_EQ(dlg.text(1032), u"Abfrage abgebrochen: RM-7 Unvollst\u00E4ndige Daten in SVData/0815-4711-teil.rdt");
    // The 700 bytes of raw data, the unfinished last line too; no download claimed.
    EXPECT_EQ(root.read("SVData/0815-4711-teil.rdt"), simulator.answerTo("Send/TP").substr(0, 700));
    EXPECT_FALSE(root.exists("SVData/0815-4711.rdt"));
    EXPECT_EQ(directory().at(0).lastDownloadMark, 4242u);
}

TEST_F(QueryFlow, LoginLineCrossingTheTimeOutLeavesTheLinkIdle) {
    testsupport::PtyPeer peer;
    ctx.runPort = sys::fromBytes(peer.path());
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    advance(1000);
    ASSERT_EQ(peer.receiveLine(), "/");
    advance(5000);  // no identification within 5 s: the session has ended
    ASSERT_FALSE(dlg.session().running());
    // The logger's line was on its way as the time ran out: the receive thread
    // took it in LoginSent and moved the link on to Answer.
    link.linkState = comm::Answer;
    dlg.post(comm::LINK_LOGIN, ui::Payload{1, u"0815/4711/Musterbach"});
    loop.pump();
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_FALSE(dlg.session().running());
    // A new query starts.
    peer.drain();
    dlg.user().click(1078);
    EXPECT_TRUE(dlg.session().running());
}
