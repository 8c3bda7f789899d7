// The session's time-outs and the modem's answers, against a scripted peer on a
// real pty: a modem that stays silent, a dial that never connects, the modem's
// refusals, and a logger that never identifies itself.

#include "QueryFlowFixture.h"
#include "core/Charset.h"
#include "query/QuickQueryDialog.h"
#include "query/StationDataDialog.h"

using namespace flows;
using query::Outcome;

namespace {

class PeerFlow : public QueryFlow {
protected:
    void SetUp() override {
        QueryFlow::SetUp();
        ctx.runPort = sys::fromBytes(peer.path());
        auto s = station(u"0815", u"4711");
        sys::writeField(s.phone, u"0891234");
        ctx.currentStation = s;
    }
    testsupport::PtyPeer peer;
};

}  // namespace

TEST_F(PeerFlow, SilentModemEndsAfterThreeSeconds) {
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    dlg.user().click(1078);
    EXPECT_EQ(peer.receiveLine(), "AT&MU1");
    EXPECT_TRUE(log.saw("Initialisiere Modem auf " + peer.path()));
    advance(2900);
    EXPECT_TRUE(link.isOpen());
    advance(100);
    EXPECT_EQ(dlg.text(1032), u"Kein Modem angeschlossen!");
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"0815 4711 kann nicht abgefragt werden. Kein Modem angeschlossen!"});
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(dlg.session().outcome(), Outcome::NoModem);
    EXPECT_EQ(link.linkState, comm::Idle);
}

TEST_F(PeerFlow, DialCountdownRunsOutAfterAboutSixtyOneSeconds) {
    ctx.settings.dialWait = 60;
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    ASSERT_EQ(peer.receiveLine(), "AT&MU1");
    peer.send("\r\nOK\r\n");
    ASSERT_TRUE(until([&] { return link.linkState == comm::Dialling; }));
    EXPECT_EQ(peer.receiveLine(), "ATD 0891234");
    EXPECT_EQ(dlg.text(1032), u"W\u00E4hle Stations-Nr:0891234 Warte:60");
    advance(1000);
    EXPECT_EQ(dlg.text(1032), u"W\u00E4hle Stations-Nr:0891234 Warte:59");
    advance(59000);
    EXPECT_EQ(dlg.text(1032), u"W\u00E4hle Stations-Nr:0891234 Warte:0");
    EXPECT_TRUE(loop.messages().empty());
    advance(1000);
    EXPECT_EQ(dlg.text(1032), u"Zur Zeit keine Verbindung m\u00F6glich!");
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"0815 4711 kann nicht abgefragt werden!"});
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(dlg.session().outcome(), Outcome::NoConnection);
    EXPECT_FALSE(loop.timerActive(dlg.window(), comm::LINK_MODEM_OK));
}

TEST_F(PeerFlow, ModemRefusalsEndTheAttempt) {
    struct Case {
        const char* reply;
        const char16_t* box;
    };
    for (const Case& c : {Case{"BUSY", u"Besetzt!"}, Case{"NO CARRIER", u"Kein Empfang!"},
                          Case{"NO DIALTONE", u"Keine Telefon-Leitung!"}, Case{"OK", u"Besetzt!"}}) {
        SCOPED_TRACE(c.reply);
        const std::size_t before = loop.messages().size();
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        dlg.user().click(1078);
        ASSERT_EQ(peer.receiveLine(), "AT&MU1");
        peer.send("OK\r");
        ASSERT_TRUE(until([&] { return link.linkState == comm::Dialling; }));
        ASSERT_EQ(peer.receiveLine(), "ATD 0891234");
        peer.send(std::string("\r\n") + c.reply + "\r\n");
        ASSERT_TRUE(until([&] { return loop.messages().size() > before; }));
        // "OK" says no more than the box; the next second of the countdown ends it.
        advance(1000);
        EXPECT_EQ(dlg.text(1032), u"Zur Zeit keine Verbindung m\u00F6glich!");
        EXPECT_EQ(loop.messages()[before].box.text, c.box);
        EXPECT_EQ(dlg.session().outcome(), Outcome::NoConnection);
        EXPECT_FALSE(link.isOpen());
        EXPECT_FALSE(dlg.session().running());
        dlg.user().click(101);
        peer.drain();
    }
}

TEST_F(PeerFlow, NoIdentificationInTheStationDataDialog) {
    sys::writeField(ctx.currentStation.phone, u"");
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    EXPECT_EQ(dlg.text(1032), u"Direkte Verbindung: RM-7");
    advance(1900);
    EXPECT_EQ(peer.drain(), "");  // the login waits 2 s
    advance(100);
    EXPECT_EQ(peer.receiveLine(), "/");
    advance(4900);
    EXPECT_TRUE(loop.messages().empty());
    advance(100);
    EXPECT_EQ(dlg.text(1032), u"Keine Verbindung zum Logger!");
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"0815 4711 kann nicht abgefragt werden!"});
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(dlg.session().outcome(), Outcome::NoLogger);
}

TEST_F(PeerFlow, NoIdentificationInTheQuickQueryOffersTheStationList) {
    auto s = station(u"0815", u"4711");
    s.flags = core::kStationControlToLogger;  // without a logger the values go to the report only
    s.channels[0].measurand = 1;
    s.channels[0].controlFlags = core::kControlTakesPart;
    sys::writeField(s.channels[0].measurandName, u"Pegel");
    addStation(s);
    sys::writeField(ctx.settings.users[0].loggerUser, u"pegel");
    sys::writeField(ctx.settings.users[0].loggerPassword, u"gr\u00FCn");
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    EXPECT_EQ(dlg.text(1032), u"Bereit: Logger direkt an " + sys::fromBytes(peer.path()));
    dlg.user().click(1078);
    advance(1000);
    // The login goes out in the logger's character set.
    EXPECT_EQ(peer.receiveLine(), "pegel/gr" + core::localToLoggerBytes(u"\u00FC") + "n");
    advance(5000);
    EXPECT_EQ(dlg.text(1032), u"Keine Verbindung zum Logger!");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.caption, u"Kontrolldaten");
    EXPECT_EQ(loop.messages()[0].box.text, u"Logger kann nicht abgefragt werden. Sie k\u00F6nnen die Station aus der "
                                           u"Liste ausw\u00E4hlen und die Kontroll-Daten eingeben!");
    EXPECT_TRUE(dlg.visible(1016));
    EXPECT_FALSE(dlg.visible(116));
    EXPECT_EQ(lines(dlg, 1016), std::vector<std::u16string>{u"4711 0815 Musterbach"});
    EXPECT_TRUE(link.isOpen());  // the quick query keeps the port for the next logger

    // A station from the list: its control values are typed without the logger.
    peer.drain();
    dlg.user().choose(1016, 0);
    EXPECT_FALSE(dlg.visible(1016));
    ASSERT_TRUE(dlg.keypadShown());
    EXPECT_EQ(dlg.text(1021), u"K1:Pegel");
    for (int key : {1081, 1105, 1019}) dlg.user().click(key);  // "2.1"
    loop.onModal(165, [](ui::Dialog& d) {
        d.user().type(1017, u"ohne Logger");
        d.user().click(1);
    });
    dlg.user().click(1107);
    EXPECT_FALSE(dlg.keypadShown());
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(peer.drain(), "");  // nothing for the logger
    const std::string report = root.read("SVData/MomData/0815-4711.txt");
    EXPECT_NE(report.find("K1: 2.100 "), std::string::npos) << report;
    EXPECT_NE(report.find("Automatische Werte:\r\n\r\nBemerkungen:\r\nohne Logger\r\n"), std::string::npos);
}
