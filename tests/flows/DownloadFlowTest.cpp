// Data downloads after the momentary values, against the logger simulator over a
// real pty: the station raw data file, the collective file, the dated copy and its
// export, the download mark; a line pulled mid-download; the quick query's channel
// walk while the data arrive.

#include "QueryFlowFixture.h"
#include "datahandling/RawDataExport.h"
#include "query/MinuteMark.h"
#include "query/QuickQueryDialog.h"
#include "query/StationDataDialog.h"
#include "sim/SimData.h"
#include "sim/Simulator.h"

using namespace flows;
using query::Outcome;

namespace {

// 12.03.2024 10:15 (the fixture's clock): (31 + 29 + 11) * 1440 + 10 * 60 + 15.
constexpr std::uint32_t kNowMark = 102855;

class DownloadFlow : public QueryFlow {
protected:
    void SetUp() override {
        QueryFlow::SetUp();
        sim::SimOptions o;
        o.logger.clock = &clock;  // the logger's data end at the session's "now"
        simulator = std::make_unique<sim::Simulator>(o);
        std::string error;
        ASSERT_TRUE(simulator->start(&error)) << error;
        ctx.runPort = sys::fromBytes(simulator->path());
        ctx.settings.dataFileEnabled = 1;
        s = station(u"0815", u"4711");
        s.flags = core::kStationCollect | core::kStationExport;
        s.lastDownloadMark = 4242;
        addStation(s);
        ctx.currentStation = s;
    }
    // Runs the session until it has ended (the virtual clock moved on as needed).
    template <class D>
    void settle(D& dlg) {
        for (int i = 0; i < 300 && (dlg.session().running() || loop.pump() > 0); ++i) {
            advance(100);
            loop.waitForPost(20ms);
        }
        loop.pump();
    }
    // What the logger sent before the raw data: its login line and the momentary values.
    std::size_t bytesBeforeData() {
        return simulator->withLogger([](sim::Logger& l) {
            return std::string("login ").size() + l.station().owner.size() + 1 + l.station().number.size() + 1 +
                   sim::loggerText(l.station().name).size() + 1 + std::string(l.model().versionText).size() + 1 +
                   sim::momentaryLines(l.model(), l.station(), 1, l.now()).size() + 1;
        });
    }
    std::uint32_t storedMark() {
        auto dir = directory();
        return dir.empty() ? 0 : dir[0].lastDownloadMark;
    }
    std::string rawFile() { return root.read("SVData/0815-4711.rdt"); }
    std::string collective() { return root.read("My Documents/Solvadin/Solvadin.rdt"); }

    std::unique_ptr<sim::Simulator> simulator;
    core::StationEntry s{};
};

}  // namespace

TEST_F(DownloadFlow, StationDataDialogDownloadsByQueryKind) {
    struct Case {
        std::uint32_t kind;
        std::string request;
        bool copies;  // collective file, dated copy and export (kinds 6 to 8)
    };
    for (const Case& c : {Case{6, "Send/TP", true}, Case{4, "Send/TK/" + std::to_string(kNowMark - 1440), false}}) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove(root.path() / "My Documents/Solvadin/Solvadin.rdt");
        for (const auto& folder : {ctx.paths.previousFolder, ctx.paths.exportFolder})
            for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove(e.path());
        ctx.settings.queryKind = c.kind;
        ctx.currentStation = s;
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        DisplayLog log(dlg);
        dlg.user().click(1078);
        settle(dlg);

        EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
        EXPECT_TRUE(loop.messages().empty()) << sys::toUtf8(messageTexts().front());
        EXPECT_TRUE(log.saw("Datenabfrage " + std::to_string(c.kind)));
        EXPECT_EQ(dlg.text(1032), u"Fertig!!");
        EXPECT_EQ(dlg.session().nowMark, kNowMark);
        EXPECT_FALSE(link.isOpen());

        // The raw file holds every byte the logger sent, EOT included.
        const std::string sent = simulator->answerTo(c.request);
        ASSERT_GT(sent.size(), 1000u);
        EXPECT_EQ(sent.back(), '\x04');
        EXPECT_EQ(rawFile(), sent);
        EXPECT_FALSE(root.exists("SVData/0815-4711-teil.rdt"));
        bool progress = false;
        for (const auto& t : log.texts) progress |= t.rfind("Daten \xC3\xBC" "bertragen: ", 0) == 0;
        EXPECT_TRUE(progress);

        // The new mark in the station and at once in the directory.
        EXPECT_EQ(ctx.currentStation.lastDownloadMark, kNowMark);
        EXPECT_EQ(storedMark(), kNowMark);

        const std::string dated = "0815-4711-2024-" + std::to_string(kNowMark);
        EXPECT_EQ(root.exists("SVData/Previous/" + dated + ".rdt"), c.copies);
        EXPECT_EQ(root.exists("SVData/Export/" + dated + ".svt"), c.copies);
        EXPECT_EQ(root.exists("My Documents/Solvadin/Solvadin.rdt"), c.copies);
        if (c.copies) {
            EXPECT_EQ(root.read("SVData/Previous/" + dated + ".rdt"), sent);
            EXPECT_EQ(collective(), sent);
            // The export is the table the export command makes of the same file.
            const auto reference = root.path() / "reference.svt";
            ASSERT_EQ(datahandling::exportRawData((root.path() / "SVData/0815-4711.rdt").string(), reference.string())
                          .status,
                      datahandling::ExportStatus::Ok);
            EXPECT_EQ(root.read("SVData/Export/" + dated + ".svt"), testsupport::readFile(reference));
        }
        s.lastDownloadMark = 4242;
        addStation(s);
    }
}

TEST_F(DownloadFlow, CollectiveFileGrowsByEachDownloadOfTheQuickQuery) {
    // The quick query collects whatever the station's flags say.
    s.flags = 0;
    addStation(s);
    ctx.settings.queryKind = 6;
    const std::string earlier = "earlier downloads\x04";
    testsupport::writeFile(root.path() / "My Documents/Solvadin/Solvadin.rdt", earlier);
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.onModal(165, [](ui::Dialog& d) { d.user().click(2); });  // no control channels: the remark
    dlg.user().click(1078);
    settle(dlg);
    ASSERT_EQ(dlg.session().outcome(), Outcome::Done);
    const std::string sent = simulator->answerTo("Send/TP");
    EXPECT_EQ(rawFile(), sent);
    EXPECT_EQ(collective(), earlier + sent);
    EXPECT_EQ(storedMark(), kNowMark);
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), std::vector<std::string>{});  // not exported
}

TEST_F(DownloadFlow, PulledLineKeepsTheBytesAndLeavesTheMark) {
    ctx.settings.queryKind = 6;
    const std::string earlier = "\x01the last good download\r\x03\x04";
    root.write("SVData/0815-4711.rdt", earlier);
    const std::size_t before = bytesBeforeData();
    simulator->holdOutput(before + 700);
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    advance(2000);
    ASSERT_TRUE(until([&] { return link.bytesReceived() == before + 700; }));
    EXPECT_TRUE(dlg.session().running());
    simulator->pullLine();
    settle(dlg);

    EXPECT_EQ(dlg.session().outcome(), Outcome::LineLost);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Kein Empfang!"});
    EXPECT_EQ(dlg.text(1032), u"Abfrage abgebrochen: RM-7 Unvollst\u00E4ndige Daten in SVData/0815-4711-teil.rdt");
    // What arrived is kept beside the last download, the partial line too;
    // nothing claims a download.
    EXPECT_EQ(root.read("SVData/0815-4711-teil.rdt"), simulator->answerTo("Send/TP").substr(0, 700));
    EXPECT_EQ(rawFile(), earlier);
    EXPECT_EQ(ctx.currentStation.lastDownloadMark, 4242u);
    EXPECT_EQ(storedMark(), 4242u);
    EXPECT_FALSE(root.exists("My Documents/Solvadin/Solvadin.rdt"));
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), std::vector<std::string>{});
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.exportFolder), std::vector<std::string>{});
}

TEST_F(DownloadFlow, DownloadWithoutNewDataLeavesTheLastOne) {
    ctx.settings.queryKind = 6;
    auto query = [&] {
        query::StationDataDialog dlg(ctx, link, clock);
        loop.open(dlg);
        dlg.user().click(1078);
        settle(dlg);
        EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
        EXPECT_TRUE(loop.messages().empty()) << sys::toUtf8(messageTexts().front());
        return dlg.text(1032);
    };
    ASSERT_EQ(query(), u"Fertig!!");
    const std::string first = rawFile();
    ASSERT_GT(first.size(), 1000u);
    const auto copies = testsupport::folderEntries(ctx.paths.previousFolder);
    const auto exports = testsupport::folderEntries(ctx.paths.exportFolder);
    ASSERT_EQ(copies.size(), 1u);
    const std::string table = root.read("SVData/Export/" + exports.at(0));

    // The logger has sent all it had: its answer is the EOT alone.
    s.lastDownloadMark = 4242;
    addStation(s);
    ctx.currentStation = s;
    EXPECT_EQ(query(), u"Keine neuen Daten");
    EXPECT_EQ(rawFile(), first);
    EXPECT_EQ(collective(), first);
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), copies);
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.exportFolder), exports);
    EXPECT_EQ(root.read("SVData/Export/" + exports.at(0)), table);
    EXPECT_FALSE(root.exists("SVData/0815-4711-teil.rdt"));
    EXPECT_EQ(ctx.currentStation.lastDownloadMark, 4242u);
    EXPECT_EQ(storedMark(), 4242u);
}

TEST_F(DownloadFlow, SessionWithoutDownloadLeavesMarkAndCopies) {
    ctx.settings.queryKind = 0;
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    settle(dlg);
    EXPECT_EQ(dlg.session().outcome(), Outcome::Done);
    EXPECT_FALSE(simulator->waitForRequest("Send/TP", 100ms));
    EXPECT_FALSE(root.exists("SVData/0815-4711.rdt"));
    EXPECT_EQ(ctx.currentStation.lastDownloadMark, 4242u);
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), std::vector<std::string>{});
}

TEST_F(DownloadFlow, QuickQueryWalksTheChannelsWhileTheDataArrive) {
    // K1 takes part in the control measurement; its value goes to the logger.
    s.flags = core::kStationControlToLogger;
    s.channels[0].measurand = 1;
    s.channels[0].controlFlags = core::kControlTakesPart;
    sys::writeField(s.channels[0].measurandName, u"Temp");
    addStation(s);
    ctx.settings.queryKind = 4;
    const std::size_t before = bytesBeforeData();
    simulator->holdOutput(before + 300);
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.onModal(165, [](ui::Dialog& d) { d.user().click(2); });
    dlg.user().click(1078);
    advance(1500);
    ASSERT_TRUE(until([&] { return link.bytesReceived() == before + 300 && dlg.keypadShown(); }));
    EXPECT_TRUE(dlg.session().running());
    EXPECT_EQ(dlg.text(1021), u"K1:Temp");

    // Typed while the data come: the start is ignored, the line waits for the end.
    for (int key : {1019, 1105, 1091}) dlg.user().click(key);  // "1.5"
    dlg.user().click(1107);
    EXPECT_TRUE(dlg.session().pendingFlag);
    simulator->releaseOutput();
    settle(dlg);
    settle(dlg);

    EXPECT_EQ(rawFile(), simulator->answerTo("Send/TK/" + std::to_string(kNowMark - 1440)));
    EXPECT_EQ(storedMark(), kNowMark);
    // The walk was not begun again; the value reached the logger after the download.
    const auto stored = simulator->storedLines();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].rfind("Hand/1\t", 0), 0u) << stored[0];
    EXPECT_FALSE(dlg.session().pendingFlag);
    EXPECT_FALSE(dlg.keypadShown());
}

TEST_F(DownloadFlow, RawDataThatCouldNotBeWrittenWholeLeaveTheMarkAndAreNotCopied) {
    ctx.settings.queryKind = 6;
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    {
        // A disk that fills up after the momentary values: the raw data do not fit.
        testsupport::FileSizeLimit full(1000);
        dlg.user().click(1078);
        settle(dlg);
    }
    EXPECT_EQ(dlg.text(1032), u"Fertig!! Datei SVData/0815-4711-teil.rdt kann nicht geschrieben werden!");
    EXPECT_EQ(root.read("SVData/0815-4711-teil.rdt").size(), 1000u);
    EXPECT_FALSE(root.exists("SVData/0815-4711.rdt"));
    // The next download since the last one fetches these data again.
    EXPECT_EQ(ctx.currentStation.lastDownloadMark, 4242u);
    EXPECT_EQ(storedMark(), 4242u);
    EXPECT_FALSE(root.exists("My Documents/Solvadin/Solvadin.rdt"));
    EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), std::vector<std::string>{});
}
