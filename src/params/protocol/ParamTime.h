#pragma once
// Times of day in parameter lines and the logger clock's date and time.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/Clock.h"

namespace params {

// The minutes of an "hh:mm" text: leading digits and signs are skipped; after a
// "." or ":" up to three digits are read as a decimal fraction of which the
// hundredths are the minutes (one digit is tens: "7:3" gives 30; a third digit
// is dropped); without a separator the result is 0.
std::uint32_t parseMinutes(std::u16string_view text);

// A lock time "hh:mm" read from an answer: the leading number is the hours,
// `parseMinutes` the minutes; stored as hours*60+minutes.
std::uint32_t parseClockTime(std::u16string_view text);
// A time of day as the logger itself reads a put: hours and minutes as two
// decimal numbers around the separator ("7:5" is 07:05).
std::uint32_t parsePutClockTime(std::u16string_view text);
// Minutes since midnight as "%02u:%02u", or "%u:%u" when not padded.
std::u16string formatClockTime(std::uint32_t minutes, bool padded = true);

// The timer shift "hh:mm", stored as hours*100+minutes: the leading number; if
// the character after the one that ends its digits (at most six) is a digit,
// the number starting there is appended as two decimal places. "07:30" gives
// 730, "7" gives 7.
std::uint32_t parseTimerShift(std::u16string_view text);
// value/100 and value%100 as "%02u:%02u".
std::u16string formatTimerShift(std::uint32_t shift);

// Days since 1 January 1601 (with the time of day as fraction) and back. The way
// back rounds to the nearest millisecond, so a whole second survives the trip.
double systemTimeToDays(const sys::SystemTime& time);
sys::SystemTime daysToSystemTime(double days);

// A date and time moved by whole seconds; day, month and year roll over.
sys::SystemTime addSeconds(const sys::SystemTime& time, std::int64_t seconds);

// The time to set the logger's clock to: the local time now, and when
// `summerTime` is set (the "Sommerzeit" box), moved back to standard time by the
// zone's standard and daylight biases (e.g. -60 minutes). Whole seconds are
// kept exact.
sys::SystemTime loggerClockTime(const sys::Clock& clock, bool summerTime);

// "dd.mm.yyyy" and "hh:mm:ss".
std::string formatDate(const sys::SystemTime& t);
std::string formatTime(const sys::SystemTime& t);

}  // namespace params
