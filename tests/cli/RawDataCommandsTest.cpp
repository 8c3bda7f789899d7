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
    auto out = root.path() / "out.svt";
    auto r = runCli(root.path(), {"export", raw.string(), out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Datenfile defekt!\n");
    EXPECT_EQ(readFile(out), "");

    r = runCli(root.path(), {"export", (root.path() / "missing.rdt").string(), out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Datei nicht gefunden"), std::string::npos) << r.err;

    EXPECT_EQ(runCli(root.path(), {"export", raw.string()}).exitCode, 2);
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
