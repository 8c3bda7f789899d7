// The logger's clock read from its answer and its deviation from the
// computer's, in standard time.

#include <gtest/gtest.h>

#include "params/protocol/LoggerClock.h"
#include "platform/sys/LocalText.h"

using params::clockDeviation;
using params::deviationText;
using params::parseLoggerClock;

TEST(LoggerClock, AnswerFieldsAreReadOnlyAsAValidDateAndTime) {
    const auto t = parseLoggerClock(u"29.02.2024", u"23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2024);
    EXPECT_EQ(t->day, 29);
    EXPECT_EQ(t->second, 58);
    EXPECT_TRUE(parseLoggerClock(u"05.03.2008", u"14:30"));  // minutes only, as in a momentary answer
    for (auto [date, time] : {std::pair{u"29.02.2023", u"12:00:00"}, {u"31.04.2024", u"12:00:00"},
                              {u"01.13.2024", u"12:00:00"}, {u"01.01.2024", u"24:00:00"},
                              {u"1.1.2024", u"12:00:00"}, {u"", u""}, {u"01.01.2024", u"12:0x:00"}})
        EXPECT_FALSE(parseLoggerClock(date, time)) << sys::toUtf8(date) << " " << sys::toUtf8(time);
}

TEST(LoggerClock, DeviationIsLoggerMinusComputerInStandardTime) {
    // 10:00:00 local in summer time is 09:00:00 standard time.
    sys::FixedClock clock{sys::SystemTime{2026, 7, 3, 2, 10, 0, 0, 700},
                          sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight}};
    const auto logger = *parseLoggerClock(u"02.07.2026", u"09:00:30");
    EXPECT_EQ(clockDeviation(logger, clock, true), 30);
    EXPECT_EQ(clockDeviation(logger, clock, false), 30 - 3600);
    // Across midnight and a year's end.
    sys::FixedClock newYear{sys::SystemTime{2027, 1, 5, 1, 0, 0, 5, 0}, sys::TimeZone{}};
    EXPECT_EQ(clockDeviation(*parseLoggerClock(u"31.12.2026", u"23:59:50"), newYear, false), -15);
    EXPECT_EQ(sys::toUtf8(deviationText(30)), "+30 s");
    EXPECT_EQ(sys::toUtf8(deviationText(-3585)), "-3585 s");
    EXPECT_EQ(sys::toUtf8(deviationText(0)), "0 s");
}
