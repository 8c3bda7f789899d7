#include "datahandling/RawDataFormat.h"

#include <cstdio>
#include <cstring>

#include "core/Charset.h"
#include "datahandling/MeasurandTable.h"

namespace datahandling {
namespace {

// Four years always hold exactly one leap year under the logger's rule.
constexpr std::int64_t kFourYearMinutes = 3 * std::int64_t(kYearMinutes) + kLeapYearMinutes;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer as the C library's atoi reads it: leading blanks, an optional
// sign, digits up to the first non-digit. Saturates instead of overflowing.
std::int64_t readInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        if (v < 999999999) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

int readInt(std::string_view s) { return static_cast<int>(readInteger(s)); }

std::string_view fieldsFrom(std::string_view s, std::size_t pos) {
    return pos < s.size() ? s.substr(pos) : std::string_view();
}

// Splits at TABs; the last of `n` fields takes the rest of the text.
template <std::size_t N>
std::array<std::string_view, N> splitTabs(std::string_view s) {
    std::array<std::string_view, N> f{};
    for (std::size_t k = 0; k < N; ++k) {
        if (k + 1 == N) {
            f[k] = s;
            break;
        }
        std::size_t tab = s.find('\t');
        f[k] = s.substr(0, tab);
        if (tab == std::string_view::npos) break;
        s.remove_prefix(tab + 1);
    }
    return f;
}

char* writeTwoDigits(char* p, unsigned v) { return writeDigitPair(p, v % 100); }

}  // namespace

LineKind classifyLine(std::string_view line) {
    if (line.empty()) return LineKind::Other;
    switch (line[0]) {
        case 'D':
        case 'd':
        case 'o':
            return LineKind::Data;
        case 'Q':
            return LineKind::ChannelDefinition;
        case kSoh:
            return LineKind::Header;
        case kEtx:
            return LineKind::Etx;
        case kStx:
            return LineKind::Stx;
        default:
            return LineKind::Other;
    }
}

CivilTime minuteToDate(std::int64_t minute, int year) {
    std::int64_t cycles = floorDiv(minute, kFourYearMinutes);
    minute -= cycles * kFourYearMinutes;
    std::int64_t y = year + 4 * cycles;
    while (minute >= yearMinutes(int(y % 4))) {
        minute -= yearMinutes(int(y % 4));
        ++y;
    }
    const auto& starts = monthStarts(int(y % 4));
    int month = 11;
    while (month > 0 && minute < starts[month]) --month;
    std::int64_t rest = minute - starts[month];
    CivilTime t;
    t.year = static_cast<int>(y);
    t.month = month + 1;
    t.day = static_cast<int>(rest / kMinutesPerDay) + 1;
    rest %= kMinutesPerDay;
    t.hour = static_cast<int>(rest / 60);
    t.minute = static_cast<int>(rest % 60);
    return t;
}

std::int64_t minutesBetweenYears(int from, int to) {
    // Leap years in [from, to) are the multiples of 4 there.
    auto leapsBefore = [](std::int64_t y) { return floorDiv(y + 3, 4); };
    std::int64_t years = std::int64_t(to) - from;
    std::int64_t leaps = leapsBefore(to) - leapsBefore(from);
    return years * kYearMinutes + leaps * kMinutesPerDay;
}

std::string normaliseTypeCode(std::string_view code) {
    static constexpr std::pair<std::string_view, std::string_view> kVariants[] = {
        {"G1", "G5"}, {"G2", "G5"}, {"GM", "G8"}, {"H6", "H5"}};
    for (const auto& [variant, main] : kVariants)
        if (code == variant) return std::string(main);
    return std::string(code);
}

bool parseHeader(std::string_view line, RawHeader& out) {
    if (line.size() < kMinHeaderLength) return false;
    std::string_view c = lineContent(line);
    RawHeader h;
    h.typeCode = normaliseTypeCode(c.substr(1, 2));
    h.year = readInt(c.substr(4));
    h.leap = isLoggerLeapYear(h.year);
    h.startMinute = readInteger(c.substr(9));
    h.lengthMinutes = readInteger(c.substr(16));
    h.startText = sys::fromBytes(headerDateText(minuteToDate(h.startMinute, h.year)));
    h.endText = sys::fromBytes(headerDateText(minuteToDate(h.startMinute + h.lengthMinutes, h.year)));
    // The fields begin at position 23; a TAB standing there only separates them.
    std::string_view fields = fieldsFrom(c, 23);
    if (!fields.empty() && fields[0] == '\t') fields.remove_prefix(1);
    auto f = splitTabs<6>(fields);
    h.owner = core::loggerBytesToLocal(std::string(f[0]));
    h.number = core::loggerBytesToLocal(std::string(f[1]));
    h.levelOffset = parseDecimal(f[2]);
    h.stationName = core::loggerBytesToLocal(std::string(f[5]));
    out = std::move(h);
    return true;
}

sys::LocalText headNotCompleteMessage(std::string_view line) {
    std::string_view c = lineContent(line);
    if (!c.empty() && c[0] == kSoh) c.remove_prefix(1);
    return u"Head not complete: \r" + core::loggerBytesToLocal(std::string(c));
}

ChannelDefinition readChannelDefinition(std::string_view line) {
    std::string_view c = lineContent(line);
    auto f = splitTabs<9>(c);
    ChannelDefinition d;
    int n = readInt(fieldsFrom(f[0], 2));
    d.number = n < 1 || n > core::kChannelCount ? 1 : n;
    core::ChannelInfo& ch = d.fields;
    ch.measurand = readInt(f[2]);
    sys::writeField(ch.measurandName, measurandName(ch.measurand));
    sys::writeField(ch.unit, measurandUnit(ch.measurand));
    ch.sensorCode = readInt(f[3]);
    ch.valueKind = readInt(f[4]);
    ch.decimals = readInt(f[5]);
    ch.rangeLow = static_cast<float>(parseDecimal(f[6]).value());
    ch.rangeHigh = static_cast<float>(parseDecimal(f[7]).value());
    sys::writeField(ch.channelName, core::loggerBytesToLocal(std::string(f[8])));
    return d;
}

int applyChannelDefinition(const ChannelDefinition& d, float levelOffset,
                           core::ChannelInfo (&table)[core::kChannelCount]) {
    core::ChannelInfo& ch = table[d.number - 1];
    const core::ChannelInfo& f = d.fields;
    ch.measurand = f.measurand;
    std::memcpy(ch.measurandName, f.measurandName, sizeof ch.measurandName);
    std::memcpy(ch.unit, f.unit, sizeof ch.unit);
    if (ch.measurand == 2) ch.referenceLevel = levelOffset;
    ch.sensorCode = f.sensorCode;
    ch.valueKind = f.valueKind;
    ch.decimals = f.decimals;
    ch.rangeLow = f.rangeLow;
    ch.rangeHigh = f.rangeHigh;
    std::memcpy(ch.channelName, f.channelName, sizeof ch.channelName);
    ch.shown = 0;
    return d.number;
}

int parseChannelLine(std::string_view line, float levelOffset, core::ChannelInfo (&table)[core::kChannelCount]) {
    return applyChannelDefinition(readChannelDefinition(line), levelOffset, table);
}

DecimalNumber parseDecimal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    DecimalNumber d;
    for (int digits = 0; i < s.size() && isDigit(s[i]); ++i)
        if (digits < 9 && (d.mantissa != 0 || s[i] != '0')) {
            d.mantissa = d.mantissa * 10 + (s[i] - '0');
            ++digits;
        }
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]) && d.decimals < 6; ++i) {
            d.mantissa = d.mantissa * 10 + (s[i] - '0');
            ++d.decimals;
        }
    if (negative) d.mantissa = -d.mantissa;
    return d;
}

ValueFormat valueFormat(const core::ChannelInfo& ch, const DecimalNumber& levelOffset) {
    ValueFormat f;
    f.decimals = effectiveDecimals(ch.decimals);
    f.addOffset = ch.measurand == 2;
    if (!f.addOffset) return f;
    if (levelOffset.decimals <= f.decimals) {
        f.offset = levelOffset.mantissa * kPowerOfTen[static_cast<std::size_t>(f.decimals - levelOffset.decimals)];
    } else {
        f.offset = levelOffset.mantissa;
        f.divisor = kPowerOfTen[static_cast<std::size_t>(levelOffset.decimals - f.decimals)];
    }
    return f;
}

char* writeLargeScaledValue(char* p, std::int64_t scaled, int decimals, char sep) {
    constexpr int kWidth[4] = {5, 4, 3, 2};
    decimals = effectiveDecimals(decimals);
    const bool negative = scaled < 0;
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    char tmp[kMaxValueText];
    char* end = tmp + sizeof tmp;
    char* s = end;
    for (int i = 0; i < decimals; ++i) {
        *--s = static_cast<char>('0' + a % 10);
        a /= 10;
    }
    if (decimals > 0) *--s = '.';
    do {
        *--s = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative) *--s = '-';
    for (long pad = kWidth[decimals] - (end - s); pad > 0; --pad) *p++ = ' ';
    while (s != end) *p++ = *s++;
    *p++ = sep;
    return p;
}

char* writeTableDate(char* p, const CivilTime& t) {
    p = writeTwoDigits(p, unsigned(t.day));
    *p++ = '.';
    p = writeTwoDigits(p, unsigned(t.month));
    *p++ = '.';
    if (t.year >= 0 && t.year <= 9999) {
        p = writeTwoDigits(p, unsigned(t.year / 100));
        p = writeTwoDigits(p, unsigned(t.year % 100));
    } else {
        p += std::snprintf(p, 16, "%d", t.year);
    }
    *p++ = ' ';
    p = writeTwoDigits(p, unsigned(t.hour));
    *p++ = ':';
    return writeTwoDigits(p, unsigned(t.minute));
}

std::string headerDateText(const CivilTime& t) {
    // Every block's header has two: written by hand for the usual dates.
    if (t.year >= 0 && t.year <= 9999 && t.day >= 1 && t.day <= 99 && t.month >= 1 && t.month <= 99 &&
        t.hour >= 0 && t.hour <= 99 && t.minute >= 0 && t.minute <= 99) {
        char buf[24];
        char* p = buf;
        auto number = [&p](int v) {
            if (v >= 10) *p++ = static_cast<char>('0' + v / 10);
            *p++ = static_cast<char>('0' + v % 10);
        };
        number(t.day);
        *p++ = '.';
        number(t.month);
        *p++ = '.';
        p = writeTwoDigits(p, unsigned(t.year / 100));
        p = writeTwoDigits(p, unsigned(t.year % 100));
        *p++ = ' ';
        p = writeTwoDigits(p, unsigned(t.hour));
        *p++ = ':';
        p = writeTwoDigits(p, unsigned(t.minute));
        return std::string(buf, p);
    }
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%d.%d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
    return std::string(buf, n > 0 ? std::size_t(n) : 0);
}

}  // namespace datahandling
