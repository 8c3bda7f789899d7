#pragma once
// How far a logger's clock is off. A logger keeps standard time: it is set from
// the handheld's local time moved back by the zone's biases while "Sommerzeit"
// is checked. So its deviation is taken against the computer's time in that
// same form, in whole seconds, logger minus computer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/Clock.h"

namespace params {

// The logger's date and time from the two fields of its answer ("dd.mm.yyyy",
// "hh:mm:ss"; seconds may be missing, as in "hh:mm"); nothing when they are no
// valid date and time.
std::optional<sys::SystemTime> parseLoggerClock(std::u16string_view date, std::u16string_view time);

// Whole seconds from `b` to `a` (a - b).
std::int64_t secondsBetween(const sys::SystemTime& a, const sys::SystemTime& b);

// The logger's clock minus the computer's now, both in standard time
// (`summerTime`: the computer's local time is moved back as for setting the
// logger's clock).
std::int64_t clockDeviation(const sys::SystemTime& logger, const sys::Clock& clock, bool summerTime);

// "+12 s", "-3 s", "0 s".
std::u16string deviationText(std::int64_t seconds);

// A logger clock that is off by more than this is worth a word to the user.
inline constexpr std::int64_t kClockToleranceSeconds = 60;

}  // namespace params
