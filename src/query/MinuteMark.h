#pragma once
// Logger minute marks: minutes since 1 January 00:00 of the year, the time unit of
// the download commands. February has 29 days in every year divisible by 4 (the
// loggers know no century rule). A mark that falls below 0 after a subtraction
// gets 525600 (365 days) added, in leap years too.
//
// Also the date parsing of the start-time dialog and the download command of each
// query kind, as pure functions.

#include <cstdint>
#include <string>
#include <string_view>

#include "datahandling/RawDataFormat.h"
#include "platform/sys/LocalText.h"

namespace query {

using datahandling::CivilTime;

inline constexpr std::int64_t kMarkWrap = 525600;

// (day of year - 1) * 1440 + hour * 60 + minute. Fields out of their range are
// taken as they come (a day 32 of January is 1 February), month outside 1..12 is
// clamped.
std::int64_t minuteOfYear(const CivilTime& t);

// A mark below 0 gets 525600 added.
constexpr std::int64_t wrapMark(std::int64_t mark) { return mark < 0 ? mark + kMarkWrap : mark; }

// The mark of "now": the local time's mark plus the time zone's standard and
// daylight bias (minutes). A result below 0 wraps as above; one past the end of the
// year continues in the next year's marks.
std::int64_t nowMark(const CivilTime& localTime, int standardBias, int daylightBias);

// ---- start-time dialog (dialog 163) --------------------------------------------

// What the dialog shows on opening, by the value of requestedMark.
struct StartTimePrompt {
    sys::LocalText edit;   // control 1017
    sys::LocalText label;  // control 1018
    bool intervalMode = false;
};
// requestedMark 1: interval mode ("5", "Datenintervall in Sek.:"); 0: one month
// before today ("%u.%u.%u 00:00", the day cut to the length of that month); any
// other: the station's lastDownloadText. The label in date mode is
// "Daten abfragen seit:".
StartTimePrompt startTimePrompt(std::uint32_t requestedMark, const CivilTime& today,
                                std::u16string_view lastDownloadText);

struct StartTime {
    bool textUsed = false;  // more than 5 characters: the text is kept as lastDownloadText
    bool valid = true;      // a real date and time (month 1..12, day of that month, 0..23, 0..59)
    CivilTime date{2002, 1, 1, 0, 0};
    std::int64_t mark = 0;  // minuteOfYear of the date, no time-zone correction
};
// Day, month, year, hour and minute in this order, each ending at ".", ":", a blank
// or the end; missing numbers keep 1.1.2002 00:00. Texts of 5 characters or fewer
// give 1 January 00:00 (mark 0).
StartTime parseStartTime(std::u16string_view text);
// Longest interval of the periodic query the dialog takes, in seconds.
inline constexpr std::uint32_t kMaxIntervalSeconds = 86400;
// Interval mode: the number typed (up to 79 characters read); 0 if none.
std::uint32_t parseInterval(std::u16string_view text);

// ---- download command ------------------------------------------------------------

struct DownloadRequest {
    int queryKind = 0;
    std::int64_t nowMark = 0;
    std::uint32_t lastDownloadMark = 0;  // of the station
    std::uint32_t requestedMark = 0;     // from the start-time dialog (kind 8)
    bool quickQuery = false;             // the quick query dialog, not the station's
};

struct DownloadCommand {
    bool download = false;         // kind 0: no download
    std::string text;              // "Send/TP\r" or "Send/TK/%ld\r"
    std::int64_t spanMark = 0;     // now - span of the kind (kinds outside 1..5: 1440), wrapped
    std::uint32_t lastDownloadMark = 0;  // the station's mark while the download runs
    std::uint32_t requestedMark = 0;     // the quick query keeps the span mark here
};

// Kind 1..5: from now - 2 h, 6 h, 12 h, 24 h, 48 h; 6: "Send/TP\r" (the logger
// knows its last transfer); 7: from the station's last download mark (in the quick
// query 60 minutes earlier when that download is less than an hour ago); 8: from
// the typed start time.
DownloadCommand downloadCommand(const DownloadRequest& r);

// Span of kinds 1..5 in minutes; any other kind: 1440.
std::int64_t querySpanMinutes(int queryKind);

}  // namespace query
