#include <gtest/gtest.h>

#include <filesystem>

#include "datahandling/RawDataExport.h"
#include "datahandling/RawDataWriter.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::readFile;
using testsupport::TempRoot;

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

int filesIn(const std::filesystem::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

// golden.rdt: two blocks of one download across the turn of the year (2007/2008),
// a level channel with offset and 2 decimals, a "Summe" channel, a channel with
// a unit padded by blanks, groups of channels 0 and 17, markers "o" and "d", a line
// of another kind, an EOT and a second download appended without EOT, and a
// partial line before the first header. To regenerate the reference after a
// deliberate change of the format, see make_golden_rdt.py in the data folder.
TEST(Export, GoldenFile) {
    TempRoot root;
    auto out = root.path() / "golden.svt";
    ExportResult r = exportRawData((kData / "golden.rdt").string(), out.string());
    ASSERT_EQ(r.status, ExportStatus::Ok) << exportFailureText(r, "golden.rdt", out.string());
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(readFile(out), readFile(kData / "golden.svt"));
    EXPECT_EQ(filesIn(root.path()), 1);  // no temporary file left behind
}

TEST(Export, DataWithoutChannelDefinitionsAndIncompleteHeader) {
    TempRoot root;
    RawValue values[] = {{1, 0, 1234}, {2, 0, -5}};
    std::string raw = "\x01G8 2008\r" + std::string("\x02") + dataLine('D', 93030, values) + "\x03\x04";
    auto in = root.write("in.rdt", raw);
    auto out = root.path() / "out.svt";
    ExportResult r = exportRawData(in.string(), out.string());
    ASSERT_EQ(r.status, ExportStatus::Ok);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], u"Head not complete: \rG8 2008");
    // The block still begins with SOH, its fields empty; values use 0 decimals.
    EXPECT_EQ(readFile(out),
              "SOH\r\n\r\n\t\t\r\nvon \tbis \r\n"
              "\t\r\nSTX\r\n"
              "D\t05.03.0000 14:30\t 1234\t   -5\t\r\n"
              "ETX\r\nEOT\r\n");
}

TEST(Export, FileWithoutSohLeavesAnExistingExportAlone) {
    TempRoot root;
    auto in = root.write("in.rdt", "D1234\r\x04");
    auto out = root.write("out.svt", "old export");
    ExportResult r = exportRawData(in.string(), out.string());
    EXPECT_EQ(r.status, ExportStatus::NoSoh);
    EXPECT_EQ(exportFailureText(r, in.string(), out.string()), "Datenfile defekt!");
    EXPECT_EQ(readFile(out), "old export");
    EXPECT_EQ(filesIn(root.path()), 2);  // no temporary file left
}

TEST(Export, FailuresLeaveAnExistingExportAlone) {
    TempRoot root;
    auto out = root.write("out.svt", "old export");
    ExportResult r = exportRawData((root.path() / "missing.rdt").string(), out.string());
    EXPECT_EQ(r.status, ExportStatus::RawUnreadable);
    EXPECT_NE(exportFailureText(r, "missing.rdt", out.string()).find("missing.rdt"), std::string::npos);
    EXPECT_EQ(readFile(out), "old export");

    // A folder that does not exist: nothing written, no temporary file anywhere.
    r = exportRawData((kData / "golden.rdt").string(), (root.path() / "no/such/dir/out.svt").string());
    EXPECT_EQ(r.status, ExportStatus::OutputFailed);
    EXPECT_EQ(filesIn(root.path()), 1);
}

TEST(Export, ReplacesRatherThanAppends) {
    TempRoot root;
    auto out = root.path() / "out.svt";
    ASSERT_EQ(exportRawData((kData / "golden.rdt").string(), out.string()).status, ExportStatus::Ok);
    ASSERT_EQ(exportRawData((kData / "golden.rdt").string(), out.string()).status, ExportStatus::Ok);
    EXPECT_EQ(readFile(out), readFile(kData / "golden.svt"));
}

TEST(Export, RefusesToWriteOverItsOwnRawFile) {
    TempRoot root;
    auto raw = root.path() / "station.rdt";
    std::filesystem::copy_file(kData / "golden.rdt", raw);
    auto sameByAnotherName = root.path() / "." / "station.rdt";
    ExportResult r = exportRawData(raw.string(), sameByAnotherName.string());
    EXPECT_EQ(r.status, ExportStatus::SameFile);
    EXPECT_EQ(readFile(raw), readFile(kData / "golden.rdt"));  // the raw data survive
    EXPECT_FALSE(exportFailureText(r, raw.string(), raw.string()).empty());
}
