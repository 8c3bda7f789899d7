#pragma once
// The raw data file format, line by line: line kinds, compact numbers, the
// logger's calendar, header and channel definition lines, value groups of data
// lines and their value texts. Everything here is pure; the per-file reader state
// is in RawDataReader.h, the line assembly in RawLineReader.h.
//
// A line is a byte string as assembled from the file, its terminator included
// (CR, or the STX/ETX/EOT byte that ended it). Positions count from 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datahandling/StationEntry.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

inline constexpr char kSoh = '\x01';
inline constexpr char kStx = '\x02';
inline constexpr char kEtx = '\x03';
inline constexpr char kEot = '\x04';
inline constexpr char kCr = '\r';

inline constexpr int kValueKindSum = 4;  // "Summe": the logger stores increments

// ---- line kinds -------------------------------------------------------------

enum class LineKind : int {
    Data = 1,               // "D", "d", "o"
    ChannelDefinition = 2,  // "Q"
    Header = 3,             // SOH
    Other = 4,              // EOT, and any other first character (tell them apart with isEotLine)
    Etx = 5,
    Stx = 6,
};

LineKind classifyLine(std::string_view line);
inline bool isEotLine(std::string_view line) { return !line.empty() && line[0] == kEot; }

// The line without its terminator (the CR, STX, ETX or EOT that ended it).
std::string_view lineContent(std::string_view line);

// ---- compact numbers: base 224, digit = character - 32, with bias 224^n/2 - 1 --

constexpr int compact1(unsigned char c) { return int(c) - 143; }
constexpr int compact2(unsigned char c1, unsigned char c0) {
    return (int(c1) - 32) * 224 + (int(c0) - 32) - 25087;
}
constexpr int compact3(unsigned char c2, unsigned char c1, unsigned char c0) {
    return (int(c2) - 32) * 50176 + (int(c1) - 32) * 224 + (int(c0) - 32) - 5619711;
}

// ---- the logger's calendar ----------------------------------------------------
// Every year divisible by 4 is a leap year (the loggers know no century rule).

constexpr bool isLoggerLeapYear(int year) { return year % 4 == 0; }
inline constexpr std::int32_t kMinutesPerDay = 1440;
inline constexpr std::int32_t kYearMinutes = 525600;      // 365 days
inline constexpr std::int32_t kLeapYearMinutes = 527040;  // 366 days
constexpr std::int32_t yearMinutes(int year) {
    return isLoggerLeapYear(year) ? kLeapYearMinutes : kYearMinutes;
}
// Minute of the year at which each month begins.
inline constexpr std::array<std::int32_t, 12> kMonthStart = {
    0, 44640, 84960, 129600, 172800, 217440, 260640, 305280, 349920, 393120, 437760, 480960};
inline constexpr std::array<std::int32_t, 12> kLeapMonthStart = {
    0, 44640, 86400, 131040, 174240, 218880, 262080, 306720, 351360, 394560, 439200, 482400};
inline const std::array<std::int32_t, 12>& monthStarts(int year) {
    return isLoggerLeapYear(year) ? kLeapMonthStart : kMonthStart;
}

struct CivilTime {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0;
    bool operator==(const CivilTime&) const = default;
};

// Minutes since 1 January 00:00 of `year` to a date. Minutes beyond the year (or
// below 0) continue into the following (or preceding) years, so every minute has
// a proper date.
CivilTime minuteToDate(std::int64_t minute, int year);
// Minutes from 1 January 00:00 of `from` to 1 January 00:00 of `to` (negative if earlier).
std::int64_t minutesBetweenYears(int from, int to);

// ---- header line ----------------------------------------------------------------

inline constexpr std::size_t kMinHeaderLength = 35;

struct RawHeader {
    std::string typeCode;        // normalised logger type code (two characters)
    int year = 0;
    bool leap = false;
    std::int64_t startMinute = 0;
    std::int64_t lengthMinutes = 0;
    double levelOffset = 0;      // added to the values of measurand 2
    sys::LocalText startText;    // "%d.%d.%04d %02d:%02d"
    sys::LocalText endText;
    sys::LocalText owner;
    sys::LocalText number;
    sys::LocalText stationName;  // converted from the logger's character set
};

// Reads a header line. Returns false for an incomplete header (fewer than 35
// characters); `out` is then left as it was.
bool parseHeader(std::string_view line, RawHeader& out);

// The logger type codes of the header. A few logger variants report a code of
// their own; they are read as their family's main code:
//   "G1" (GW-51) -> "G5"   GW-5x family
//   "G2" (GW-52) -> "G5"   GW-5x family
//   "GM" (GW-8 with memory extension, "GW-8-512") -> "G8"
//   "H6" (HV-56) -> "H5"   HV-5x family
// The main codes are "R7" (RM-7), "G5" (GW-5x), "G8" (GW-8), "N3" (NQ-3),
// "Z4" (ZB-4) and "H5" (HV-5x); every other code is used as read.
std::string normaliseTypeCode(std::string_view code);

// "Head not complete: \r%s" with the line (its SOH and terminator left out).
sys::LocalText headNotCompleteMessage(std::string_view line);

// ---- channel definition line ------------------------------------------------------

// Fills channel n of `table` (n from position 2; 0 or anything outside 1..16 is
// taken as 1) and returns n. The measurand's name and unit come from the measurand
// table; a measurand 2 channel takes `levelOffset` as its reference level. The
// channel's `shown` flag is cleared.
int parseChannelLine(std::string_view line, double levelOffset, ChannelInfo (&table)[kChannelCount]);

// ---- data lines -----------------------------------------------------------------------

// Time of a data line: the 3-digit number at positions 1-3 (minutes since
// 1 January 00:00 of the block's year). A line too short to hold it has time 0.
std::int64_t dataLineTime(std::string_view line);
inline bool dataLineHasTime(std::string_view line) { return lineContent(line).size() >= 4; }

// Calls f(index, status, raw) for every whole group of four characters from
// position 4, in line order; index is the channel number - 1. Groups whose channel
// is not 1..16 are skipped, and so is a group cut short by the end of the line.
template <class F>
void forEachGroup(std::string_view line, F&& f) {
    std::string_view c = lineContent(line);
    const auto* p = reinterpret_cast<const unsigned char*>(c.data());
    for (std::size_t i = 4; i + 4 <= c.size(); i += 4) {
        int index = compact1(p[i]) - 1;
        if (index < 0 || index >= kChannelCount) continue;
        f(index, compact1(p[i + 1]), compact2(p[i + 2], p[i + 3]));
    }
}

// Decimal places as used for dividing and formatting: above 3 count as 3, below 0 as 0.
constexpr int effectiveDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > 3 ? 3 : decimals);
}
inline constexpr std::array<std::int64_t, 4> kPowerOfTen = {1, 10, 100, 1000};

// The level offset of a header in units of 10^-decimals, for the integer path of
// the value texts. `exact` is false when the offset has more decimals than that.
struct ScaledOffset {
    std::array<std::int64_t, 4> units{};
    std::array<bool, 4> exact{};
};
ScaledOffset scaleOffset(double offset);

// A value text: the number formatted as "%5.0f", "%4.1f", "%3.2f" or "%2.3f" by
// its decimals, then the separator. `scaled` is the value in units of 10^-decimals.
void appendScaledValue(std::string& out, std::int64_t scaled, int decimals, char sep);
void appendScaledValue(std::u16string& out, std::int64_t scaled, int decimals, char sep);
// The same for a value that is not a whole number of units.
void appendValue(std::string& out, double value, int decimals, char sep);
void appendValue(std::u16string& out, double value, int decimals, char sep);

// The value text of one group (table and export): the raw value divided by
// 10^decimals, plus the level offset for measurand 2, then `sep`. Stored
// increments of "Summe" channels are shown as they are.
template <class Str>
void appendGroupValue(Str& out, const ChannelInfo& ch, double levelOffset, const ScaledOffset& scaled,
                      int raw, char sep) {
    int dec = effectiveDecimals(ch.decimals);
    if (ch.measurand != 2) {
        appendScaledValue(out, raw, dec, sep);
    } else if (scaled.exact[dec]) {
        appendScaledValue(out, raw + scaled.units[dec], dec, sep);
    } else {
        appendValue(out, double(raw) / double(kPowerOfTen[dec]) + levelOffset, dec, sep);
    }
}

// ---- date texts -------------------------------------------------------------------------

// "%02u.%02u.%04u %02u:%02u"
void appendTableDate(std::string& out, const CivilTime& t);
void appendTableDate(std::u16string& out, const CivilTime& t);
// "%d.%d.%04d %02d:%02d" (header start and end)
std::string headerDateText(const CivilTime& t);

}  // namespace datahandling
