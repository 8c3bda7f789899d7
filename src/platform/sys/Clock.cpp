#include "platform/sys/Clock.h"

#include <ctime>

namespace sys {
namespace {

SystemTime fromTm(const std::tm& t) {
    SystemTime s;
    s.year = static_cast<std::uint16_t>(t.tm_year + 1900);
    s.month = static_cast<std::uint16_t>(t.tm_mon + 1);
    s.dayOfWeek = static_cast<std::uint16_t>(t.tm_wday);
    s.day = static_cast<std::uint16_t>(t.tm_mday);
    s.hour = static_cast<std::uint16_t>(t.tm_hour);
    s.minute = static_cast<std::uint16_t>(t.tm_min);
    s.second = static_cast<std::uint16_t>(t.tm_sec > 59 ? 59 : t.tm_sec);  // no leap second
    return s;
}

// The local zone's UTC offset (seconds east) and daylight flag at noon of the
// given day of the year.
bool offsetAt(int year, int month, long& gmtoff, bool& daylight) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    if (when == static_cast<std::time_t>(-1)) return false;
    std::tm local{};
    if (!localtime_r(&when, &local)) return false;
    gmtoff = local.tm_gmtoff;
    daylight = local.tm_isdst > 0;
    return true;
}

}  // namespace

SystemTime SystemClock::localTime() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm t{};
    localtime_r(&ts.tv_sec, &t);
    SystemTime s = fromTm(t);
    s.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
    return s;
}

TimeZone SystemClock::timeZone() const {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    TimeZone zone;
    zone.bias = static_cast<std::int32_t>(-t.tm_gmtoff / 60);

    // The zone's two offsets: one in January and one in July differ exactly
    // when the zone keeps daylight saving time (either hemisphere).
    long janOff = 0, julOff = 0;
    bool janDst = false, julDst = false;
    int year = t.tm_year + 1900;
    if (!offsetAt(year, 1, janOff, janDst) || !offsetAt(year, 7, julOff, julDst) ||
        janOff == julOff || janDst == julDst) {
        return zone;  // Unknown: no daylight saving time here
    }
    long standardOff = janDst ? julOff : janOff;
    long daylightOff = janDst ? janOff : julOff;
    zone.bias = static_cast<std::int32_t>(-standardOff / 60);
    zone.standardBias = 0;
    zone.daylightBias = static_cast<std::int32_t>(-(daylightOff - standardOff) / 60);
    zone.state = t.tm_isdst > 0 ? ZoneState::Daylight : ZoneState::Standard;
    return zone;
}

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace sys
