#include "query/MinuteMark.h"

#include <algorithm>
#include <cstdio>

namespace query {
namespace {

using datahandling::kMinutesPerDay;
using datahandling::monthStarts;
using datahandling::yearMinutes;

int daysInMonth(int year, int month) {
    const auto& starts = monthStarts(year);
    std::int32_t end = month < 12 ? starts[static_cast<std::size_t>(month)] : yearMinutes(year);
    return (end - starts[static_cast<std::size_t>(month - 1)]) / kMinutesPerDay;
}

bool isSeparator(char16_t c) { return c == u'.' || c == u':' || c == u' '; }

// Reads a number at `i` (digits only) and moves past its separator. Returns -1
// where the text holds no number.
std::int64_t readField(std::u16string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == u' ') ++i;
    std::int64_t v = -1;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        v = std::min<std::int64_t>((v < 0 ? 0 : v) * 10 + (s[i] - u'0'), 999999);
    while (i < s.size() && !isSeparator(s[i])) ++i;
    if (i < s.size()) ++i;
    return v;
}

}  // namespace

std::int64_t minuteOfYear(const CivilTime& t) {
    int month = std::clamp(t.month, 1, 12);
    return monthStarts(t.year)[static_cast<std::size_t>(month - 1)] + std::int64_t(t.day - 1) * kMinutesPerDay +
           std::int64_t(t.hour) * 60 + t.minute;
}

std::int64_t nowMark(const CivilTime& localTime, int standardBias, int daylightBias) {
    std::int64_t mark = minuteOfYear(localTime) + standardBias + daylightBias;
    if (mark >= yearMinutes(localTime.year)) mark -= yearMinutes(localTime.year);
    return wrapMark(mark);
}

StartTimePrompt startTimePrompt(std::uint32_t requestedMark, const CivilTime& today,
                                std::u16string_view lastDownloadText) {
    StartTimePrompt p;
    if (requestedMark == 1) {
        p.intervalMode = true;
        p.edit = u"5";
        p.label = u"Datenintervall in Sek.:";
        return p;
    }
    p.label = u"Daten abfragen seit:";
    if (requestedMark != 0) {
        p.edit = lastDownloadText;
        return p;
    }
    int year = today.year, month = today.month - 1;
    if (month < 1) {
        month = 12;
        --year;
    }
    int day = std::min(today.day, daysInMonth(year, month));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u.%u.%u 00:00", unsigned(day), unsigned(month), unsigned(year));
    p.edit = sys::fromBytes(buf);
    return p;
}

StartTime parseStartTime(std::u16string_view text) {
    StartTime st;
    if (text.size() <= 5) return st;
    st.textUsed = true;
    std::size_t i = 0;
    int* fields[] = {&st.date.day, &st.date.month, &st.date.year, &st.date.hour, &st.date.minute};
    for (int* f : fields) {
        std::int64_t v = readField(text, i);
        if (v >= 0) *f = static_cast<int>(v);
    }
    if (st.date.year < 100) st.date.year += 2000;  // "5.3.08" is 2008
    const CivilTime& d = st.date;
    st.valid = d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month) &&
               d.hour <= 23 && d.minute <= 59;
    st.mark = minuteOfYear(d);
    return st;
}

std::uint32_t parseInterval(std::u16string_view text) {
    text = text.substr(0, 79);
    std::size_t i = 0;
    std::int64_t v = readField(text, i);
    return v < 0 ? 0 : static_cast<std::uint32_t>(v);
}

std::int64_t querySpanMinutes(int queryKind) {
    switch (queryKind) {
        case 1: return 120;
        case 2: return 360;
        case 3: return 720;
        case 5: return 2880;
        default: return 1440;
    }
}

DownloadCommand downloadCommand(const DownloadRequest& r) {
    DownloadCommand c;
    c.lastDownloadMark = r.lastDownloadMark;
    c.requestedMark = r.requestedMark;
    c.spanMark = wrapMark(r.nowMark - querySpanMinutes(r.queryKind));
    if (r.queryKind <= 0) return c;
    c.download = true;
    auto tk = [](std::int64_t mark) { return "Send/TK/" + std::to_string(mark) + "\r"; };
    switch (r.queryKind) {
        case 6:
            c.text = "Send/TP\r";
            break;
        case 7: {
            std::uint32_t from = r.lastDownloadMark;
            if (r.quickQuery && std::int64_t(from) + 60 > r.nowMark && from > 60) from -= 60;
            c.text = tk(from);
            c.lastDownloadMark = from;
            break;
        }
        case 8:
            c.text = tk(r.requestedMark);
            c.lastDownloadMark = r.requestedMark;
            break;
        default:
            c.text = tk(c.spanMark);
            c.lastDownloadMark = static_cast<std::uint32_t>(c.spanMark);
            if (r.quickQuery) c.requestedMark = static_cast<std::uint32_t>(c.spanMark);
            break;
    }
    return c;
}

}  // namespace query
