// Whole query sessions against the logger simulator over a real pty, on the
// virtual clock: the station data dialog by cable and by modem, the wrong
// station, and the quick query with unknown stations, a refused password and
// the manual control measurement of a dip channel.

#include <cstring>

#include "QueryFlowFixture.h"
#include "core/Charset.h"
#include "datahandling/MeasurandTable.h"
#include "query/QuickQueryDialog.h"
#include "query/StationDataDialog.h"
#include "sim/Simulator.h"

using namespace flows;
using query::Outcome;

namespace {

class SimFlow : public QueryFlow {
protected:
    void startSim(sim::SimOptions options = {}) {
        if (!options.logger.clock) options.logger.clock = &clock;  // the logger's clock is right
        simulator = std::make_unique<sim::Simulator>(std::move(options));
        std::string error;
        ASSERT_TRUE(simulator->start(&error)) << error;
        ctx.runPort = sys::fromBytes(simulator->path());
    }
    static sim::SimOptions modemOptions() {
        sim::SimOptions o;
        o.modem = true;
        o.connectDelay = std::chrono::milliseconds(10);
        return o;
    }
    // The lines of the logger's reply to `request` as the answer list shows them.
    std::vector<std::u16string> answerLines(const std::string& request) {
        std::vector<std::u16string> out;
        std::string answer = simulator->answerTo(request);
        std::size_t start = 0;
        for (std::size_t i = 0; i < answer.size(); ++i) {
            if (answer[i] == '\r' || answer[i] == 4) {
                if (i > start) out.push_back(core::loggerBytesToLocal(answer.substr(start, i - start)));
                start = i + 1;
            } else if (answer[i] == '\n') {
                start = i + 1;
            }
        }
        return out;
    }
    std::string svm(const core::StationEntry& s) {
        return testsupport::readFile(ctx.paths.resolve(sys::readField(s.momentaryPath)));
    }
    // Runs the station data dialog's query to its end.
    void runStationQuery(query::StationDataDialog& dlg) {
        dlg.user().click(1078);
        for (int i = 0; i < 200 && dlg.session().running(); ++i) {
            advance(100);
            loop.waitForPost(20ms);
        }
        loop.pump();
    }

    std::unique_ptr<sim::Simulator> simulator;
};

}  // namespace

TEST_F(SimFlow, DirectQueryKeepsTheMomentaryValues) {
    startSim();
    ctx.currentStation = station(u"0815", u"4711");
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    EXPECT_EQ(dlg.text(1030), u"0815 4711 Musterbach");
    EXPECT_EQ(dlg.text(1031), u"keine");
    EXPECT_EQ(dlg.text(1032), u"Bereit: RM-7 direkt an " + ctx.runPort);
    runStationQuery(dlg);

    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_TRUE(log.saw("Direkte Verbindung: RM-7"));
    EXPECT_TRUE(log.saw("Momentanwert-abfrage"));
    EXPECT_EQ(dlg.text(1032), u"Fertig!!");
    EXPECT_EQ(dlg.text(1031), u"Jetzt!");
    const auto expected = answerLines("Send");
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(lines(dlg, 116), expected);
    // The file holds the lines as received, each ended by CR, without the EOT.
    std::string file;
    for (const auto& l : expected) file += core::localToLoggerBytes(l) + "\r";
    EXPECT_EQ(svm(ctx.currentStation), file);
    EXPECT_TRUE(simulator->waitForRequest("logoff", 2s));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(loop.messages().empty());

    // Opened again, the dialog shows the kept values; the second line is the last query.
    query::StationDataDialog again(ctx, link, clock);
    loop.open(again);
    EXPECT_EQ(lines(again, 116), expected);
    EXPECT_EQ(again.text(1031), expected[1].substr(0, 31));
    again.user().click(101);
}

TEST_F(SimFlow, ModemQueryInitialisesDialsAndConnects) {
    startSim(modemOptions());
    auto s = station(u"0815", u"4711");
    sys::writeField(s.phone, u"0891234");
    sys::writeField(ctx.settings.deviceName, u"Hayes Modem");
    ctx.currentStation = s;
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    EXPECT_EQ(dlg.text(1032), u"Bereit: RM-7 an Hayes Modem");
    runStationQuery(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_TRUE(log.saw("\xC3\x96" "ffne Schnittstelle: Hayes Modem"));
    EXPECT_TRUE(log.saw("Initialisiere Modem auf " + simulator->path()));
    EXPECT_TRUE(log.saw("W\xC3\xA4hle Stations-Nr:0891234 Warte:60"));
    EXPECT_EQ(lines(dlg, 116), answerLines("Send"));
    EXPECT_EQ(dlg.text(1032), u"Fertig!!");
}

TEST_F(SimFlow, ModemRefusalsFromTheSimulatedModem) {
    struct Case {
        sim::DialResult result;
        const char16_t* box;
    };
    auto s = station(u"0815", u"4711");
    sys::writeField(s.phone, u"0891234");
    ctx.currentStation = s;
    startSim(modemOptions());
    for (const Case& c : {Case{sim::DialResult::Busy, u"Besetzt!"}, Case{sim::DialResult::NoCarrier, u"Kein Empfang!"},
                          Case{sim::DialResult::NoDialtone, u"Keine Telefon-Leitung!"}}) {
        simulator->setDialResult(c.result);
        const std::size_t before = loop.messages().size();
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        runStationQuery(dlg);
        EXPECT_EQ(dlg.session().outcome(), Outcome::NoConnection);
        ASSERT_EQ(loop.messages().size(), before + 1);
        EXPECT_EQ(loop.messages()[before].box.text, c.box);
        EXPECT_EQ(dlg.text(1032), u"Zur Zeit keine Verbindung m\u00F6glich!");
        EXPECT_FALSE(link.isOpen());
        dlg.user().click(101);
    }
}

TEST_F(SimFlow, WrongStationIsRefusedAndOnlyTheExpectedLengthIsCompared) {
    sim::SimOptions o;
    o.logger.number = "47111";
    startSim(o);
    {
        ctx.currentStation = station(u"0815", u"4712");
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        runStationQuery(dlg);
        EXPECT_EQ(dlg.session().outcome(), Outcome::WrongStation);
        EXPECT_EQ(dlg.text(1032), u"Falsche Station");
        EXPECT_EQ(dlg.text(1031), u"Falsche Station!");
        ASSERT_EQ(loop.messages().size(), 1u);
        EXPECT_EQ(loop.messages()[0].box.caption, u"Falsche Station!");
        EXPECT_EQ(loop.messages()[0].box.text.substr(0, 19), u"Station 0815/47111/");
        EXPECT_NE(loop.messages()[0].box.text.find(u" antwortet anstelle 0815 4712!"), std::u16string::npos);
        EXPECT_FALSE(link.isOpen());
        EXPECT_TRUE(simulator->waitForRequest("logoff", 2s));
        EXPECT_TRUE(answerLines("Send").empty());
    }
    {
        // "0815/4711" is the start of "0815/47111/...": it passes.
        ctx.currentStation = station(u"0815", u"4711");
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        runStationQuery(dlg);
        EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
        EXPECT_FALSE(lines(dlg, 116).empty());
    }
}

TEST_F(SimFlow, UnwritableMomentaryFileIsReportedWhileTheQueryGoesOn) {
    startSim();
    ctx.currentStation = station(u"0815", u"4711");
    std::filesystem::remove_all(ctx.paths.momDataFolder);
    testsupport::writeFile(ctx.paths.momDataFolder, "a file where the folder belongs");
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    runStationQuery(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_EQ(lines(dlg, 116), answerLines("Send"));
    EXPECT_TRUE(log.saw("Momentanwert-abfrage: Datei SVData\\MomData\\0815-4711.svm kann nicht geschrieben werden!"));
    EXPECT_EQ(dlg.text(1032), u"Fertig!! Datei SVData\\MomData\\0815-4711.svm kann nicht geschrieben werden!");
}

TEST_F(SimFlow, LoggerFallingSilentMidAnswerEndsTheQuery) {
    startSim();
    ctx.currentStation = station(u"0815", u"4711");
    // The login line, then the first line and a half of the momentary values.
    const std::size_t login = simulator->withLogger([](sim::Logger& l) {
        return std::string("login ").size() + l.station().owner.size() + 1 + l.station().number.size() + 1 +
               sim::loggerText(l.station().name).size() + 1 + std::string(l.model().versionText).size() + 1;
    });
    simulator->holdOutput(login + 40);
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    advance(2000);
    ASSERT_TRUE(until([&] { return !lines(dlg, 116).empty(); }));
    // Everything the logger sent before it fell silent has come in.
    ASSERT_TRUE(until([&] { return link.bytesReceived() == simulator->bytesSent(); }));
    // 30 s after the last byte, within a second: the first tick saw the bytes.
    advance(29000);
    EXPECT_TRUE(dlg.session().running());
    advance(2000);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(dlg.session().outcome(), Outcome::LineLost);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Antwort vom Logger!"});
    EXPECT_EQ(dlg.text(1032), u"Abfrage abgebrochen: RM-7");
    EXPECT_FALSE(link.isOpen());
    // Every byte that came is kept: the complete line and the half one after it.
    EXPECT_EQ(svm(ctx.currentStation), simulator->answerTo("Send").substr(0, 40));
    EXPECT_EQ(svm(ctx.currentStation).rfind(core::localToLoggerBytes(lines(dlg, 116)[0]) + "\r", 0), 0u);
}

// ---- Quick query ---------------------------------------------------------------------

namespace {

class QuickFlow : public SimFlow {
protected:
    void SetUp() override {
        SimFlow::SetUp();
        // A station without control channels goes straight to the remark: none here.
        loop.onModal(165, [this](ui::Dialog& d) {
            ++remarksAsked;
            d.user().click(2);
        });
    }
    int remarksAsked = 0;

    // Runs until the session has ended (timers of the virtual clock moved on as needed).
    void settle(query::QuickQueryDialog& dlg) {
        for (int i = 0; i < 200 && (dlg.session().running() || loop.pump() > 0); ++i) {
            advance(100);
            loop.waitForPost(20ms);
        }
        loop.pump();
    }
};

}  // namespace

TEST_F(QuickFlow, UnknownStationAnsweredNoLeavesTheDirectory) {
    startSim();
    addStation(station(u"0815", u"0001", u"Andere"));
    const auto before = directory();
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.answer(ui::Answer::No);
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::UnknownStation);
    EXPECT_EQ(dlg.text(1032), u"Unbekannte Station");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Soll die Station <<0815 / 4711>> erfasst werden?");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Unbekannte Station!");
    EXPECT_EQ(directory().size(), before.size());
    EXPECT_FALSE(dlg.session().running());
    EXPECT_TRUE(simulator->waitForRequest("logoff", 2s));
}

TEST_F(QuickFlow, UnknownStationAnsweredYesIsRegisteredAndQueried) {
    startSim();  // an RM-7, while the start panel has HV-5x chosen
    ctx.settings.loggerModel = 0;
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.answer(ui::Answer::Yes);
    loop.onModal(105, [](ui::Dialog& form) {
        EXPECT_EQ(form.text(1012), u"Unbekannte Station");
        EXPECT_EQ(form.text(1010), u"0815");
        EXPECT_EQ(form.text(1011), u"4711");
        EXPECT_EQ(form.text(1018), u"RM-7");  // the type the logger told
        form.user().type(1012, u"Musterbach");
        form.user().click(1);
    });
    dlg.user().click(1078);
    settle(dlg);
    const auto dir = directory();
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(sys::readField(dir[0].name), u"Musterbach");
    EXPECT_EQ(sys::readField(dir[0].loggerType), u"RM-7");
    EXPECT_EQ(sys::readField(dir[0].momentaryPath), u"SVData\\MomData\\0815-4711.svm");
    // The new station was queried at once by a session of its own.
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_EQ(lines(dlg, 116), answerLines("Send"));
    EXPECT_FALSE(svm(dir[0]).empty());
    EXPECT_EQ(sys::readField(ctx.currentStation.name), u"Musterbach");
    EXPECT_EQ(remarksAsked, 1);  // no control channels: the remark follows at once
}

TEST_F(QuickFlow, UnknownStationIsRegisteredOnlyAsTheStationRulesSay) {
    startSim();
    addStation(station(u"0815", u"0001", u"Andere"));
    const auto before = directory();
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.answer(ui::Answer::Yes);
    int forms = 0;
    loop.onModal(105, [&](ui::Dialog& form) {
        switch (++forms) {
            case 1: form.user().type(1012, u""); break;      // no name
            case 2:  // a name, but the other station's number
                form.user().type(1012, u"Musterbach");
                form.user().type(1011, u"0001");
                break;
            default: form.user().click(2); return;           // then cancelled
        }
        form.user().click(1);
    });
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(forms, 3);
    EXPECT_EQ(messageTexts(), (std::vector<std::u16string>{
                                  u"Soll die Station <<0815 / 4711>> erfasst werden?",
                                  u"Bitte den Namen der Station eingeben!",
                                  u"Die Station <<0815 / 0001>> gibt es schon. Bitte eine andere Stations-Nr eingeben."}));
    // Nothing registered, and the other station not overwritten.
    const auto after = directory();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(&after[0], &before[0], sizeof after[0]), 0);
}

TEST_F(QuickFlow, IdentityFromTheLoggerIsMadeSafeBeforeItNamesFiles) {
    sim::SimOptions o;
    o.logger.owner = "..";
    o.logger.number = "..";
    startSim(o);
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.answer(ui::Answer::Yes);
    loop.onModal(105, [](ui::Dialog& form) {
        form.user().type(1012, u"Punkte");
        form.user().click(1);
    });
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    const auto dir = directory();
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(sys::readField(dir[0].owner), u"..");
    EXPECT_EQ(sys::readField(dir[0].momentaryPath), u"SVData\\MomData\\__-__.svm");
    EXPECT_FALSE(root.read("SVData/MomData/__-__.svm").empty());
    EXPECT_EQ(testsupport::folderEntries(root.path()), (std::vector<std::string>{"My Documents", "SVData"}));
}

TEST_F(QuickFlow, WrongPasswordAsksForTheLoginAgain) {
    sim::SimOptions o;
    o.logger.user = u"pegel";
    o.logger.password = u"geheim";
    startSim(o);
    addStation(station(u"0815", u"4711"));
    sys::writeField(ctx.settings.users[0].loggerUser, u"pegel");
    sys::writeField(ctx.settings.users[0].loggerPassword, u"falsch");
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    int logins = 0;
    loop.onModal(152, [&](ui::Dialog& login) {
        ++logins;
        EXPECT_EQ(login.text(1017), u"pegel");
        EXPECT_EQ(login.text(1018), u"falsch");
        login.user().type(1018, u"geheim");
        login.user().click(1);
    });
    dlg.post(comm::LINK_AUTOSTART);  // a logger was plugged in
    settle(dlg);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Falsches Passwort!!"});
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_EQ(lines(dlg, 116), answerLines("Send"));
}

TEST_F(QuickFlow, DipChannelValueAndRemarkGoToTheLoggerAndTheReport) {
    startSim();
    auto s = station(u"0815", u"4711");
    s.flags = core::kStationControlToLogger | core::kStationControlToFile;
    auto& k1 = s.channels[0];
    k1.measurand = 2;
    k1.controlFlags = core::kControlTakesPart | core::kControlDipDepth;
    k1.sensorCode = 7;
    k1.referenceLevel = 512.300f;
    sys::writeField(k1.measurandName, u"Pegel");
    addStation(s);

    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    EXPECT_FALSE(dlg.keypadShown());
    dlg.user().click(1078);
    settle(dlg);
    ASSERT_EQ(dlg.session().outcome(), Outcome::Done);
    const auto momentary = lines(dlg, 116);
    EXPECT_FALSE(momentary.empty());

    // The walk asks for K1, a dip below the reference level.
    ASSERT_TRUE(dlg.keypadShown());
    EXPECT_FALSE(dlg.visible(1078));
    EXPECT_EQ(dlg.text(1021), u"K1:Pegel Abstich OK");
    EXPECT_EQ(dlg.text(1111), u"m");
    dlg.user().click(1107);  // nothing typed yet
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Sie m\u00FCssen den gemessenen Wert im Feld unten links eingeben!"});
    for (int key : {1019, 1105, 1105}) dlg.user().click(key);  // "1.." is no number: asked again
    dlg.user().click(1107);
    EXPECT_EQ(messageTexts().back(), u"Der Wert ist keine Zahl: bitte z. B. 1,25 oder 1.25 eingeben!");
    EXPECT_TRUE(dlg.keypadShown());
    dlg.user().click(1108);  // "Löschen"
    for (int key : {1019, 1105, 1081, 1091}) dlg.user().click(key);  // "1.25"
    EXPECT_EQ(dlg.text(1017), u"1.25");
    dlg.user().type(1017, u"1,25");  // the same typed on a German keyboard

    sys::LocalText remark(250, u'r');
    loop.onModal(165, [&](ui::Dialog& d) {
        d.user().type(1017, remark);
        d.user().click(1);
    });
    dlg.user().click(1107);
    EXPECT_EQ(dlg.text(1113), u"K1:511.050 m\u00FCM");
    EXPECT_EQ(dlg.text(1114), u"512.300-1.250m");
    EXPECT_FALSE(dlg.keypadShown());
    settle(dlg);  // the "Hand/" session, the remark, the "Text/" session
    settle(dlg);

    const auto stored = simulator->storedLines();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], "Hand/2\t7\t511.050\tPegel\t12.03.2024 10:15:30, Gemessen:1.250 von HM");
    EXPECT_EQ(stored[1], "Text/12.03.2024 10:15:30:" + std::string(200, 'r') + " von HM");
    EXPECT_FALSE(dlg.session().pendingFlag);

    // The report beside the momentary values: dip, result, and the whole remark.
    const std::string report = root.read("SVData/MomData/0815-4711.txt");
    const std::string unit = sys::toBytes(datahandling::measurandUnit(2));
    EXPECT_EQ(report.rfind("0815/4711/Musterbach\r\n12.03.2024 10:15:30\r\n\r\nManuelle Messung:\r\n"
                           "K1: 1.250 m = 511.050 " + unit + "\r\n\r\nAutomatische Werte:\r\n", 0), 0u);
    EXPECT_NE(report.find(sys::toBytes(momentary[0]) + "\r\n"), std::string::npos);
    EXPECT_NE(report.find("Bemerkungen:\r\n" + std::string(250, 'r') + "\r\n\r\n"), std::string::npos);
    EXPECT_FALSE(dlg.keypadShown());
    EXPECT_TRUE(dlg.visible(1078));
}

TEST_F(QuickFlow, StartButtonIsIgnoredWhileASessionRuns) {
    startSim();
    addStation(station(u"0815", u"4711"));
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    dlg.user().click(1078);
    const auto due = loop.timerDue(dlg.window(), comm::LINK_CONNECTED);
    const auto shown = log.texts.size();
    advance(500);
    dlg.user().click(1078);
    EXPECT_EQ(log.texts.size(), shown);
    EXPECT_EQ(loop.timerDue(dlg.window(), comm::LINK_CONNECTED), due);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    // One login, one request.
    int sends = 0;
    for (const auto& e : simulator->exchanges()) sends += e.request == "Send";
    EXPECT_EQ(sends, 1);
}

TEST_F(QuickFlow, AdapterPluggedBackInAfterThePortWentIsOpenedAnew) {
    // The port is reached through a link, as a USB adapter's stable name is: the
    // first logger's line goes away, the second one appears under the same name.
    startSim();
    addStation(station(u"0815", u"4711"));
    const std::filesystem::path port = root.path() / "ttyUSB0";
    std::filesystem::create_symlink(sys::toUtf8(ctx.runPort), port);
    ctx.runPort = sys::fromBytes(port.string());
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    settle(dlg);
    ASSERT_EQ(dlg.session().outcome(), Outcome::Done);

    simulator->pullLine();
    ASSERT_TRUE(until([&] { return link.lineGone(); }));
    auto second = std::make_unique<sim::Simulator>(sim::SimOptions{});
    std::string error;
    ASSERT_TRUE(second->start(&error)) << error;
    std::filesystem::remove(port);
    std::filesystem::create_symlink(second->path(), port);
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_TRUE(second->waitForRequest("Send", 2s));
}
