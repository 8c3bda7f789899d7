#pragma once
// Timer editor (RM-7, "Timer") and time-window editor (GW-5x, HV-5x,
// "Zeitfenster"), request code 9: the name, "Ein / Aus", "Wiederholung:",
// "Verschiebung:" as hh:mm (stored as hours*100+minutes), "Dauer:" in
// minutes; the RM-7 timer also names its alarm channel and digital output.
// Paging leaves "Aktuell" as it is.

#include <span>

#include "params/ui/RecordEditor.h"

namespace params {

inline constexpr int kTimerEditorId = 205;       // RM-7
inline constexpr int kTimeWindowEditorId = 206;  // GW-5x, HV-5x

class TimerEditor : public RecordEditor {
public:
    static constexpr int kName = 1201, kActive = 1202, kRepetition = 1203, kShift = 1204, kDuration = 1205,
                         kAlarm = 1206, kOutput = 1207;

    TimerEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

protected:
    void fillLists() override;
};

}  // namespace params
