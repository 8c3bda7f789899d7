#include <gtest/gtest.h>

#include "RawFixtures.h"
#include "ViewerFixture.h"
#include "app/Commands.h"
#include "app/MainWindow.h"
#include "datahandling/ViewerTexts.h"
#include "platform/sys/Paths.h"
#include "support/RunProgram.h"

using testsupport::readFile;

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

using Filters = std::vector<std::pair<std::u16string, std::u16string>>;
Filters filters(const ui::FileRequest& r) {
    Filters out;
    for (const auto& f : r.filters) out.emplace_back(f.name, f.pattern);
    return out;
}

// The main window with the feature commands, the export chosen from its menu.
class ExportCommand : public viewertest::Viewers {
protected:
    void SetUp() override {
        Viewers::SetUp();
        app::installFeatureCommands(commands);
        loop.open(main);
    }
    void choose(std::optional<std::filesystem::path> raw, std::optional<std::filesystem::path> out = {}) {
        loop.answerFile(raw ? std::optional(sys::fromFsPath(*raw)) : std::nullopt);
        if (raw) loop.answerFile(out ? std::optional(sys::fromFsPath(*out)) : std::nullopt);
        main.user().menu(app::cmd::Export);
    }
    std::filesystem::path exported() const { return ctx.paths.exportFolder / "golden.svt"; }

    app::CommandTable commands;
    app::MainWindow main{ctx, commands};
};

}  // namespace

TEST_F(ExportCommand, WritesWhatTheCommandLineExportWrites) {
    const auto raw = root.write("SVData/golden.rdt", readFile(kData / "golden.rdt"));
    choose(raw, exported());
    ASSERT_EQ(loop.files().size(), 2u);

    const ui::FileRequest& open = loop.files()[0].request;
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, u"W\u00e4hle DatenFile");
    EXPECT_EQ(filters(open), (Filters{{u"Ambrel Rohdaten", u"*.rdt"}, {u"All (*.*)", u"*.*"}}));
    EXPECT_EQ(open.defaultExt, u"rdt");
    EXPECT_EQ(open.initialFolder, sys::fromFsPath(ctx.paths.baseFolder));
    EXPECT_TRUE(open.mustExist);
    const ui::FileRequest& save = loop.files()[1].request;
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, u"W\u00e4hle Solvadin File");
    EXPECT_EQ(filters(save), (Filters{{u"Tabelle .SVT", u"*.svt"},
                                      {u"CSV (UTF-8)", u"*.csv"},
                                      {u"ZRXP", u"*.zrx"},
                                      {u"All (*.*)", u"*.*"}}));
    EXPECT_EQ(save.defaultExt, u".svt");
    EXPECT_EQ(save.initialFolder, sys::fromFsPath(ctx.paths.exportFolder));
    EXPECT_EQ(save.initialName, u"golden.svt");

    // The person is told where the table went.
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Die Exporttabelle wurde geschrieben:\r" + sys::fromFsPath(exported()));
    EXPECT_EQ(loop.messages()[0].box.icon, ui::Icon::Info);
    EXPECT_EQ(loop.cursor(), ui::Cursor::Arrow);
    const auto byCli = root.path() / "cli.svt";
    auto r = testsupport::runCli(root.path().string(), {"export", raw.string(), byCli.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(exported()), readFile(byCli));
    EXPECT_EQ(readFile(exported()), readFile(kData / "golden.svt"));
    // The station's raw data file stays as it was.
    EXPECT_EQ(sys::readField(ctx.currentStation.rawDataPath), u"");
}

// The name chosen says the format; the file is what the command line writes.
TEST_F(ExportCommand, CsvAndZrxpByTheChosenName) {
    const auto raw = root.write("SVData/golden.rdt", readFile(kData / "golden.rdt"));
    for (const char* format : {"csv", "zrxp"}) {
        SCOPED_TRACE(format);
        const auto out = ctx.paths.exportFolder / (std::string("golden.") + (format[0] == 'c' ? "csv" : "zrx"));
        choose(raw, out);
        ASSERT_FALSE(loop.messages().empty());
        EXPECT_EQ(loop.messages().back().box.text, u"Die Daten wurden geschrieben:\r" + sys::fromFsPath(out));
        const auto byCli = root.path() / "cli.out";
        auto r = testsupport::runCli(root.path().string(), {"export", raw.string(), byCli.string(), "--format", format});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(out), readFile(byCli));
        EXPECT_NE(readFile(out).find(format[0] == 'c' ? "station,station_name" : "#ZRXPVERSION"), std::string::npos);
    }
}

TEST_F(ExportCommand, CancellingEitherDialogWritesNothing) {
    const auto raw = root.write("SVData/golden.rdt", readFile(kData / "golden.rdt"));
    choose(std::nullopt);
    EXPECT_EQ(loop.files().size(), 1u);
    choose(raw, std::nullopt);
    EXPECT_EQ(loop.files().size(), 3u);
    EXPECT_TRUE(loop.messages().empty());
    EXPECT_TRUE(testsupport::folderEntries(ctx.paths.exportFolder).empty());
}

TEST_F(ExportCommand, FailuresAreShownAndHarmNothing) {
    // No SOH: the message, and the table chosen stays as it was.
    const auto broken = root.write("SVData/broken.rdt", "D\x90\x90\x90\r\x04");
    testsupport::writeFile(exported(), "an earlier table");
    choose(broken, exported());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, datahandling::kFileDefectText);
    EXPECT_EQ(loop.messages()[0].box.icon, ui::Icon::Stop);
    EXPECT_EQ(readFile(exported()), "an earlier table");

    // The raw file chosen as the table: refused, the raw data kept.
    const std::string bytes = readFile(kData / "golden.rdt");
    const auto raw = root.write("SVData/golden.rdt", bytes);
    choose(raw, raw);
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(readFile(raw), bytes);

    // An incomplete header is reported; the export still replaces the old table.
    const auto shortHead = root.write("SVData/short.rdt", "\x01G8 short\r" + fixtures::twoYearsWithSum());
    choose(shortHead, exported());
    ASSERT_EQ(loop.messages().size(), 4u);
    EXPECT_EQ(loop.messages()[2].box.text, u"Head not complete: \rG8 short");
    EXPECT_EQ(loop.messages()[3].box.icon, ui::Icon::Info);  // written all the same
    EXPECT_NE(readFile(exported()).find("STX"), std::string::npos);

    // A table that cannot be written names the file.
    choose(raw, root.path() / "no/such/folder/out.svt");
    ASSERT_EQ(loop.messages().size(), 5u);
    EXPECT_NE(loop.messages()[4].box.text.find(u"no/such/folder/out.svt"), std::u16string::npos);
    EXPECT_EQ(loop.messages()[4].box.icon, ui::Icon::Stop);
    EXPECT_EQ(loop.cursor(), ui::Cursor::Arrow);
}
