#include "params/protocol/ParamTime.h"

#include <cmath>
#include <cstdio>

#include "params/protocol/WireFormat.h"

namespace params {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

constexpr std::int64_t kMsPerDay = 86400LL * 1000;

// Days between 1 January 1601 and the given civil date (proleptic Gregorian).
std::int64_t daysFrom1601(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Days from 1 March of year 0, then moved to 1601-01-01.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int64_t kDays0000To1601 = 584694;  // 0000-03-01 .. 1601-01-01
    return era * 146097 + doe - kDays0000To1601;
}

sys::SystemTime fromDays1601(std::int64_t days, std::int64_t msOfDay) {
    std::int64_t z = days + 584694;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp + (mp < 10 ? 3 : -9);
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    sys::SystemTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(m);
    t.day = static_cast<std::uint16_t>(d);
    t.dayOfWeek = static_cast<std::uint16_t>(((days + 1) % 7 + 7) % 7);  // 1601-01-01 was a Monday
    t.hour = static_cast<std::uint16_t>(msOfDay / 3600000);
    t.minute = static_cast<std::uint16_t>(msOfDay / 60000 % 60);
    t.second = static_cast<std::uint16_t>(msOfDay / 1000 % 60);
    t.milliseconds = static_cast<std::uint16_t>(msOfDay % 1000);
    return t;
}

std::int64_t toMs(const sys::SystemTime& t) {
    return daysFrom1601(t.year, t.month, t.day) * kMsPerDay +
           ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
}

sys::SystemTime fromMs(std::int64_t ms) {
    std::int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    return fromDays1601(days, ms - days * kMsPerDay);
}

std::string twoDigits(const char* format, unsigned a, unsigned b, unsigned c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

}  // namespace

std::uint32_t parseMinutes(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (isDigit(text[i]) || text[i] == u'+' || text[i] == u'-')) ++i;
    if (i >= text.size() || (text[i] != u'.' && text[i] != u':')) return 0;
    ++i;
    std::uint32_t thousandths = 0;
    std::uint32_t scale = 100;
    for (int n = 0; n < 3 && i < text.size() && isDigit(text[i]); ++n, ++i, scale /= 10)
        thousandths += (text[i] - u'0') * scale;
    return thousandths / 10;
}

std::uint32_t parseClockTime(std::u16string_view text) { return parseU32(text) * 60 + parseMinutes(text); }

std::uint32_t parsePutClockTime(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::uint32_t minutes = i < text.size() ? parseU32(text.substr(i + 1)) : 0;
    return parseU32(text) * 60 + minutes;
}

std::u16string formatClockTime(std::uint32_t minutes, bool padded) {
    return widen(twoDigits(padded ? "%02u:%02u" : "%u:%u", minutes / 60, minutes % 60, 0));
}

std::uint32_t parseTimerShift(std::u16string_view text) {
    std::uint32_t value = parseU32(text);
    std::size_t digits = 0;
    while (digits < 6 && digits < text.size() && isDigit(text[digits])) ++digits;
    if (digits + 1 < text.size() && isDigit(text[digits + 1]))
        value = value * 100 + parseU32(text.substr(digits + 1));
    return value;
}

std::u16string formatTimerShift(std::uint32_t shift) {
    return widen(twoDigits("%02u:%02u", shift / 100, shift % 100, 0));
}

double systemTimeToDays(const sys::SystemTime& time) {
    return static_cast<double>(toMs(time)) / static_cast<double>(kMsPerDay);
}

sys::SystemTime daysToSystemTime(double days) {
    return fromMs(std::llround(days * static_cast<double>(kMsPerDay)));
}

sys::SystemTime addSeconds(const sys::SystemTime& time, std::int64_t seconds) {
    return fromMs(toMs(time) + seconds * 1000);
}

sys::SystemTime loggerClockTime(const sys::Clock& clock, bool summerTime) {
    sys::SystemTime now = clock.localTime();
    if (!summerTime) return now;
    const sys::TimeZone zone = clock.timeZone();
    return addSeconds(now, (static_cast<std::int64_t>(zone.standardBias) + zone.daylightBias) * 60);
}

std::string formatDate(const sys::SystemTime& t) { return twoDigits("%02u.%02u.%04u", t.day, t.month, t.year); }

std::string formatTime(const sys::SystemTime& t) { return twoDigits("%02u:%02u:%02u", t.hour, t.minute, t.second); }

}  // namespace params
