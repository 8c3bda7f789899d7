#pragma once
// The raw data file format, line by line: line kinds, compact numbers, the
// logger's calendar, header and channel definition lines, value groups of data
// lines and their value texts. Everything here is pure; the per-file reader state
// is in RawDataReader.h, the line assembly in RawLineReader.h.
//
// A line is a byte string as assembled from the file, its terminator included
// (CR, or the STX/ETX/EOT byte that ended it). Positions count from 0.

#include <array>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/StationEntry.h"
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
inline std::string_view lineContent(std::string_view line) {
    if (!line.empty()) {
        char last = line.back();
        if (last == kCr || last == kStx || last == kEtx || last == kEot) line.remove_suffix(1);
    }
    return line;
}

// ---- compact numbers: base 224, digit = character - 32, with bias 224^n/2 - 1 --

constexpr int compact1(unsigned char c) { return int(c) - 143; }
constexpr int compact2(unsigned char c1, unsigned char c0) {
    return (int(c1) - 32) * 224 + (int(c0) - 32) - 25087;
}
constexpr int compact3(unsigned char c2, unsigned char c1, unsigned char c0) {
    return (int(c2) - 32) * 50176 + (int(c1) - 32) * 224 + (int(c0) - 32) - 5619711;
}

// ---- decimal numbers --------------------------------------------------------

// Decimal places as used for dividing and formatting: above 3 count as 3, below 0 as 0.
constexpr int effectiveDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > 3 ? 3 : decimals);
}
inline constexpr std::array<std::int64_t, 10> kPowerOfTen = {1,      10,      100,      1000,      10000,
                                                             100000, 1000000, 10000000, 100000000, 1000000000};

// A decimal fraction exactly as written: mantissa * 10^-decimals. At most 9 digits
// before and 6 after the point are kept.
struct DecimalNumber {
    std::int64_t mantissa = 0;
    int decimals = 0;
    double value() const { return double(mantissa) / double(kPowerOfTen[static_cast<std::size_t>(decimals)]); }
};
DecimalNumber parseDecimal(std::string_view text);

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
    DecimalNumber levelOffset;   // added to the values of measurand 2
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
int parseChannelLine(std::string_view line, float levelOffset, core::ChannelInfo (&table)[core::kChannelCount]);

// The same in two steps, for readers that meet the same lines again and again:
// what the line says (channel number and the fields it fills), then that written
// into the channel table.
struct ChannelDefinition {
    int number = 1;
    core::ChannelInfo fields{};  // measurand, names, unit, sensor code, value kind, decimals, range
};
ChannelDefinition readChannelDefinition(std::string_view line);
int applyChannelDefinition(const ChannelDefinition& d, float levelOffset,
                           core::ChannelInfo (&table)[core::kChannelCount]);

// ---- data lines -----------------------------------------------------------------------

// Time of a data line: the 3-digit number at positions 1-3 (minutes since
// 1 January 00:00 of the block's year). A line too short to hold it has time 0.
inline bool dataLineHasTime(std::string_view line) { return lineContent(line).size() >= 4; }
inline std::int64_t dataLineTime(std::string_view line) {
    if (!dataLineHasTime(line)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    return compact3(p[1], p[2], p[3]);
}

// Calls f(index, status, raw) for every whole group of four characters from
// position 4, in line order; index is the channel number - 1. Groups whose channel
// is not 1..16 are skipped, and so is a group cut short by the end of the line.
template <class F>
void forEachGroup(std::string_view line, F&& f) {
    std::string_view c = lineContent(line);
    const auto* p = reinterpret_cast<const unsigned char*>(c.data());
    for (std::size_t i = 4; i + 4 <= c.size(); i += 4) {
        int index = compact1(p[i]) - 1;
        if (index < 0 || index >= core::kChannelCount) continue;
        f(index, compact1(p[i + 1]), compact2(p[i + 2], p[i + 3]));
    }
}

// How the values of one channel become text (table and export): the raw value in
// units of 10^-decimals, plus the level offset for measurand 2. The offset is
// added in exact decimal arithmetic; where it has more decimals than the channel
// the sum is rounded half away from zero.
struct ValueFormat {
    int decimals = 0;             // 0..3
    bool addOffset = false;
    std::int64_t offset = 0;      // in units of 10^-decimals / divisor
    std::int64_t divisor = 1;     // > 1 when the offset is finer than the channel
    bool operator==(const ValueFormat&) const = default;
};
ValueFormat valueFormat(const core::ChannelInfo& ch, const DecimalNumber& levelOffset);

template <std::int64_t D>
std::int64_t roundedQuotient(std::int64_t total) {
    std::int64_t q = total / D, r = total % D;
    if (2 * (r < 0 ? -r : r) >= D) q += total < 0 ? -1 : 1;
    return q;
}

[[gnu::always_inline]] inline std::int64_t scaledValue(const ValueFormat& f, int raw) {
    if (!f.addOffset) return raw;
    const std::int64_t total = raw * f.divisor + f.offset;
    switch (f.divisor) {  // constant divisors: no division instruction
        case 1: return total;
        case 10: return roundedQuotient<10>(total);
        case 100: return roundedQuotient<100>(total);
        case 1000: return roundedQuotient<1000>(total);
        case 10000: return roundedQuotient<10000>(total);
        case 100000: return roundedQuotient<100000>(total);
        default: return roundedQuotient<1000000>(total);
    }
}

// Longest value text: sign, 19 digits, point, separator.
inline constexpr std::size_t kMaxValueText = 24;

// A value text: the number formatted as "%5.0f", "%4.1f", "%3.2f" or "%2.3f" by its
// decimals (0..3), then the separator. `scaled` is the value in units of
// 10^-decimals. Writes at p (room for kMaxValueText) and returns the end. Inline
// and without division loops: the export writes millions of them.
char* writeLargeScaledValue(char* p, std::int64_t scaled, int decimals, char sep);

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* writeDigitPair(char* p, std::uint32_t v) {
    p[0] = kDigitPairs[2 * v];
    p[1] = kDigitPairs[2 * v + 1];
    return p + 2;
}

// Decimals already in 0..3. The digits are built right-aligned behind blanks in a
// small buffer and copied out with one fixed-size copy (p needs kMaxValueText room).
[[gnu::always_inline]] inline char* writeValueText(char* p, std::int64_t scaled, int decimals, char sep) {
    if (scaled <= -1000000000 || scaled >= 1000000000) [[unlikely]]
        return writeLargeScaledValue(p, scaled, decimals, sep);
    constexpr int kWidth[4] = {5, 4, 3, 2};
    char buf[40];  // digits end at 24; the fixed-size copy may read 16 bytes from 8 on
    std::memcpy(buf + 8, "                ", 16);
    char* const end = buf + 24;
    char* q = end;
    const bool negative = scaled < 0;
    std::uint32_t whole = static_cast<std::uint32_t>(negative ? -scaled : scaled);
    switch (decimals) {
        case 1:
            *--q = static_cast<char>('0' + whole % 10);
            whole /= 10;
            *--q = '.';
            break;
        case 2:
            q -= 2;
            writeDigitPair(q, whole % 100);
            whole /= 100;
            *--q = '.';
            break;
        case 3:
            q -= 2;
            writeDigitPair(q, whole % 100);
            *--q = static_cast<char>('0' + (whole / 100) % 10);
            whole /= 1000;
            *--q = '.';
            break;
        default:
            break;
    }
    while (whole >= 100) {
        q -= 2;
        writeDigitPair(q, whole % 100);
        whole /= 100;
    }
    if (whole >= 10) {
        q -= 2;
        writeDigitPair(q, whole);
    } else {
        *--q = static_cast<char>('0' + whole);
    }
    if (negative) *--q = '-';
    if (end - q < kWidth[decimals]) q = end - kWidth[decimals];
    std::memcpy(p, q, 16);
    p += end - q;
    *p++ = sep;
    return p;
}

inline char* writeScaledValue(char* p, std::int64_t scaled, int decimals, char sep) {
    return writeValueText(p, scaled, effectiveDecimals(decimals), sep);
}

template <class Str>
void appendScaledValue(Str& out, std::int64_t scaled, int decimals, char sep) {
    char buf[kMaxValueText];
    char* end = writeScaledValue(buf, scaled, decimals, sep);
    out.append(buf, end);
}

// ---- date texts -------------------------------------------------------------------------

// "%02u.%02u.%04u %02u:%02u" (16 characters for years 0..9999); returns the end.
char* writeTableDate(char* p, const CivilTime& t);
template <class Str>
void appendTableDate(Str& out, const CivilTime& t) {
    char buf[40];
    char* end = writeTableDate(buf, t);
    out.append(buf, end);
}
// "%d.%d.%04d %02d:%02d" (header start and end)
std::string headerDateText(const CivilTime& t);

}  // namespace datahandling
