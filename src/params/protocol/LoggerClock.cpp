#include "params/protocol/LoggerClock.h"

#include <cmath>

#include "params/protocol/ParamTime.h"

namespace params {
namespace {

// Exactly `count` digits at `at`, or nothing.
std::optional<std::uint16_t> digitsAt(std::u16string_view s, std::size_t at, std::size_t count) {
    if (at + count > s.size()) return std::nullopt;
    std::uint16_t v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
        v = static_cast<std::uint16_t>(v * 10 + (s[i] - u'0'));
    }
    return v;
}

bool leapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysIn(unsigned month, unsigned year) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

std::u16string_view trimmed(std::u16string_view s) {
    while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<sys::SystemTime> parseLoggerClock(std::u16string_view date, std::u16string_view time) {
    date = trimmed(date);
    time = trimmed(time);
    if (date.size() != 10 || date[2] != u'.' || date[5] != u'.') return std::nullopt;
    if ((time.size() != 8 && time.size() != 5) || time[2] != u':' || (time.size() == 8 && time[5] != u':'))
        return std::nullopt;
    const auto day = digitsAt(date, 0, 2), month = digitsAt(date, 3, 2), year = digitsAt(date, 6, 4);
    const auto hour = digitsAt(time, 0, 2), minute = digitsAt(time, 3, 2);
    const auto second = time.size() == 8 ? digitsAt(time, 6, 2) : std::optional<std::uint16_t>(0);
    if (!day || !month || !year || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysIn(*month, *year) || *year < 1601) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    sys::SystemTime t;
    t.year = *year, t.month = *month, t.day = *day, t.hour = *hour, t.minute = *minute, t.second = *second;
    return t;
}

std::int64_t secondsBetween(const sys::SystemTime& a, const sys::SystemTime& b) {
    return std::llround((systemTimeToDays(a) - systemTimeToDays(b)) * 86400.0);
}

std::int64_t clockDeviation(const sys::SystemTime& logger, const sys::Clock& clock, bool summerTime) {
    sys::SystemTime now = loggerClockTime(clock, summerTime);
    now.milliseconds = 0;  // the logger shows whole seconds
    return secondsBetween(logger, now);
}

std::u16string deviationText(std::int64_t seconds) {
    const std::string digits = std::to_string(seconds < 0 ? -seconds : seconds);
    const std::u16string number(digits.begin(), digits.end());
    return (seconds > 0 ? u"+" : seconds < 0 ? u"-" : u"") + number + u" s";
}

}  // namespace params
