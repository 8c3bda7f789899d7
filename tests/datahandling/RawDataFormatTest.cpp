#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datahandling/RawDataFormat.h"
#include "datahandling/RawDataWriter.h"

using namespace datahandling;

namespace {

std::string bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

// A data line "D" + time + the given groups of four raw bytes.
std::string dataLineOf(const std::vector<std::string>& groups) {
    std::string line = "D" + encodeCompact(0, 3);
    for (const auto& g : groups) line += g;
    return line + "\r";
}

struct Group {
    int index, status, raw;
    bool operator==(const Group&) const = default;
};

std::vector<Group> groupsOf(std::string_view line) {
    std::vector<Group> out;
    forEachGroup(line, [&](int i, int s, int raw) { out.push_back({i, s, raw}); });
    return out;
}

}  // namespace

TEST(CompactNumbers, DigitsAndBiases) {
    EXPECT_EQ(compact1(32), -111);
    EXPECT_EQ(compact1(143), 0);
    EXPECT_EQ(compact1(255), 112);
    EXPECT_EQ(compact2(32, 32), -25087);
    EXPECT_EQ(compact2(143, 255), 0);
    EXPECT_EQ(compact2(144, 32), 1);
    EXPECT_EQ(compact2(255, 255), 25088);
    EXPECT_EQ(compact3(32, 32, 32), -5619711);
    EXPECT_EQ(compact3(255, 255, 255), 5619712);
    // 93030 written by the writer reads back.
    std::string t = encodeCompact(93030, 3);
    EXPECT_EQ(compact3(t[0], t[1], t[2]), 93030);
    for (int v : {-25087, -1, 0, 1, 1234, 25088}) {
        std::string s = encodeCompact(v, 2);
        EXPECT_EQ(compact2(s[0], s[1]), v) << v;
    }
}

TEST(LineKinds, ByFirstCharacter) {
    const std::pair<std::string, LineKind> cases[] = {
        {"D\r", LineKind::Data},    {"d\r", LineKind::Data},
        {"o\r", LineKind::Data},    {"Q1\r", LineKind::ChannelDefinition},
        {"\x01x\r", LineKind::Header}, {"\x04\r", LineKind::Other},
        {"X\r", LineKind::Other},   {"\x03", LineKind::Etx},
        {"\x02", LineKind::Stx},    {"", LineKind::Other},
    };
    for (const auto& [line, kind] : cases) EXPECT_EQ(classifyLine(line), kind) << line;
    EXPECT_TRUE(isEotLine("\x04\r"));
    EXPECT_FALSE(isEotLine("X\r"));
}

TEST(LoggerCalendar, MonthBoundariesOfBothTables) {
    struct Case {
        std::int64_t minute;
        int year;
        CivilTime date;
    };
    const Case cases[] = {
        {0, 2007, {2007, 1, 1, 0, 0}},
        {44639, 2007, {2007, 1, 31, 23, 59}},
        {44640, 2007, {2007, 2, 1, 0, 0}},
        {84960, 2007, {2007, 3, 1, 0, 0}},
        {84960, 2008, {2008, 2, 29, 0, 0}},
        {86400, 2008, {2008, 3, 1, 0, 0}},
        {93030, 2008, {2008, 3, 5, 14, 30}},
        {480960, 2007, {2007, 12, 1, 0, 0}},
        {482400, 2008, {2008, 12, 1, 0, 0}},
        {525599, 2007, {2007, 12, 31, 23, 59}},
        {527039, 2008, {2008, 12, 31, 23, 59}},
        // No century rule: 2100 has a 29 February.
        {84960, 2100, {2100, 2, 29, 0, 0}},
        // Minutes past the year end continue in the next years, negative ones before.
        {525600, 2007, {2008, 1, 1, 0, 0}},
        {527040 + 525600 + 5, 2008, {2010, 1, 1, 0, 5}},
        {-1, 2008, {2007, 12, 31, 23, 59}},
    };
    for (const auto& c : cases) EXPECT_EQ(minuteToDate(c.minute, c.year), c.date) << c.minute << " " << c.year;
    EXPECT_EQ(minutesBetweenYears(2007, 2008), 525600);
    EXPECT_EQ(minutesBetweenYears(2008, 2009), 527040);
    EXPECT_EQ(minutesBetweenYears(2008, 2012), 3 * 525600 + 527040);
    EXPECT_EQ(minutesBetweenYears(2009, 2008), -527040);
}

TEST(Header, FieldsDatesAndOffset) {
    RawBlockHeader h;
    h.typeCode = "G1";
    h.year = 2007;
    h.startMinute = 525597;
    h.lengthMinutes = 3;
    h.owner = "AB";
    h.number = "1234";
    h.levelOffset = "400.25";
    h.stationName = "M\x9fhlbach";
    RawHeader out;
    ASSERT_TRUE(parseHeader(headerLine(h), out));
    EXPECT_EQ(out.typeCode, "G5");
    EXPECT_EQ(out.year, 2007);
    EXPECT_FALSE(out.leap);
    EXPECT_EQ(out.startText, u"31.12.2007 23:57");
    EXPECT_EQ(out.endText, u"1.1.2008 00:00");
    EXPECT_EQ(out.owner, u"AB");
    EXPECT_EQ(out.number, u"1234");
    EXPECT_EQ(out.levelOffset.mantissa, 40025);
    EXPECT_EQ(out.levelOffset.decimals, 2);
    EXPECT_EQ(out.stationName, u"M\u00fchlbach");
}

TEST(Header, ThirtyFourCharactersAreIncomplete) {
    std::string line = "\x01G8 2008  93030   1440 AB\t1\t0\t\t\tNx\r";
    ASSERT_EQ(line.size(), 35u);
    RawHeader out;
    EXPECT_TRUE(parseHeader(line, out));
    EXPECT_EQ(out.stationName, u"Nx");

    RawHeader kept;
    kept.owner = u"alt";
    std::string shorter = line.substr(0, 33) + "\r";
    EXPECT_FALSE(parseHeader(shorter, kept));
    EXPECT_EQ(kept.owner, u"alt");  // no header fields taken from it
    EXPECT_EQ(headNotCompleteMessage(shorter), u"Head not complete: \rG8 2008  93030   1440 AB\t1\t0\t\t\tN");
}

TEST(Header, TypeCodeVariantsMapOntoMainCodes) {
    const std::pair<std::string, std::string> cases[] = {
        {"G1", "G5"}, {"G2", "G5"}, {"GM", "G8"}, {"H6", "H5"}, {"G8", "G8"}, {"R7", "R7"}, {"??", "??"}};
    for (const auto& [code, main] : cases) EXPECT_EQ(normaliseTypeCode(code), main);
}

TEST(ChannelLine, FieldsAndChannelNumbers) {
    core::ChannelInfo table[core::kChannelCount]{};
    RawChannelDefinition d;
    d.number = 3;
    d.measurand = 2;
    d.sensorCode = 7;
    d.valueKind = 4;
    d.decimals = 2;
    d.rangeLow = "-1.5";
    d.rangeHigh = "10.0";
    d.name = "Pegel \x8a";
    table[2].shown = 1;
    EXPECT_EQ(parseChannelLine(channelLine(d), 400.25, table), 3);
    const core::ChannelInfo& ch = table[2];
    EXPECT_EQ(ch.measurand, 2);
    EXPECT_EQ(sys::readField(ch.measurandName), u"Pegel m\u00fcM");
    EXPECT_EQ(sys::readField(ch.unit), u"m\u00fcM");
    EXPECT_EQ(ch.sensorCode, 7);
    EXPECT_EQ(ch.valueKind, 4);
    EXPECT_EQ(ch.decimals, 2);
    EXPECT_FLOAT_EQ(ch.rangeLow, -1.5f);
    EXPECT_FLOAT_EQ(ch.rangeHigh, 10.0f);
    EXPECT_FLOAT_EQ(ch.referenceLevel, 400.25f);
    EXPECT_EQ(sys::readField(ch.channelName), u"Pegel \u00e4");
    EXPECT_EQ(ch.shown, 0u);

    // Channel numbers outside 1..16 are taken as 1; a measurand without table entry has empty texts.
    for (const char* line : {"QK0\t0\t40\r", "QK17\t0\t40\r", "QK-3\t0\t40\r"}) {
        core::ChannelInfo t[core::kChannelCount]{};
        EXPECT_EQ(parseChannelLine(line, 0, t), 1) << line;
        EXPECT_EQ(t[0].measurand, 40);
        EXPECT_EQ(sys::readField(t[0].unit), u"");
    }
}

TEST(DataGroups, ChannelBytesAndCutGroups) {
    std::string value = bytes({143, 255});  // raw 0
    auto groups = groupsOf(dataLineOf({bytes({144, 143}) + value, bytes({159, 144}) + value,
                                       bytes({143, 143}) + value, bytes({160, 143}) + value,
                                       bytes({145, 143}) + bytes({32, 32})}));
    EXPECT_EQ(groups, (std::vector<Group>{{0, 0, 0}, {15, 1, 0}, {1, 0, -25087}}));
    // A group cut short by the line end is not read.
    EXPECT_TRUE(groupsOf("D" + encodeCompact(0, 3) + bytes({144, 143, 144}) + "\r").empty());
    EXPECT_TRUE(groupsOf("D\r").empty());
    EXPECT_EQ(dataLineTime("D\r"), 0);
}

TEST(ValueTexts, WidthsDecimalsAndOffset) {
    struct Case {
        std::int64_t scaled;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {270, 0, "  270|"}, {-25087, 0, "-25087|"}, {5, 1, " 0.5|"}, {-35, 1, "-3.5|"},
        {1234, 2, "12.34|"}, {1, 2, "0.01|"}, {-1, 2, "-0.01|"}, {1, 3, "0.001|"},
        {-1234, 3, "-1.234|"}, {1234, 7, "1.234|"}, {12, -1, "   12|"},
        {999999999, 3, "999999.999|"}, {-1000000000, 0, "-1000000000|"}, {1234567890123, 2, "12345678901.23|"},
    };
    for (const auto& c : cases) {
        std::string s;
        appendScaledValue(s, c.scaled, c.decimals, '|');
        EXPECT_EQ(s, c.text) << c.scaled << " " << c.decimals;
        std::u16string w;
        appendScaledValue(w, c.scaled, c.decimals, '|');
        EXPECT_EQ(w, sys::fromBytes(c.text));
    }

    // Measurand 2 adds the level offset in exact decimals; where the offset is finer
    // than the channel the sum is rounded half away from zero. Other measurands never.
    struct OffsetCase {
        int measurand, decimals;
        const char* offset;
        int raw;
        const char* text;
    };
    const OffsetCase offsets[] = {
        {2, 2, "400.25", 1234, "412.59"},  {2, 3, "400.25", 1234, "401.484"},
        {2, 0, "412.35", 2, "  414"},      {2, 1, "0.25", 10, " 1.3"},
        {2, 1, "-0.25", -10, "-1.3"},      {2, 2, "-1.5", 25, "-1.25"},
        {2, 2, " +7", 0, "7.00"},          {1, 1, "400.25", -5, "-0.5"},
    };
    for (const auto& c : offsets) {
        core::ChannelInfo ch{};
        ch.measurand = c.measurand;
        ch.decimals = c.decimals;
        ValueFormat f = valueFormat(ch, parseDecimal(c.offset));
        std::string s;
        appendScaledValue(s, scaledValue(f, c.raw), f.decimals, '|');
        EXPECT_EQ(s, std::string(c.text) + "|") << c.offset << " " << c.raw;
    }
    EXPECT_DOUBLE_EQ(parseDecimal("412.35").value(), 412.35);
    EXPECT_EQ(parseDecimal("abc").mantissa, 0);
}

TEST(RawDataFormat, HeaderDateTextIsThePrintfFormat) {
    const CivilTime cases[] = {{2008, 1, 1, 0, 0},   {2007, 12, 31, 23, 59}, {0, 2, 9, 9, 5},
                               {9999, 10, 10, 10, 10}, {10000, 1, 1, 0, 0},  {-1, 12, 31, 23, 59}};
    for (const CivilTime& t : cases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d.%d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
        EXPECT_EQ(headerDateText(t), expected);
    }
}
