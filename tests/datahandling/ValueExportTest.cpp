#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <tuple>

#include "RawFixtures.h"
#include "datahandling/RawDataFormat.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/ValueExport.h"
#include "sim/SimData.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::readFile;
using testsupport::TempRoot;

namespace {

// (station "OWNER/NR", channel, ISO time) -> value text
using Key = std::tuple<std::string, int, std::string>;
using Values = std::map<Key, std::string>;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> f;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

std::string trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// "dd.mm.yyyy hh:mm" of the export table to "yyyy-mm-ddThh:mm:00".
std::string isoOf(const std::string& d) {
    return d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + "T" + d.substr(11, 5) + ":00";
}

// What the export table of `raw` says, value by value: the table's data lines in
// order beside the raw data lines (for the channel of each value); a later
// value of the same key replaces an earlier one. `total` counts every value.
Values fromTable(const std::string& raw, const std::string& svt, const std::string& offset, std::size_t& total) {
    std::vector<std::vector<int>> channels;  // per raw data line
    RawLineReader r;
    r.openBytes(raw);
    EXPECT_TRUE(r.skipToFirstSoh());
    std::string_view line;
    while (r.next(line)) {
        if (classifyLine(line) != LineKind::Data) continue;
        std::vector<int> c;
        forEachGroup(line, [&](int i, int, int) { c.push_back(i + 1); });
        channels.push_back(c);
    }
    Values v;
    total = 0;
    std::vector<std::string> lines = splitLines(svt);
    std::string station;
    std::size_t data = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "SOH") {
            auto f = split(lines[i + 2], '\t');
            station = f[0] + "/" + f[1];
            continue;
        }
        if (lines[i].size() < 2 || lines[i][1] != '\t' || std::string("Ddo").find(lines[i][0]) == std::string::npos)
            continue;
        auto f = split(lines[i], '\t');
        const std::vector<int>& c = channels.at(data++);
        for (std::size_t k = 0; k < c.size(); ++k) {
            v[{station, c[k], isoOf(f[1]) + offset}] = trim(f[2 + k]);
            ++total;
        }
    }
    EXPECT_EQ(data, channels.size());
    return v;
}

Values fromCsv(const std::string& csv) {
    Values v;
    std::vector<std::string> lines = splitLines(csv);
    EXPECT_EQ(lines.at(0), "station,station_name,channel,channel_name,measurand,unit,time,value");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto f = split(lines[i], ',');
        EXPECT_EQ(f.size(), 8u) << lines[i];
        if (f.size() != 8) continue;
        EXPECT_TRUE(v.emplace(Key{f[0], std::stoi(f[2]), f[6]}, f[7]).second) << "twice: " << lines[i];
    }
    return v;
}

// ZRXP series "OWNER-NR-CHANNEL" and lines "yyyymmddhhmmss value".
Values fromZrxp(const std::string& zrxp, const std::string& offset) {
    Values v;
    std::string station;
    int channel = 0;
    for (const std::string& l : splitLines(zrxp)) {
        if (l.rfind("#REXCHANGE", 0) == 0) {
            auto id = split(l.substr(10, l.find("|*|") - 10), '-');
            station = id[0] + "/" + id[1];
            channel = std::stoi(id[2]);
            continue;
        }
        if (l.empty() || l[0] == '#') continue;
        std::string t = l.substr(0, 14);
        std::string iso = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + "T" + t.substr(8, 2) + ":" +
                          t.substr(10, 2) + ":" + t.substr(12, 2) + offset;
        EXPECT_TRUE(v.emplace(Key{station, channel, iso}, l.substr(15)).second) << "twice: " << l;
    }
    return v;
}

std::string sixteenChannels() {
    std::string raw = fixtures::header(2011, 0, 60, "412.35");
    for (int c = 1; c <= 16; ++c)
        raw += fixtures::channel(c, c == 1 ? 2 : c + 2, c == 3 ? 4 : 1, c % 4, "K" + std::to_string(c));
    raw += "\x02";
    for (int m = 0; m < 60; m += 5) {
        std::vector<RawValue> v;
        for (int c = 1; c <= 16; ++c) v.push_back({c, 0, (m * 37 + c * 101) % 3000 - 1500});
        raw += fixtures::data(44640 + m, v);
    }
    return raw + "\x03\x04";
}

struct Shape {
    const char* name;
    std::string raw;
};

std::vector<Shape> shapes() {
    return {
        {"one block", fixtures::header(2011, 100, 20, "98.7") + fixtures::channel(1, 2, 1, 2, "Pegel") +
                          fixtures::channel(2, 3, 1, 1, "Temp") + "\x02" + fixtures::data(100, {{1, 0, 1234}, {2, 0, -5}}) +
                          fixtures::data(110, {{1, 0, -1}, {2, 0, 77}}, 'o') + fixtures::data(120, {{2, 0, 0}}, 'd') +
                          "\x03\x04"},
        {"16 channels", sixteenChannels()},
        {"two years with sums", fixtures::twoYearsWithSum()},
        {"collective with repeats and events", sim::collectiveData(3, 120000)},
    };
}

}  // namespace

// Every value of the CSV and ZRXP output is the export table's value of the same
// station, channel and time; nothing is missing, nothing is there twice, and the
// merged count is what the repeats left out.
TEST(ValueExport, AgreesWithTheExportTableValueByValue) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        TempRoot root;
        auto raw = root.write("in.rdt", s.raw);
        auto svt = root.path() / "out.svt", csv = root.path() / "out.csv", zrx = root.path() / "out.zrx";
        ASSERT_EQ(exportRawData(raw.string(), svt.string()).status, ExportStatus::Ok);
        std::size_t total = 0;
        Values expected = fromTable(s.raw, readFile(svt), "+01:00", total);
        ASSERT_FALSE(expected.empty());

        ValueExportOptions o;
        o.utcOffsetMinutes = 60;
        ExportResult r = exportValues(raw.string(), csv.string(), o);
        ASSERT_EQ(r.status, ExportStatus::Ok);
        EXPECT_EQ(fromCsv(readFile(csv)), expected);
        EXPECT_EQ(r.values, expected.size());
        EXPECT_EQ(r.merged, total - expected.size());

        o.format = ExportFormat::Zrxp;
        ASSERT_EQ(exportValues(raw.string(), zrx.string(), o).status, ExportStatus::Ok);
        EXPECT_EQ(fromZrxp(readFile(zrx), "+01:00"), expected);
    }
}

TEST(ValueExport, CollectiveFileHasRepeatsToMerge) {
    TempRoot root;
    auto raw = root.write("in.rdt", sim::collectiveData(3, 120000));
    ExportResult r = exportValues(raw.string(), (root.path() / "o.csv").string(), ValueExportOptions{});
    EXPECT_GT(r.merged, 100u);  // the shape the comparison above must hold for
}

// A download repeated from an earlier date: the later download's values win,
// also where they differ, and the values sort into one series in time order;
// another station at the same times is not touched. Small sort runs go through
// the temporary file and give the same output.
TEST(ValueExport, RepeatedStretchIsWrittenOnceTheLaterWinning) {
    using fixtures::channel;
    using fixtures::data;
    auto block = [](const std::string& number, int from, std::vector<int> values) {
        datahandling::RawBlockHeader h;
        h.year = 2011;
        h.startMinute = from;
        h.lengthMinutes = 10;
        h.owner = "AB";
        h.number = number;
        h.stationName = "Bach";
        std::string b = headerLine(h) + channel(1, 1, 1, 1, "Pegel") + "\x02";
        for (std::size_t i = 0; i < values.size(); ++i) b += data(from + int(i) * 5, {{1, 0, values[i]}});
        return b + "\x03\x04";
    };
    const std::string raw = block("1", 0, {10, 20, 30}) + block("2", 0, {7, 8}) + block("1", 5, {21, 31, 41});
    for (std::size_t run : {std::size_t(1) << 20, std::size_t(3)}) {
        SCOPED_TRACE(run);
        TempRoot root;
        auto in = root.write("in.rdt", raw);
        auto out = root.path() / "out.csv";
        ValueExportOptions o;
        o.runValues = run;
        ExportResult r = exportValues(in.string(), out.string(), o);
        ASSERT_EQ(r.status, ExportStatus::Ok);
        EXPECT_EQ(r.merged, 2u);
        EXPECT_EQ(r.values, 6u);
        EXPECT_EQ(readFile(out),
                  "station,station_name,channel,channel_name,measurand,unit,time,value\r\n"
                  "AB/1,Bach,1,Pegel,Pegel m,m,2011-01-01T00:00:00+00:00,1.0\r\n"
                  "AB/1,Bach,1,Pegel,Pegel m,m,2011-01-01T00:05:00+00:00,2.1\r\n"
                  "AB/1,Bach,1,Pegel,Pegel m,m,2011-01-01T00:10:00+00:00,3.1\r\n"
                  "AB/1,Bach,1,Pegel,Pegel m,m,2011-01-01T00:15:00+00:00,4.1\r\n"
                  "AB/2,Bach,1,Pegel,Pegel m,m,2011-01-01T00:00:00+00:00,0.7\r\n"
                  "AB/2,Bach,1,Pegel,Pegel m,m,2011-01-01T00:05:00+00:00,0.8\r\n");
        EXPECT_EQ(testsupport::folderEntries(root.path()), (std::vector<std::string>{"in.rdt", "out.csv"}));
    }
}

// UTC across the turn of the year, the spreadsheet form, and the wide table.
TEST(ValueExport, Options) {
    const std::string raw = fixtures::header(2011, 0, 60) + fixtures::channel(1, 3, 1, 2, "Temp; \"innen\"") +
                            fixtures::channel(3, 12, 4, 1, "Regen") + "\x02" +
                            fixtures::data(30, {{1, 0, 1234}, {3, 0, 5}}) + fixtures::data(35, {{1, 0, -7}}) +
                            "\x03\x04";
    TempRoot root;
    auto in = root.write("in.rdt", raw);
    auto out = root.path() / "out.csv";
    struct Case {
        const char* name;
        ValueExportOptions o;
        std::string expected;
    };
    ValueExportOptions utc, excel, wide;
    utc.utc = excel.excel = wide.wide = true;
    utc.utcOffsetMinutes = excel.utcOffsetMinutes = wide.utcOffsetMinutes = 60;
    const Case cases[] = {
        {"utc", utc,
         "station,station_name,channel,channel_name,measurand,unit,time,value\r\n"
         "AB/1234,Bach,1,\"Temp; \"\"innen\"\"\",Temperatur,\xC2\xB0" "C,2010-12-31T23:30:00Z,12.34\r\n"
         "AB/1234,Bach,1,\"Temp; \"\"innen\"\"\",Temperatur,\xC2\xB0" "C,2010-12-31T23:35:00Z,-0.07\r\n"
         "AB/1234,Bach,3,Regen,Niederschlag,mm,2010-12-31T23:30:00Z,0.5\r\n"},
        {"excel", excel,
         "\xEF\xBB\xBFstation;station_name;channel;channel_name;measurand;unit;time;value\r\n"
         "AB/1234;Bach;1;\"Temp; \"\"innen\"\"\";Temperatur;\xC2\xB0" "C;2011-01-01T00:30:00+01:00;12,34\r\n"
         "AB/1234;Bach;1;\"Temp; \"\"innen\"\"\";Temperatur;\xC2\xB0" "C;2011-01-01T00:35:00+01:00;-0,07\r\n"
         "AB/1234;Bach;3;Regen;Niederschlag;mm;2011-01-01T00:30:00+01:00;0,5\r\n"},
        {"wide", wide,
         "time,\"1 Temp; \"\"innen\"\" [\xC2\xB0" "C]\",3 Regen [mm]\r\n"
         "2011-01-01T00:30:00+01:00,12.34,0.5\r\n"
         "2011-01-01T00:35:00+01:00,-0.07,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(exportValues(in.string(), out.string(), c.o).status, ExportStatus::Ok);
        EXPECT_EQ(readFile(out), c.expected);
    }
}

TEST(ValueExport, ZrxpSeriesHeader) {
    TempRoot root;
    auto in = root.write("in.rdt", fixtures::header(2011, 0, 60, "98.70") + fixtures::channel(1, 2, 1, 2, "Pegel") +
                                       "\x02" + fixtures::data(44645, {{1, 0, 1234}}) + "\x03\x04");
    auto out = root.path() / "out.zrx";
    ValueExportOptions o;
    o.format = ExportFormat::Zrxp;
    o.utcOffsetMinutes = 60;
    ASSERT_EQ(exportValues(in.string(), out.string(), o).status, ExportStatus::Ok);
    EXPECT_EQ(readFile(out),
              "#ZRXPVERSION2300.100|*|ZRXPCREATORStavrix|*|\r\n"
              "#REXCHANGEAB-1234-1|*|SANR1234|*|SNAMEBach|*|\r\n"
              "#CNR1|*|CNAMEPegel|*|CUNITm\xFCM|*|RINVAL-777|*|\r\n"
              "#TZUTC+1|*|LAYOUT(timestamp,value)|*|\r\n"
              "20110201000500 111.04\r\n");
}

// Refusals leave an existing output as it was: a file that is no raw data file,
// and a wide table of a file with two stations.
TEST(ValueExport, Refusals) {
    TempRoot root;
    auto out = root.write("out.csv", "old");
    auto text = root.write("text.rdt", "Dies ist keine Rohdatendatei.\r\n");
    ExportResult r = exportValues(text.string(), out.string(), ValueExportOptions{});
    EXPECT_EQ(r.status, ExportStatus::NoSoh);
    EXPECT_EQ(exportFailureText(r, "text.rdt", out.string()), "Datenfile defekt!");

    datahandling::RawBlockHeader other;
    other.owner = "CD";
    other.number = "9";
    auto two = root.write("two.rdt", fixtures::header(2011, 0, 5) + "\x02" + fixtures::data(0, {{1, 0, 1}}) +
                                         "\x03\x04" + headerLine(other) + "\x02" + fixtures::data(0, {{1, 0, 1}}));
    ValueExportOptions wide;
    wide.wide = true;
    r = exportValues(two.string(), out.string(), wide);
    EXPECT_EQ(r.status, ExportStatus::WideManyStations);
    EXPECT_NE(exportFailureText(r, "two.rdt", out.string()).find("AB/1234, CD/9"), std::string::npos);
    EXPECT_EQ(readFile(out), "old");
    EXPECT_EQ(testsupport::folderEntries(root.path()), (std::vector<std::string>{"out.csv", "text.rdt", "two.rdt"}));
}
