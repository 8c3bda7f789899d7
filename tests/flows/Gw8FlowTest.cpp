// The GW-8 requests of the station data dialog against the simulator over a real
// pty, on the virtual clock: information, statistics, the periodic stream with
// its value panel, its interval, its save on closing and its end when the logger
// falls silent; the stored answers shown again by combo 1039.

#include "QueryFlowFixture.h"
#include "core/Charset.h"
#include "platform/sys/Paths.h"
#include "query/Gw8Queries.h"
#include "query/StationDataDialog.h"
#include "sim/Simulator.h"

using namespace flows;
using query::Outcome;

namespace {

constexpr int kList = 116;
constexpr int kCombo = 1039;

class Gw8Flow : public QueryFlow {
protected:
    void SetUp() override {
        QueryFlow::SetUp();
        s = station(u"0815", u"4711");
        sys::writeField(s.loggerType, u"GW-8");
        addStation(s);
        ctx.currentStation = s;
    }
    void startSim(std::chrono::milliseconds second = 20ms, unsigned channels = 0) {
        sim::SimOptions o;
        o.logger.model = params::Model::GW8;
        o.logger.channels = channels;
        o.logger.clock = &clock;
        o.second = second;
        simulator = std::make_unique<sim::Simulator>(o);
        std::string error;
        ASSERT_TRUE(simulator->start(&error)) << error;
        ctx.runPort = sys::fromBytes(simulator->path());
    }
    // The interval dialog (163) answered with `typed`, or cancelled.
    void answerInterval(std::optional<std::u16string> typed) {
        loop.onModal(163, [this, typed](ui::Dialog& d) {
            intervalPrompt = {d.text(1018), d.text(1017)};
            if (!typed) return d.user().click(2);
            d.user().type(1017, *typed);
            d.user().click(1);
        });
    }
    // Moves the virtual clock on while the link's posts come in, until `done`.
    bool runUntil(const std::function<bool()>& done, int steps = 300) {
        for (int i = 0; i < steps && !done(); ++i) {
            advance(100);
            loop.waitForPost(20ms);
        }
        loop.pump();
        return done();
    }
    void settle(query::StationDataDialog& dlg) {
        runUntil([&] { return !dlg.session().running(); });
    }
    std::vector<std::u16string> answerLines(const std::string& request) {
        std::vector<std::u16string> out;
        const std::string answer = simulator->answerTo(request);
        std::size_t start = 0;
        for (std::size_t i = 0; i < answer.size(); ++i) {
            if (answer[i] != '\r' && answer[i] != 4) continue;
            if (i > start) out.push_back(core::loggerBytesToLocal(answer.substr(start, i - start)));
            start = i + 1;
        }
        return out;
    }
    static std::string fileOf(const std::vector<std::u16string>& lines) {
        std::string bytes;
        for (const auto& l : lines) bytes += core::localToLoggerBytes(l) + "\r";
        return bytes;
    }
    std::vector<bool> groupsShown(const ui::Dialog& d) {
        std::vector<bool> out;
        for (int g = 0; g < query::kPanelGroups; ++g) out.push_back(d.visible(1040 + g) && d.visible(1033 + g));
        return out;
    }

    core::StationEntry s;
    std::unique_ptr<sim::Simulator> simulator;
    std::pair<std::u16string, std::u16string> intervalPrompt;
};

}  // namespace

TEST_F(Gw8Flow, InfoIsStoredListedAndShownAgain) {
    startSim();
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    dlg.user().choose(kCombo, 1);
    EXPECT_EQ(dlg.itemCount(kList), 0);  // nothing stored yet
    EXPECT_FALSE(dlg.visible(1081));
    dlg.user().click(1078);
    settle(dlg);

    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_TRUE(log.saw("Info-abfrage"));
    EXPECT_EQ(dlg.text(1031), u"Jetzt!");
    EXPECT_EQ(dlg.text(1032), u"Fertig!!");
    const auto expected = answerLines("Send/Info");
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(lines(dlg, kList), expected);
    EXPECT_EQ(root.read("SVData/InfoData/0815-4711.svi"), fileOf(expected));
    // The logoff follows the request at once.
    EXPECT_TRUE(simulator->waitForRequest("logoff", 2s));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(loop.messages().empty());

    query::StationDataDialog again(ctx, link, clock);
    loop.open(again);
    again.user().choose(kCombo, 1);
    EXPECT_EQ(lines(again, kList), expected);
    again.user().choose(kCombo, 0);  // back to the momentary values (none kept)
    EXPECT_EQ(again.itemCount(kList), 0);
    again.user().click(101);
}

TEST_F(Gw8Flow, StatisticsAreStoredForTheViewer) {
    startSim();
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    int viewerOpened = 0;
    loop.onModal(157, [&](ui::Dialog& d) {
        ++viewerOpened;
        EXPECT_EQ(d.text(1100), u"");  // nothing stored yet
        d.user().click(2);
    });
    dlg.user().choose(kCombo, 2);
    EXPECT_EQ(viewerOpened, 1);
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_TRUE(log.saw("Statistik-abfrage"));
    const auto expected = answerLines("Send/Stat/K");
    ASSERT_EQ(expected.size(), 4u * 15u);
    EXPECT_EQ(root.read("SVData/StatData/0815-4711.svs"), fileOf(expected));

    // Chosen again, "Statistik" shows them: the logger's first channel is "Kanal 1",
    // ">" goes up to its fourth, the rows reach day 14.
    std::vector<std::u16string> titles, firstDays, lastDays;
    loop.onModal(157, [&](ui::Dialog& d) {
        for (int i = 0; i < 5; ++i) {
            titles.push_back(d.text(1030) + u" " + d.text(1031));
            d.user().click(1083);
        }
        firstDays.push_back(d.text(1100));
        for (int i = 0; i < 7; ++i) d.user().scroll(1084, ui::ScrollCode::LineDown);
        lastDays.push_back(d.text(1100 + 7 * 6));
        d.user().click(2);
    });
    dlg.user().choose(kCombo, 0);
    dlg.user().choose(kCombo, 2);
    EXPECT_EQ(titles, (std::vector<std::u16string>{
                          u"0815 4711 Musterbach Kanal 1 Pegel m [ m ]",
                          u"0815 4711 Musterbach Kanal 2 Temperatur [ \u00B0C ]",
                          u"0815 4711 Musterbach Kanal 3 Leitf\u00E4higkeit [ \u00B5S/cm ]",
                          u"0815 4711 Musterbach Kanal 4 pH-Wert [ pH ]",
                          u"0815 4711 Musterbach Kanal 4 pH-Wert [ pH ]",
                      }));
    // Day 0 is the logger's today, day 14 two weeks before.
    EXPECT_EQ(firstDays, std::vector<std::u16string>{u"12.03.2024"});
    EXPECT_EQ(lastDays, std::vector<std::u16string>{u"27.02.2024"});
    EXPECT_EQ(dlg.itemCount(kList), 0);
}

TEST_F(Gw8Flow, PeriodicStreamFillsThePanelAndKeepsTheLastTenLinesInView) {
    startSim();
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    DisplayLog log(dlg);
    dlg.user().choose(kCombo, 3);
    // The panel view: twelve fields and "List", the list away.
    EXPECT_FALSE(dlg.visible(kList));
    EXPECT_TRUE(dlg.visible(1081));
    EXPECT_EQ(groupsShown(dlg), std::vector<bool>(6, true));

    answerInterval(u"2");
    dlg.user().click(1078);
    ASSERT_TRUE(runUntil([&] { return dlg.itemCount(kList) >= 11; }));
    // The logger holds back from here: everything it sent is handled.
    simulator->holdOutput(0);
    const std::uint64_t sent = simulator->bytesSent();
    ASSERT_TRUE(until([&] { return link.bytesReceived() == sent; }));
    loop.pump();
    EXPECT_EQ(intervalPrompt.first, u"Datenintervall in Sek.:");
    EXPECT_EQ(intervalPrompt.second, u"5");
    EXPECT_TRUE(simulator->waitForRequest("Send/PM/2", 1s));
    EXPECT_TRUE(log.saw("Periodische Abfrage"));
    EXPECT_EQ(dlg.text(1031), u"Jetzt!");
    EXPECT_TRUE(dlg.session().running());
    EXPECT_TRUE(dlg.session().periodicDataPresent);
    // The last ten lines are in view.
    EXPECT_EQ(dlg.topIndex(kList), dlg.itemCount(kList) - 10);

    // A GW-8 line of four channels (14 fields) fills groups 0 to 3.
    EXPECT_EQ(groupsShown(dlg), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(dlg.text(1040), u"Pegel m");
    EXPECT_EQ(dlg.text(1043), u"pH-Wert");
    const auto last = query::splitPeriodicLine(dlg.itemText(kList, dlg.itemCount(kList) - 1));
    EXPECT_EQ(dlg.text(1036), last[13] + u" pH");

    // "List" switches to the list and back; the combo keeps the running query.
    dlg.user().click(1081);
    EXPECT_TRUE(dlg.visible(kList));
    EXPECT_FALSE(dlg.visible(1040));
    EXPECT_TRUE(dlg.panelView());
    dlg.user().click(1081);
    EXPECT_FALSE(dlg.visible(kList));
    dlg.user().choose(kCombo, 0);
    EXPECT_EQ(dlg.selection(kCombo), 3);

    // "Beenden": the stream stops, the lines can be saved elsewhere.
    const auto saved = root.write("Gerettet.svp", std::string(100000, 'x'));  // older and longer
    loop.answerFile(sys::fromFsPath(saved));
    dlg.user().click(101);
    EXPECT_TRUE(simulator->waitForRequest("logoff", 2s));
    EXPECT_FALSE(link.isOpen());
    ASSERT_EQ(loop.files().size(), 1u);
    const ui::FileRequest& r = loop.files()[0].request;
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, u"File speichern");
    EXPECT_EQ(r.defaultExt, u"svp");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, u"TEXT Files (*.svp)");
    EXPECT_EQ(r.filters[1].pattern, u"*.*");
    // 12.03.2024 10:15 (the fixture's clock): (31 + 29 + 11) * 1440 + 10 * 60 + 15.
    EXPECT_EQ(r.initialName, u"0815-4711-Musterbach 102855");
    const std::string svp = root.read("SVData/PeriData/0815-4711.svp");
    EXPECT_GE(svp.size(), 11u * 40u);
    EXPECT_EQ(root.read("Gerettet.svp"), svp);  // a new file: nothing of the old one behind it
    EXPECT_TRUE(loop.messages().empty());

    // Shown again: the kept lines, the panel with the last of them; a line chosen
    // in the list is shown in the panel and the status line.
    query::StationDataDialog again(ctx, link, clock);
    loop.open(again);
    again.user().choose(kCombo, 3);
    ASSERT_GE(again.itemCount(kList), 11);
    EXPECT_EQ(fileOf(lines(again, kList)), svp);
    EXPECT_EQ(again.text(1036), query::splitPeriodicLine(again.itemText(kList, again.itemCount(kList) - 1))[13] + u" pH");
    again.user().click(1081);
    again.user().choose(kList, 0);
    EXPECT_FALSE(again.visible(kList));
    EXPECT_EQ(again.text(1032), again.itemText(kList, 0));
    loop.answerFile(std::nullopt);
    again.user().click(101);
    EXPECT_EQ(loop.files().size(), 1u);  // no periodic line came in this dialog: nothing offered
}

TEST_F(Gw8Flow, CancelledIntervalStillStartsTheStreamAtOneSecond) {
    startSim(20ms, 2);  // a logger of two channels: lines of 8 fields
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    answerInterval(std::nullopt);
    dlg.user().click(1078);
    ASSERT_TRUE(runUntil([&] { return dlg.itemCount(kList) >= 2; }));
    EXPECT_TRUE(simulator->waitForRequest("Send/PM/1", 1s));
    ASSERT_EQ(query::splitPeriodicLine(dlg.itemText(kList, 0)).size(), 8u);
    EXPECT_EQ(groupsShown(dlg), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(dlg.text(1041), u"Temperatur");
    loop.answerFile(std::nullopt);  // not saved
    dlg.user().click(101);
    ASSERT_EQ(loop.files().size(), 1u);
    EXPECT_TRUE(loop.messages().empty());
}

TEST_F(Gw8Flow, StreamThatStopsEndsLikeASilentLogger) {
    // Lines every 20 s of the logger: longer than the 30 s a silent answer may take.
    startSim(5ms);
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    answerInterval(u"20");
    dlg.user().click(1078);
    ASSERT_TRUE(runUntil([&] { return dlg.itemCount(kList) >= 1; }, 250));  // at most 25 s of the 60
    // The logger stops sending: everything it sent has come in.
    simulator->holdOutput(0);
    const std::uint64_t sent = simulator->bytesSent();
    ASSERT_TRUE(until([&] { return link.bytesReceived() == sent; }));
    const auto linesBefore = dlg.itemCount(kList);
    // Two intervals and 30 s (70 s) may pass quietly between lines: still running
    // after 65 s, where the rule for a silent answer (30 s) would have ended it,
    // and over after 75 s.
    ASSERT_FALSE(link.lineBegun());
    advance(65000, 1000);
    EXPECT_TRUE(dlg.session().running());
    advance(10000, 1000);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(dlg.session().outcome(), Outcome::LineLost);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Antwort vom Logger!"});
    EXPECT_EQ(dlg.text(1032), u"Abfrage abgebrochen: GW-8");
    EXPECT_FALSE(link.isOpen());
    // What came is kept, and can still be saved on closing.
    EXPECT_EQ(root.read("SVData/PeriData/0815-4711.svp"), fileOf(lines(dlg, kList)));
    EXPECT_EQ(dlg.itemCount(kList), linesBefore);
    loop.answerFile(std::nullopt);
    dlg.user().click(101);
    EXPECT_EQ(loop.files().size(), 1u);
}

// A logger that stops within a line is noticed 30 s after its last byte,
// however long the interval; the lines it sent can be saved before a new
// request empties their file.
TEST_F(Gw8Flow, StreamThatStopsWithinALineEndsAfterThirtySeconds) {
    startSim(5ms);
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    answerInterval(u"60");  // 150 s allowed between lines
    dlg.user().click(1078);
    ASSERT_TRUE(runUntil([&] { return dlg.itemCount(kList) >= 1; }, 250));
    // The logger stops a few bytes into a line.
    simulator->holdOutput(0);
    ASSERT_TRUE(until([&] { return link.bytesReceived() == simulator->bytesSent(); }));
    for (int i = 0; i < 20 && !link.lineBegun(); ++i) {
        const std::uint64_t before = simulator->bytesSent();
        simulator->holdOutput(3);
        ASSERT_TRUE(until([&] { return simulator->bytesSent() > before && link.bytesReceived() == simulator->bytesSent(); }));
    }
    ASSERT_TRUE(link.lineBegun());
    advance(28000, 1000);
    EXPECT_TRUE(dlg.session().running());
    advance(3000, 1000);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Antwort vom Logger!"});
    const std::string svp = root.read("SVData/PeriData/0815-4711.svp");
    EXPECT_FALSE(svp.empty());

    // "Periodisch" again: the stream's lines are offered first, then the new
    // request starts its file anew.
    simulator->releaseOutput();
    const auto saved = root.path() / "Gerettet.svp";
    loop.answerFile(sys::fromFsPath(saved));
    answerInterval(u"1");
    dlg.user().click(1078);
    ASSERT_EQ(loop.files().size(), 1u);
    EXPECT_EQ(loop.files()[0].request.title, u"File speichern");
    EXPECT_EQ(root.read("Gerettet.svp"), svp);
    ASSERT_TRUE(runUntil([&] { return simulator->waitForRequest("Send/PM/1", 0ms); }));
    loop.answerFile(std::nullopt);
    dlg.user().click(101);
    settle(dlg);
}

// A stream whose file cannot be made does not run on keeping nothing: it ends
// at once with the reason.
TEST_F(Gw8Flow, StreamWhoseFileCannotBeMadeEndsAtOnce) {
    startSim();
    const auto svp = root.path() / "SVData/PeriData/0815-4711.svp";
    std::filesystem::create_directories(svp);  // a folder where the file belongs
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    answerInterval(u"1");
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_EQ(dlg.session().unwritableFile(), u"SVData\\PeriData\\0815-4711.svp");
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{
                                  u"Die Datei " + sys::fromFsPath(svp) +
                                  u" kann nicht geschrieben werden (Ist ein Verzeichnis). Die periodische Abfrage ist "
                                  u"beendet."});
    EXPECT_FALSE(simulator->waitForRequest("Send/PM/1", 0ms));
    loop.answerFile(std::nullopt);
    dlg.user().click(101);
    EXPECT_TRUE(loop.files().empty());  // nothing to save
}

TEST_F(Gw8Flow, StoredLineOfEightFieldsShowsTwoGroups) {
    root.write("SVData/PeriData/0815-4711.svp", "PM\t02.03.2024 12:10:00\t1\tPegel\t1.23\t3\tTemp\t8.4\r");
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    EXPECT_EQ(groupsShown(dlg), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(dlg.text(1040), u"Pegel m");
    EXPECT_EQ(dlg.text(1033), u"1.23 m");
    EXPECT_EQ(dlg.text(1041), u"Temperatur");
    EXPECT_EQ(dlg.text(1034), u"8.4 \u00B0C");
    dlg.user().click(101);
}

TEST_F(Gw8Flow, LineLostWhileTheIntervalIsAskedStartsNoStream) {
    startSim();
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().choose(kCombo, 3);
    loop.onModal(163, [&](ui::Dialog& d) {
        simulator->pullLine();
        until([&] { return !dlg.session().running(); });
        d.user().click(1);
    });
    dlg.user().click(1078);
    ASSERT_TRUE(runUntil([&] { return dlg.session().outcome() != Outcome::None; }));
    EXPECT_EQ(dlg.session().outcome(), Outcome::LineLost);
    EXPECT_FALSE(dlg.session().running());
    EXPECT_FALSE(dlg.session().streaming());
    EXPECT_FALSE(root.exists("SVData/PeriData/0815-4711.svp"));
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Kein Empfang!"});
    dlg.user().click(101);
    EXPECT_TRUE(loop.files().empty());
}
