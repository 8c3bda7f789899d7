#include "datahandling/RawDataFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "datahandling/MeasurandTable.h"
#include "params/protocol/Charset.h"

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

// A decimal fraction ("412.35", " -0.5"); anything unreadable is 0.
double readDecimal(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '+') ++i;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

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

template <class Str>
void appendTwoDigits(Str& out, unsigned v) {
    out.push_back(static_cast<typename Str::value_type>('0' + (v / 10) % 10));
    out.push_back(static_cast<typename Str::value_type>('0' + v % 10));
}

template <class Str>
void appendUnsigned(Str& out, unsigned v, int minDigits) {
    char tmp[16];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < minDigits) tmp[n++] = '0';
    while (n > 0) out.push_back(static_cast<typename Str::value_type>(tmp[--n]));
}

template <class Str>
void appendTableDateT(Str& out, const CivilTime& t) {
    appendTwoDigits(out, unsigned(t.day));
    out.push_back('.');
    appendTwoDigits(out, unsigned(t.month));
    out.push_back('.');
    if (t.year >= 0) {
        appendUnsigned(out, unsigned(t.year), 4);
    } else {
        out.push_back('-');
        appendUnsigned(out, unsigned(-t.year), 1);
    }
    out.push_back(' ');
    appendTwoDigits(out, unsigned(t.hour));
    out.push_back(':');
    appendTwoDigits(out, unsigned(t.minute));
}

constexpr int kValueWidth[4] = {5, 4, 3, 2};

template <class Str>
void appendScaledValueT(Str& out, std::int64_t scaled, int decimals, char sep) {
    decimals = effectiveDecimals(decimals);
    char tmp[32];
    char* end = tmp + sizeof tmp;
    char* s = end;
    bool negative = scaled < 0;
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t p = static_cast<std::uint64_t>(kPowerOfTen[decimals]);
    std::uint64_t whole = a / p, frac = a % p;
    for (int i = 0; i < decimals; ++i) {
        *--s = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    if (decimals > 0) *--s = '.';
    do {
        *--s = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) *--s = '-';
    for (long pad = kValueWidth[decimals] - (end - s); pad > 0; --pad) out.push_back(' ');
    out.append(s, end);
    out.push_back(static_cast<typename Str::value_type>(sep));
}

template <class Str>
void appendValueT(Str& out, double value, int decimals, char sep) {
    decimals = effectiveDecimals(decimals);
    char tmp[352];
    int n = std::snprintf(tmp, sizeof tmp, "%*.*f", kValueWidth[decimals], decimals, value);
    if (n < 0) n = 0;
    if (n >= int(sizeof tmp)) n = int(sizeof tmp) - 1;
    out.append(tmp, tmp + n);
    out.push_back(static_cast<typename Str::value_type>(sep));
}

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

std::string_view lineContent(std::string_view line) {
    if (!line.empty()) {
        char last = line.back();
        if (last == kCr || last == kStx || last == kEtx || last == kEot) line.remove_suffix(1);
    }
    return line;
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
    h.owner = params::loggerBytesToLocal(std::string(f[0]));
    h.number = params::loggerBytesToLocal(std::string(f[1]));
    h.levelOffset = readDecimal(f[2]);
    h.stationName = params::loggerBytesToLocal(std::string(f[5]));
    out = std::move(h);
    return true;
}

sys::LocalText headNotCompleteMessage(std::string_view line) {
    std::string_view c = lineContent(line);
    if (!c.empty() && c[0] == kSoh) c.remove_prefix(1);
    return u"Head not complete: \r" + params::loggerBytesToLocal(std::string(c));
}

int parseChannelLine(std::string_view line, double levelOffset, ChannelInfo (&table)[kChannelCount]) {
    std::string_view c = lineContent(line);
    auto f = splitTabs<9>(c);
    int n = readInt(fieldsFrom(f[0], 2));
    if (n < 1 || n > kChannelCount) n = 1;
    ChannelInfo& ch = table[n - 1];
    ch.measurand = readInt(f[2]);
    sys::writeField(ch.measurandName, measurandName(ch.measurand));
    sys::writeField(ch.unit, measurandUnit(ch.measurand));
    if (ch.measurand == 2) ch.referenceLevel = static_cast<float>(levelOffset);
    ch.sensorCode = readInt(f[3]);
    ch.valueKind = readInt(f[4]);
    ch.decimals = readInt(f[5]);
    ch.rangeLow = static_cast<float>(readDecimal(f[6]));
    ch.rangeHigh = static_cast<float>(readDecimal(f[7]));
    sys::writeField(ch.channelName, params::loggerBytesToLocal(std::string(f[8])));
    ch.shown = 0;
    return n;
}

std::int64_t dataLineTime(std::string_view line) {
    if (!dataLineHasTime(line)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    return compact3(p[1], p[2], p[3]);
}

ScaledOffset scaleOffset(double offset) {
    ScaledOffset s;
    for (int d = 0; d < 4; ++d) {
        double v = offset * double(kPowerOfTen[d]);
        if (!(std::fabs(v) < 1e15)) continue;
        double r = std::nearbyint(v);
        s.units[d] = static_cast<std::int64_t>(r);
        s.exact[d] = std::fabs(v - r) < 1e-6;
    }
    return s;
}

void appendScaledValue(std::string& out, std::int64_t scaled, int decimals, char sep) {
    appendScaledValueT(out, scaled, decimals, sep);
}
void appendScaledValue(std::u16string& out, std::int64_t scaled, int decimals, char sep) {
    appendScaledValueT(out, scaled, decimals, sep);
}
void appendValue(std::string& out, double value, int decimals, char sep) {
    appendValueT(out, value, decimals, sep);
}
void appendValue(std::u16string& out, double value, int decimals, char sep) {
    appendValueT(out, value, decimals, sep);
}

void appendTableDate(std::string& out, const CivilTime& t) { appendTableDateT(out, t); }
void appendTableDate(std::u16string& out, const CivilTime& t) { appendTableDateT(out, t); }

std::string headerDateText(const CivilTime& t) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%d.%d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
    return std::string(buf, n > 0 ? std::size_t(n) : 0);
}

}  // namespace datahandling
