#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RawFixtures.h"
#include "datahandling/DataTable.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/RawLineReader.h"
#include "sim/SimData.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::readFile;
using testsupport::TempRoot;

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

// A collective data file of 24 short downloads appended one after another, each
// with its header, channel lines, data lines with an event line between them, and
// its EOT. The stations differ in their number of channels (1 to 16); one channel
// number carries other measurands, decimals (0 to 4) and level offsets from
// download to download, while the same raw values recur in all of them, so a
// value text kept for one format and given out for another shows in the output.
// Blocks run over the turn of the years 2007/2008.
std::string collectiveFile() {
    static const char* const kOffsets[] = {"0", "412.35", "98.7", "1203.125", "-3.5", "55"};
    static const int kMeasurands[] = {2, 3, 12, 23, 1, 6, 5, 16, 2, 17};
    static const int kRaw[] = {0, 1, -1, 5, 99, 1234, -1234, 25088, -25087, 7, 1000, 4999};
    std::string raw;
    int year = 2007, minute = 525600 - 20 * 1440;
    for (int d = 0; d < 24; ++d) {
        const int channels = 1 + (d * 7) % 16;
        std::string definitions;
        for (int k = 0; k < channels; ++k)
            definitions += fixtures::channel(k + 1, kMeasurands[(d + k) % 10], 1 + (d + k) % 4, (d * 3 + k) % 5,
                                             "K" + std::to_string(k + 1), "0.0", "10.0");
        for (int block = 0; block < 1 + d % 2; ++block) {
            raw += fixtures::header(year, minute, 1440, kOffsets[d % 6]) + definitions + "\x02";
            for (int m = 0; m < 4; ++m) {
                std::vector<RawValue> values;
                for (int k = 0; k < channels; ++k) values.push_back({k + 1, 0, kRaw[(d + k + m) % 12] + (m == 3 ? d * 37 : 0)});
                raw += fixtures::data(minute + m * 15, values, m == 2 ? 'd' : 'D');
                if (m == 1) raw += sim::eventLine(minute + m * 15, u"T\u00fcrkontakt offen");
            }
            raw += "\x03";
            minute += 1440;
            if (minute >= yearMinutes(year)) minute -= yearMinutes(year++);
        }
        raw += "\x04";
    }
    return raw;
}

std::string exportOf(const TempRoot& root, const std::string& raw) {
    auto in = root.write("in.rdt", raw);
    auto out = root.path() / "out.svt";
    ExportResult r = exportRawData(in.string(), out.string());
    EXPECT_EQ(r.status, ExportStatus::Ok);
    return readFile(out);
}

// The table's lines of every line of the file (readTable itself stops at the
// first EOT), all channels shown, as UTF-8 lines.
std::string tableOf(const std::string& raw) {
    ChannelSelection all;
    all.shown.fill(true);
    RawLineReader file;
    file.openBytes(raw);
    EXPECT_TRUE(file.skipToFirstSoh());
    TableFormatter formatter(all);
    std::string text;
    std::string_view line;
    while (file.next(line)) {
        TableLine t = formatter.formatTableLine(line);
        if (t.listed) text += sys::toUtf8(t.text) + "\n";
    }
    return text;
}

// With STAVRIX_WRITE_GOLDEN set, the references are written instead of compared;
// check their difference by eye before committing them.
void expectReference(const std::string& actual, const std::filesystem::path& reference) {
    if (std::getenv("STAVRIX_WRITE_GOLDEN") != nullptr) {
        std::ofstream(reference, std::ios::binary) << actual;
        return;
    }
    EXPECT_TRUE(actual == readFile(reference)) << "differs from " << reference;
}

}  // namespace

// collective.svt and collective-table.txt hold the export and the table of
// collectiveFile() as made before the export and the table kept value texts
// across downloads. To regenerate them after a deliberate change of the format:
//   STAVRIX_WRITE_GOLDEN=1 build/tests/test_datahandling --gtest_filter='CollectiveFile.*'
TEST(CollectiveFile, ExportAndTableMatchTheReference) {
    TempRoot root;
    const std::string raw = collectiveFile();
    expectReference(exportOf(root, raw), kData / "collective.svt");
    expectReference(tableOf(raw), kData / "collective-table.txt");
}

// A download exports the same alone as within the collective file: nothing of an
// earlier download's formats leaks into a later one.
TEST(CollectiveFile, EachDownloadExportsAsItDoesAlone) {
    TempRoot root;
    const std::string raw = collectiveFile();
    std::string alone, tableAlone;
    for (std::size_t from = 0; from < raw.size();) {
        std::size_t end = raw.find('\x04', from) + 1;
        alone += exportOf(root, raw.substr(from, end - from));
        tableAlone += tableOf(raw.substr(from, end - from));
        from = end;
    }
    EXPECT_TRUE(exportOf(root, raw) == alone);
    EXPECT_TRUE(tableOf(raw) == tableAlone);
}
