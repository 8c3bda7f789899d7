#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "datahandling/RawLineReader.h"
#include "support/TempRoot.h"

using namespace datahandling;

namespace {

std::vector<std::string> linesOf(RawLineReader& r) {
    std::vector<std::string> out;
    if (!r.skipToFirstSoh()) return out;
    std::string_view line;
    while (r.next(line)) out.emplace_back(line);
    return out;
}

std::vector<std::string> linesOf(std::string_view bytes) {
    RawLineReader r;
    r.openBytes(bytes);
    return linesOf(r);
}

// Byte-at-a-time assembly as the format describes it, for comparison with the
// block reader.
std::vector<std::string> referenceLines(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t i = bytes.find('\x01');
    if (i == std::string_view::npos) return out;
    std::string line;
    for (; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\x01' && !line.empty()) out.push_back(line + "\r"), line.clear();
        line += c;
        if (c == '\r' || c == '\x02' || c == '\x03' || c == '\x04') {
            out.push_back(line), line.clear();
        } else if (line.size() == kMaxLineLength) {
            out.push_back(line + "\r"), line.clear();
        }
    }
    if (!line.empty()) out.push_back(line + "\r");
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(LineAssembly, MarkersBytesBeforeSohAndMissingEot) {
    EXPECT_EQ(linesOf("junk\rmore\x01H\rQ1\r\x02" "D1\rD2\r\x03\x04"),
              (Lines{"\x01H\r", "Q1\r", "\x02", "D1\r", "D2\r", "\x03", "\x04"}));
    // Without EOT the file ends at its last byte, the last line gets its CR.
    EXPECT_EQ(linesOf("\x01H\r\x02" "D1\rD2"), (Lines{"\x01H\r", "\x02", "D1\r", "D2\r"}));
    EXPECT_EQ(linesOf("\x01H\r\x03"), (Lines{"\x01H\r", "\x03"}));
    // No SOH at all.
    RawLineReader r;
    r.openBytes("D1\rD2\r\x04");
    EXPECT_FALSE(r.skipToFirstSoh());
    EXPECT_FALSE(r.failed());
}

TEST(LineAssembly, OverLongLinesAreCutInto254Characters) {
    std::string longLine(600, 'x');
    Lines lines = linesOf("\x01" + longLine + "\r");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\x01" + std::string(253, 'x') + "\r");
    EXPECT_EQ(lines[1], std::string(254, 'x') + "\r");
    EXPECT_EQ(lines[2], std::string(93, 'x') + "\r");
    // A line whose 254th character is its CR is whole.
    EXPECT_EQ(linesOf("\x01" + std::string(252, 'y') + "\r"), (Lines{"\x01" + std::string(252, 'y') + "\r"}));
}

TEST(LineAssembly, DownloadsJoinedInOneFileKeepTheirHeaders) {
    // EOT ends a line and SOH begins one: a collective file, or a transfer that
    // broke off mid-line, still yields every header.
    EXPECT_EQ(linesOf("\x01" "A\r\x03\x04\x01" "B\rD12\x01" "C\r"),
              (Lines{"\x01" "A\r", "\x03", "\x04", "\x01" "B\r", "D12\r", "\x01" "C\r"}));
}

TEST(LineAssembly, BlockReaderMatchesByteReaderOnLargeFiles) {
    // Random text with the control bytes sprinkled in, larger than a read block,
    // so lines straddle block boundaries.
    std::mt19937 rng(7);
    const char specials[] = {'\r', '\x01', '\x02', '\x03', '\x04'};
    std::string bytes = "garbage";
    while (bytes.size() < 700 * 1024) {
        unsigned v = rng() % 400;
        bytes += v < 5 ? specials[v] : static_cast<char>(32 + v % 224);
        if (rng() % 100 == 0) bytes += std::string(rng() % 600, 'L');
    }
    testsupport::TempRoot root;
    auto path = root.write("big.rdt", bytes);
    RawLineReader r;
    ASSERT_TRUE(r.open(path.string()));
    Lines block = linesOf(r);
    EXPECT_FALSE(r.failed());
    Lines reference = referenceLines(bytes);
    ASSERT_EQ(block.size(), reference.size());
    EXPECT_TRUE(block == reference);
}

TEST(LineAssembly, FileErrors) {
    RawLineReader r;
    EXPECT_FALSE(r.open("/nonexistent/raw.rdt"));
    EXPECT_EQ(fileErrorText(r.error()), "Datei nicht gefunden");
    // A directory, a FIFO (no waiting for a writer) and a device (no reading
    // without end) are no raw data files: refused at once, with the reason.
    testsupport::TempRoot root;
    const auto fifo = root.path() / "pipe.rdt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
             {root.path().string(), "Ist ein Verzeichnis"},
             {fifo.string(), "Keine gew\u00f6hnliche Datei (Ger\u00e4t oder Pipe)"},
             {"/dev/zero", "Keine gew\u00f6hnliche Datei (Ger\u00e4t oder Pipe)"}}) {
        EXPECT_FALSE(r.open(path)) << path;
        EXPECT_EQ(fileErrorText(r.error()), reason);
    }
}
