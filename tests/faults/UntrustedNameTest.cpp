// Owner codes, station numbers and names from a logger, a station import or a
// parameter file never name a file outside the root folder: every file name
// built from them ("../", absolute paths, backslashes, control characters, very
// long texts) stays one name inside its folder, and ordinary names stay as
// they were.

#include "flows/QueryFlowFixture.h"

#include "datahandling/StationImport.h"
#include "params/protocol/ModelParams.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/Paths.h"
#include "query/DownloadFiles.h"
#include "query/Gw8Queries.h"
#include "query/MeasurementReport.h"
#include "query/QuickQueryDialog.h"
#include "sim/Simulator.h"

using namespace flows;

namespace {

const std::u16string kHostile[] = {
    u"..", u".", u"", u"../../etc/passwd", u"/etc/passwd", u"..\\..\\Windows", u"a/../../b", u"...",
    u".hidden", u"\x01\x02\x1F\x7F", u"ab\r\ncd", std::u16string(300, u'x'), std::u16string(300, u'\u00E4'),
};

// `name` is one plain file name: no separator, no "." or "..", no control
// character, at most 255 bytes on the disk.
void expectPlainName(const std::filesystem::path& name) {
    const std::string s = name.string();
    EXPECT_FALSE(s.empty());
    EXPECT_LE(s.size(), 255u) << s;
    EXPECT_EQ(s.find('/'), std::string::npos) << s;
    EXPECT_EQ(s.find('\\'), std::string::npos) << s;
    EXPECT_EQ(s.find(".."), std::string::npos) << s;
    EXPECT_NE(s.front(), '.') << s;
    for (unsigned char c : s) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << s;
}

// `path` lies directly in `folder`.
void expectIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
    EXPECT_EQ(path.lexically_normal().parent_path(), folder.lexically_normal()) << path;
    expectPlainName(path.filename());
}

core::StationEntry stationOf(std::u16string_view owner, std::u16string_view number, std::u16string_view name) {
    core::StationEntry e{};
    sys::writeField(e.owner, owner);
    sys::writeField(e.number, number);
    sys::writeField(e.name, name);
    datahandling::defaultStationPaths(e);
    return e;
}

// A parameter block naming a station so; the text is cut to its fields.
std::u16string paramFileNameFor(std::u16string_view owner, std::u16string_view number, std::u16string_view name) {
    params::SharedParams shared;
    params::ModelParams p(params::Model::GW5x, shared);
    auto& b = p.block();
    sys::writeField(b.ownerCode, owner);
    sys::writeField(b.stationNumber, number);
    sys::writeField(b.stationName, name);
    return params::proposedParamFileName(p);
}

}  // namespace

TEST(UntrustedNames, EveryFileNameFromForeignTextStaysInItsFolder) {
    testsupport::TempRoot root;
    const core::AppPaths paths = root.paths();
    for (const auto& owner : kHostile)
        for (const auto& number : {std::u16string(u"4711"), std::u16string(u"../.."), std::u16string(300, u'9')}) {
            SCOPED_TRACE(sys::toUtf8(owner) + " / " + sys::toUtf8(number));
            // What a field can hold is what a logger, an import or a user can give.
            const core::StationEntry e = stationOf(owner, number, owner);
            expectIn(paths.resolve(sys::readField(e.rawDataPath)), paths.baseFolder);
            expectIn(paths.resolve(sys::readField(e.momentaryPath)), paths.momDataFolder);
            expectIn(query::reportPath(paths, e), paths.momDataFolder);
            expectPlainName(query::datedFileName(e, 2024, 102855, ".rdt"));
            expectIn(paths.resolve(query::gw8StoredPath(e, 1)), paths.infoDataFolder);
            expectIn(paths.resolve(query::gw8StoredPath(e, 2)), paths.statDataFolder);
            expectIn(paths.resolve(query::gw8StoredPath(e, 3)), paths.periDataFolder);
            expectPlainName(sys::toFsPath(query::periodicSaveName(e, 102855)));
            expectPlainName(sys::toFsPath(paramFileNameFor(owner, number, owner)));
        }
    // The safe name alone, for texts no field cuts.
    for (const auto& text : kHostile) expectPlainName(sys::toFsPath(sys::safeFileNamePart(text) + u".svt"));
}

TEST(UntrustedNames, OrdinaryNamesStayAsTheyWere) {
    const core::StationEntry e = stationOf(u"BY001", u"0042", u"M\u00FChlbach");
    EXPECT_EQ(sys::readField(e.rawDataPath), u"SVData\\BY001-0042.rdt");
    EXPECT_EQ(sys::readField(e.momentaryPath), u"SVData\\MomData\\BY001-0042.svm");
    EXPECT_EQ(query::datedFileName(e, 2024, 102855, ".svt"), "BY001-0042-2024-102855.svt");
    EXPECT_EQ(query::gw8StoredPath(e, 2), u"SVData\\StatData\\BY001-0042.svs");
    EXPECT_EQ(query::periodicSaveName(e, 102855), u"BY001-0042-M\u00FChlbach 102855");
    EXPECT_EQ(paramFileNameFor(u"ABCDE", u"1234", u"Br\u00FCcke"), u"ABCDE-1234 Br\u00FCcke.PG5");
    EXPECT_EQ(sys::safeFileNamePart(u"a.b c-d"), u"a.b c-d");
}

TEST(UntrustedNames, ImportedStationsGetPathsInsideTheRoot) {
    testsupport::TempRoot root;
    const core::AppPaths paths = root.paths();
    ASSERT_TRUE(core::createFolders(paths));
    const auto file = root.write("import.txt",
                                 "..\t..\t\tPunkte\tVarimet\r"
                                 "/etc\tpasswd\t\tAbsolut\tVarimet\r"
                                 "..\\..\t\x01\x02\t\tSteuer\tVarimet\r");
    datahandling::ImportDialogue yes;
    yes.askStation = [](const datahandling::ImportLine&) { return datahandling::ImportAnswer::Yes; };
    yes.askType = yes.askStation;
    yes.duplicate = [](const datahandling::ImportLine&) {};
    const auto result = datahandling::importStationFile(paths, file, yes);
    EXPECT_EQ(result.imported, 3u);
    const auto dir = datahandling::readStationDirectory(paths).value();
    ASSERT_EQ(dir.size(), 3u);
    for (const auto& e : dir) {
        expectIn(paths.resolve(sys::readField(e.rawDataPath)), paths.baseFolder);
        expectIn(paths.resolve(sys::readField(e.momentaryPath)), paths.momDataFolder);
    }
}

namespace {

// The program's root one folder down, so that anything written beside it shows.
class UntrustedLogger : public QueryFlow {
protected:
    void SetUp() override {
        ctx.paths = core::buildPaths(root.path() / "root");
        QueryFlow::SetUp();
    }
};

}  // namespace

TEST_F(UntrustedLogger, HostileIdentityNamesFilesOnlyInsideTheRoot) {
    sim::SimOptions o;
    o.logger.owner = "..";
    o.logger.number = "..\\..";
    o.logger.stationName = u"../../../tmp/x";
    o.logger.clock = &clock;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    ctx.runPort = sys::fromBytes(simulator.path());
    ctx.settings.queryKind = 6;
    ctx.settings.dataFileEnabled = 1;
    query::QuickQueryDialog dlg(ctx, link, clock);
    loop.open(dlg);
    loop.answer(ui::Answer::Yes);  // register the unknown station
    loop.onModal(105, [](ui::Dialog& form) {
        form.user().type(1012, u"Punkte");
        form.user().click(1);
    });
    loop.onModal(165, [](ui::Dialog& d) { d.user().click(2); });
    dlg.user().click(1078);
    for (int i = 0; i < 300 && (dlg.session().running() || loop.pump() > 0); ++i) {
        advance(100);
        loop.waitForPost(20ms);
    }
    ASSERT_EQ(dlg.session().outcome(), query::Outcome::Done);
    EXPECT_TRUE(simulator.waitForRequest("Send/TP", 1s));

    EXPECT_EQ(testsupport::folderEntries(root.path()), std::vector<std::string>{"root"});
    std::size_t files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(root.path() / "root")) {
        if (!f.is_regular_file()) continue;
        ++files;
        expectPlainName(f.path().filename());
    }
    EXPECT_GE(files, 3u);  // the directory, the momentary values, the raw data
    // "..-..\\..": separators and dot runs made "_".
    EXPECT_TRUE(std::filesystem::exists(ctx.paths.baseFolder / "__-_____.rdt"));
}
