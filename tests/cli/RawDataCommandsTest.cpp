#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::readFile;
using testsupport::runCli;
using testsupport::TempRoot;

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

class RawDataCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(testsupport::programPath("stavrix-cli"))) << "build stavrix-cli first";
    }
    TempRoot root;
};

}  // namespace

TEST_F(RawDataCommands, ExportWritesTheExportTable) {
    auto out = root.path() / "out.svt";
    auto r = runCli(root.path(), {"export", (kData / "golden.rdt").string(), out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(out), readFile(kData / "golden.svt"));
}

TEST_F(RawDataCommands, ExportFailures) {
    auto raw = root.write("bad.rdt", "no header here\r");
    auto out = root.write("out.svt", "a good table");
    auto r = runCli(root.path(), {"export", raw.string(), out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Datenfile defekt!\n");
    EXPECT_EQ(readFile(out), "a good table");  // a failed export touches no output

    r = runCli(root.path(), {"export", (root.path() / "missing.rdt").string(), out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Datei nicht gefunden"), std::string::npos) << r.err;

    EXPECT_EQ(runCli(root.path(), {"export", raw.string()}).exitCode, 2);
}

// The value formats: the merge is reported, the options are checked, the help
// text is there.
TEST_F(RawDataCommands, ExportFormats) {
    const std::string golden = (kData / "golden.rdt").string();
    const std::string twice = readFile(kData / "golden.rdt") + readFile(kData / "golden.rdt");
    auto raw = root.write("twice.rdt", twice);
    auto out = root.path() / "out.csv";
    auto r = runCli(root.path(), {"export", raw.string(), out.string(), "--format", "csv", "--utc"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("mehrfach vorhandene Werte zusammengefasst"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(out).rfind("station,station_name,channel", 0), 0u);

    const std::vector<std::vector<std::string>> wrong = {
        {"export", golden, out.string(), "--format", "xls"},
        {"export", golden, out.string(), "--wide"},
        {"export", golden, out.string(), "--format", "zrxp", "--excel"},
        {"export", golden, out.string(), "--utc"},
        {"export", golden, out.string(), "--bunt"},
    };
    for (const auto& args : wrong) EXPECT_EQ(runCli(root.path(), args).exitCode, 2) << args[3];

    r = runCli(root.path(), {"export", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--format F"), std::string::npos);
    EXPECT_NE(r.out.find("Beispiel:"), std::string::npos);
}

TEST_F(RawDataCommands, TablePrintsTheTableLines) {
    auto r = runCli(root.path(), {"table", (kData / "golden.rdt").string(), "--channel", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n")),
              "                               °C\n"
              "31.12.2007 23:57 | -3.5 \n"
              "31.12.2007 23:58 | -3.0 \n"
              "31.12.2007 23:59 |  0.0 ");
    EXPECT_NE(r.out.find("X 01.01.2008 00:03 Hinweis ä\n"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with("\nEOT\n"));  // the table stops at the first EOT

    r = runCli(root.path(), {"table", (kData / "golden.rdt").string(), "--all"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("31.12.2007 23:57 | 412.59  0.5 -3.5   270 \n"), std::string::npos) << r.out;

    EXPECT_EQ(runCli(root.path(), {"table", (kData / "golden.rdt").string(), "--channel", "17"}).exitCode, 2);
    r = runCli(root.path(), {"table", (root.path() / "missing.rdt").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("Keine Daten vorhanden!", 0), 0u) << r.err;
}

TEST_F(RawDataCommands, FileCutOffInsideABlockIsToldAndReadAsFarAsItGoes) {
    const std::string whole = readFile(kData / "golden.rdt");
    const std::string warning = "Datenfile endet mitten in einem Block: die Daten sind unvollständig.\n";
    struct Case {
        const char* what;
        std::size_t cut;  // bytes taken off the end
        bool told;
    };
    // The file ends: with the ETX; mid-line in the last data line; after a whole line.
    for (const Case& c : {Case{"whole", 0, false}, Case{"mid-line", 4, true}, Case{"after a line", 1, true}}) {
        SCOPED_TRACE(c.what);
        auto raw = root.write("cut.rdt", whole.substr(0, whole.size() - c.cut));
        auto out = root.path() / "cut.svt";
        auto r = runCli(root.path(), {"export", raw.string(), out.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.told ? warning : "");
        EXPECT_EQ(readFile(out).rfind("SOH\r\n", 0), 0u);

        r = runCli(root.path(), {"table", raw.string(), "--all"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.told ? warning : "");
        EXPECT_NE(r.out.find("31.12.2007 23:57 | 412.59"), std::string::npos);
    }
}

TEST_F(RawDataCommands, TableRefusesAChannelTheFileDoesNotDefine) {
    for (const char* channel : {"4", "9"}) {
        auto r = runCli(root.path(), {"table", (kData / "golden.rdt").string(), "--channel", channel});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "Messkanal " + std::string(channel) + " ist im Datenfile nicht definiert (definiert: 1, 2, 3, 5).\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(runCli(root.path(), {"table", (kData / "golden.rdt").string(), "--channel", "5"}).exitCode, 0);
}
