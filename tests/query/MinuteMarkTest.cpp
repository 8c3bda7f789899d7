#include <gtest/gtest.h>

#include "query/MinuteMark.h"

using namespace query;

TEST(MinuteMark, MarksOfDates) {
    EXPECT_EQ(minuteOfYear({2008, 3, 1, 0, 0}), 86400);  // leap year
    EXPECT_EQ(minuteOfYear({2007, 3, 1, 0, 0}), 84960);
    EXPECT_EQ(minuteOfYear({2100, 3, 1, 0, 0}), 86400);  // no century rule
    EXPECT_EQ(minuteOfYear({2008, 3, 5, 14, 30}), 93030);
    EXPECT_EQ(minuteOfYear({2008, 12, 31, 23, 59}), 527039);
    EXPECT_EQ(wrapMark(30 - 1440), 524190);
    EXPECT_EQ(wrapMark(5), 5);
    // "Now" with the zone's biases: early on 1 January daylight saving wraps.
    EXPECT_EQ(nowMark({2008, 1, 1, 0, 30}, 0, -60), 525570);
    EXPECT_EQ(nowMark({2008, 12, 31, 23, 30}, 60, 0), 30);  // into the next year
}

TEST(MinuteMark, StartTimeText) {
    StartTime t = parseStartTime(u"5.3.2008 14:30");
    EXPECT_TRUE(t.textUsed);
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.mark, 93030);
    EXPECT_EQ(t.date.year, 2008);

    struct Case {
        const char16_t* text;
        CivilTime date;
        bool valid;
    };
    const Case cases[] = {
        {u"", {2002, 1, 1, 0, 0}, true},           // short texts: 1 January 00:00
        {u"5.3.8", {2002, 1, 1, 0, 0}, true},
        {u"12.6.2009", {2009, 6, 12, 0, 0}, true},  // missing time keeps 00:00
        {u"5.3.08 14:30", {2008, 3, 5, 14, 30}, true},
        {u"1.3.2008  7:05", {2008, 3, 1, 7, 5}, true},
        {u"29.2.2007 10:00", {2007, 2, 29, 10, 0}, false},
        {u"5.13.2008 10:00", {2008, 13, 5, 10, 0}, false},
        {u"5.3.2008 24:00", {2008, 3, 5, 24, 0}, false},
    };
    for (const auto& c : cases) {
        StartTime s = parseStartTime(c.text);
        EXPECT_EQ(s.date, c.date) << sys::toUtf8(c.text);
        EXPECT_EQ(s.valid, c.valid) << sys::toUtf8(c.text);
    }
    EXPECT_EQ(parseStartTime(u"").mark, 0);
    EXPECT_EQ(parseInterval(u"15"), 15u);
    EXPECT_EQ(parseInterval(u"x"), 0u);
}

TEST(MinuteMark, StartTimePrompt) {
    StartTimePrompt p = startTimePrompt(1, {2008, 3, 5, 9, 0}, u"");
    EXPECT_TRUE(p.intervalMode);
    EXPECT_EQ(p.edit, u"5");
    EXPECT_EQ(p.label, u"Datenintervall in Sek.:");
    p = startTimePrompt(0, {2008, 1, 15, 9, 0}, u"");
    EXPECT_EQ(p.edit, u"15.12.2007 00:00");
    EXPECT_EQ(p.label, u"Daten abfragen seit:");
    p = startTimePrompt(0, {2007, 3, 31, 9, 0}, u"");
    EXPECT_EQ(p.edit, u"28.2.2007 00:00");  // a month before 31 March is the end of February
    p = startTimePrompt(93030, {2008, 3, 5, 9, 0}, u"5.3.2008 14:30");
    EXPECT_EQ(p.edit, u"5.3.2008 14:30");
}

TEST(MinuteMark, DownloadCommandOfEveryKind) {
    struct Case {
        int kind;
        std::int64_t now;
        bool quick;
        const char* text;
        std::uint32_t lastMark;
    };
    // Station mark 50000, typed start 93030.
    const Case cases[] = {
        {0, 50020, false, "", 50000},
        {1, 50020, false, "Send/TK/49900\r", 49900},
        {2, 50020, false, "Send/TK/49660\r", 49660},
        {3, 50020, false, "Send/TK/49300\r", 49300},
        {4, 30, false, "Send/TK/524190\r", 524190},
        {5, 50020, false, "Send/TK/47140\r", 47140},
        {6, 50020, false, "Send/TP\r", 50000},
        {7, 50020, true, "Send/TK/49940\r", 49940},   // last download 20 minutes ago
        {7, 50020, false, "Send/TK/50000\r", 50000},  // only the quick query steps back
        {7, 60000, true, "Send/TK/50000\r", 50000},
        {8, 50020, false, "Send/TK/93030\r", 93030},
        {9, 50020, false, "Send/TK/48580\r", 48580},  // unknown kinds span 24 h
    };
    for (const auto& c : cases) {
        DownloadRequest r;
        r.queryKind = c.kind;
        r.nowMark = c.now;
        r.lastDownloadMark = 50000;
        r.requestedMark = 93030;
        r.quickQuery = c.quick;
        DownloadCommand cmd = downloadCommand(r);
        EXPECT_EQ(cmd.download, c.kind != 0) << c.kind;
        EXPECT_EQ(cmd.text, c.text) << c.kind;
        EXPECT_EQ(cmd.lastDownloadMark, c.lastMark) << c.kind;
    }
    DownloadRequest quick{4, 30, 50000, 93030, true};
    EXPECT_EQ(downloadCommand(quick).requestedMark, 524190u);
}
