#pragma once
// The handheld's clock and time zone, as the system asks for them: the local
// date and time now, and the zone's biases in minutes. Everything that reads the
// time takes a Clock, so tests run on a fixed one.

#include <cstdint>

namespace sys {

// A calendar date and time (local time unless stated otherwise).
struct SystemTime {
    std::uint16_t year = 1601;
    std::uint16_t month = 1;      // 1..12
    std::uint16_t dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
    std::uint16_t day = 1;        // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

enum class ZoneState {
    Unknown,   // the machine names no zone (the C library took UTC by itself)
    Standard,  // standard time is in force now (also in a zone without daylight saving)
    Daylight,  // daylight saving time is in force now
};

// Biases in minutes, as local time + bias = UTC. The daylight bias is the
// negated difference between the zone's daylight and standard UTC offsets
// (-60 for one hour of daylight saving); the standard bias is usually 0.
struct TimeZone {
    std::int32_t bias = 0;
    std::int32_t standardBias = 0;
    std::int32_t daylightBias = 0;
    ZoneState state = ZoneState::Unknown;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual SystemTime localTime() const = 0;
    virtual TimeZone timeZone() const = 0;
};

// The machine's clock and the C library's zone data.
class SystemClock final : public Clock {
public:
    SystemTime localTime() const override;
    TimeZone timeZone() const override;
};

// A clock that stands still at a set time, for tests and the simulator.
class FixedClock final : public Clock {
public:
    FixedClock() = default;
    FixedClock(SystemTime now, TimeZone zone) : now_(now), zone_(zone) {}
    SystemTime localTime() const override { return now_; }
    TimeZone timeZone() const override { return zone_; }
    void set(SystemTime now) { now_ = now; }
    void setZone(TimeZone zone) { zone_ = zone; }

private:
    SystemTime now_;
    TimeZone zone_;
};

// The process-wide system clock.
const Clock& systemClock();

}  // namespace sys
