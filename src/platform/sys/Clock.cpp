#include "platform/sys/Clock.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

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

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The machine names its zone: TZ names a zone file or gives offsets of its
// own, or (without TZ) /etc/localtime is there. Otherwise the C library quietly
// takes UTC, and nobody set the zone.
bool zoneNamed() {
    const char* tz = std::getenv("TZ");
    if (!tz) return fileExists("/etc/localtime");
    std::string_view v(tz);
    if (!v.empty() && v.front() == ':') v.remove_prefix(1);
    if (v.empty() || v == "UTC" || v == "GMT" || v == "UTC0" || v == "GMT0") return true;
    if (v.front() == '/') return fileExists(std::string(v));
    if (fileExists("/usr/share/zoneinfo/" + std::string(v))) return true;
    // A POSIX zone text ("CET-1CEST"): a name followed by an offset.
    for (char c : v)
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return false;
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
        // No daylight saving time here: a zone of one time all year (UTC) is
        // known; the zone is unknown only where the machine names none.
        if (zoneNamed()) zone.state = ZoneState::Standard;
        return zone;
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
