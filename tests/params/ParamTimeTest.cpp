#include "params/protocol/ParamTime.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sys/LocalText.h"

namespace {

using namespace params;

sys::SystemTime at(int y, int mo, int d, int h, int mi, int s) {
    sys::SystemTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    t.second = static_cast<std::uint16_t>(s);
    return t;
}

std::string stamp(const sys::SystemTime& t) { return formatDate(t) + " " + formatTime(t); }

TEST(ParamTime, ParseMinutesReadsTheFractionAfterTheSeparator) {
    struct Case {
        const char16_t* text;
        std::uint32_t minutes;
    } cases[] = {
        {u"07:30", 30}, {u"7:3", 30},   {u"7:05", 5}, {u"7.45", 45}, {u"7:123", 12},
        {u"7:1239", 12}, {u"+-7:30", 30}, {u"7", 0},  {u"7:", 0},    {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseMinutes(c.text), c.minutes) << sys::toUtf8(c.text);
}

TEST(ParamTime, LockTimesAreMinutesSinceMidnight) {
    EXPECT_EQ(parseClockTime(u"07:30"), 450u);
    EXPECT_EQ(parseClockTime(u"23:59"), 1439u);
    EXPECT_EQ(formatClockTime(450), u"07:30");
    EXPECT_EQ(formatClockTime(425, false), u"7:5");
    // The logger reads an unpadded put as hours and minutes.
    EXPECT_EQ(parsePutClockTime(u"7:5"), 425u);
    EXPECT_EQ(parsePutClockTime(u"07:30"), 450u);
}

TEST(ParamTime, TimerShiftIsHoursTimesHundredPlusMinutes) {
    struct Case {
        const char16_t* text;
        std::uint32_t shift;
    } cases[] = {
        {u"07:30", 730}, {u"7", 7}, {u"07", 7}, {u"07.30", 730}, {u"7:3", 703}, {u"730", 730}, {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseTimerShift(c.text), c.shift) << sys::toUtf8(c.text);
    EXPECT_EQ(formatTimerShift(730), u"07:30");
    EXPECT_EQ(formatTimerShift(7), u"00:07");
}

TEST(ParamTime, DayCountsFrom1601) {
    EXPECT_DOUBLE_EQ(systemTimeToDays(at(1601, 1, 1, 0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(systemTimeToDays(at(1601, 1, 2, 12, 0, 0)), 1.5);
    EXPECT_EQ(stamp(daysToSystemTime(1.5)), "02.01.1601 12:00:00");
    sys::SystemTime t = daysToSystemTime(systemTimeToDays(at(2008, 2, 29, 23, 59, 59)));
    EXPECT_EQ(stamp(t), "29.02.2008 23:59:59");
    EXPECT_EQ(t.dayOfWeek, 5);  // a Friday
}

TEST(ParamTime, WholeSecondsSurviveTheDayCount) {
    // A fraction of a day cannot hold most seconds exactly; the way back must
    // not lose one by cutting off.
    for (int day = 1; day <= 28; ++day)
        for (int second = 0; second < 86400; second += 599) {
            sys::SystemTime t = at(2007, 3, day, second / 3600, second / 60 % 60, second % 60);
            EXPECT_EQ(stamp(daysToSystemTime(systemTimeToDays(t))), stamp(t));
        }
}

TEST(ParamTime, SummerTimeMovesTheClockBackToStandardTime) {
    struct Case {
        sys::SystemTime local;
        int standardBias, daylightBias;
        bool summer;
        const char* expected;
    } cases[] = {
        {at(2007, 1, 1, 0, 30, 0), 0, -60, true, "31.12.2006 23:30:00"},
        {at(2007, 1, 1, 0, 30, 0), 0, -60, false, "01.01.2007 00:30:00"},
        {at(2007, 6, 15, 12, 0, 0), 0, -120, true, "15.06.2007 10:00:00"},
        {at(2008, 3, 1, 0, 30, 15), 0, -60, true, "29.02.2008 23:30:15"},
        {at(2007, 3, 1, 0, 59, 59), 0, -60, true, "28.02.2007 23:59:59"},
        {at(2007, 7, 1, 8, 0, 0), 30, -60, true, "01.07.2007 07:30:00"},
    };
    for (const Case& c : cases) {
        sys::FixedClock clock(c.local, sys::TimeZone{-60, c.standardBias, c.daylightBias, sys::ZoneState::Daylight});
        EXPECT_EQ(stamp(loggerClockTime(clock, c.summer)), c.expected);
    }
}

}  // namespace
