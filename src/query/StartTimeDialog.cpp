#include "query/StartTimeDialog.h"

#include <memory>

#include "platform/ui/Preview.h"
#include "query/MinuteMark.h"

namespace query {

StartTimeDialog::StartTimeDialog(std::uint32_t& requestedMark, std::uint32_t& markYear,
                                 core::StationEntry& station, const sys::Clock& clock)
    : Dialog(163), requestedMark_(requestedMark), markYear_(markYear), station_(station), clock_(clock) {}

void StartTimeDialog::onInit() {
    const sys::SystemTime now = clock_.localTime();
    const CivilTime today{now.year, now.month, now.day, now.hour, now.minute};
    StartTimePrompt p = startTimePrompt(requestedMark_, today, sys::readField(station_.lastDownloadText));
    intervalMode_ = p.intervalMode;
    setText(kText, p.edit);
    setText(kLabel, p.label);
    setFocus(kText);
}

void StartTimeDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == 2) {
        end(2);
        return;
    }
    if (id != 1) return;
    if (!takeStartTime(text(kText), intervalMode_, requestedMark_, markYear_, station_)) {
        message(intervalMode_ ? sys::LocalText(kIntervalRefused)
                              : sys::LocalText(u"Bitte ein g\u00FCltiges Datum eingeben, z.B. 5.3.2008 14:30!"));
        setFocus(kText);
        return;
    }
    end(1);
}

bool takeStartTime(std::u16string_view typed, bool intervalMode, std::uint32_t& requestedMark,
                   std::uint32_t& markYear, core::StationEntry& station) {
    if (intervalMode) {
        // Digits only: a typed text that is no number must not ask the logger for 0 s.
        std::size_t digits = 0;
        for (char16_t c : typed) {
            if (c >= u'0' && c <= u'9') ++digits;
            else if (c != u' ') return false;
        }
        const std::uint32_t seconds = parseInterval(typed);
        if (digits == 0 || seconds < 1 || seconds > kMaxIntervalSeconds) return false;
        requestedMark = seconds;
        return true;
    }
    const StartTime t = parseStartTime(typed);
    if (!t.valid) return false;
    if (t.textUsed) sys::writeField(station.lastDownloadText, typed);
    requestedMark = static_cast<std::uint32_t>(t.mark);
    markYear = static_cast<std::uint32_t>(t.date.year);
    return true;
}

}  // namespace query

// ---- Preview for `stavrix --render 163`: asking for the start of a download.
namespace {
const ui::Preview kPreview{163, [] {
    static std::uint32_t mark = 0, year = 0;
    static core::StationEntry station{};
    return std::make_unique<query::StartTimeDialog>(mark, year, station);
}};
}  // namespace
