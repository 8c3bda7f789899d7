#pragma once
// Start time (dialog 163) "Datenabfrage": the time a download starts from, or
// the interval in seconds of the periodic query when requestedMark is 1. OK
// writes requestedMark (and in date mode markYear and, for a text of more than
// five characters, the station's lastDownloadText); "Cancel" changes nothing.

#include <cstdint>
#include <string_view>

#include "core/StationEntry.h"
#include "query/MinuteMark.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Dialog.h"

namespace query {

// What OK takes from the typed text: in interval mode the interval in seconds
// into requestedMark; else the date's minute mark and year (and a text of more
// than five characters as the station's lastDownloadText). False, changing
// nothing, for a date that does not exist or an interval that is no number of
// 1 to kMaxIntervalSeconds.
inline constexpr std::u16string_view kIntervalRefused =
    u"Bitte ein Datenintervall von 1 bis 86400 Sekunden eingeben!";
bool takeStartTime(std::u16string_view typed, bool intervalMode, std::uint32_t& requestedMark,
                   std::uint32_t& markYear, core::StationEntry& station);

class StartTimeDialog : public ui::Dialog {
public:
    static constexpr int kText = 1017;
    static constexpr int kLabel = 1018;

    StartTimeDialog(std::uint32_t& requestedMark, std::uint32_t& markYear, core::StationEntry& station,
                    const sys::Clock& clock = sys::systemClock());

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    std::uint32_t& requestedMark_;
    std::uint32_t& markYear_;
    core::StationEntry& station_;
    const sys::Clock& clock_;
    bool intervalMode_ = false;
};

}  // namespace query
