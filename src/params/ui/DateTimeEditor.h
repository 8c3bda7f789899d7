#pragma once
// Date and time editor "Datum + Zeit" (request code 12 both ways, no record):
// the frame "Rechner" shows the handheld's date and time, refreshed every
// second, and "Sommerzeit" (checked at opening when daylight saving time is in
// force; a zone without it is met with a hint to set the zone); the frame
// "Logger" shows the logger's date and time as the session received them.
// "Zum Logger" sets the logger's clock from the handheld's, moved back to
// standard time when "Sommerzeit" is checked. Under the logger's time stands
// how far its clock was off when the time arrived ("Abweichung: +12 s").

#include "params/ui/RecordEditor.h"
#include "platform/sys/Clock.h"

namespace params {

inline constexpr int kDateTimeEditorId = 207;

class DateTimeEditor : public RecordEditor {
public:
    static constexpr int kHostDate = 1301, kHostTime = 1302;
    static constexpr int kSummerTime = 1035;
    static constexpr int kLoggerDate = kCtlLoggerDate;  // 1023
    static constexpr int kLoggerTime = kCtlLoggerTime;  // 1100
    static constexpr int kDeviation = 1303;             // "Abweichung: +12 s"
    static constexpr int kClockTimer = 10009;           // the handheld's clock, every 1000 ms

    DateTimeEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                   const sys::Clock& clock = sys::systemClock());

    void onInit() override;
    void onUser(int code, const ui::Payload& payload) override;

protected:
    void ownTimer(int id) override;

private:
    void showClock();
    const sys::Clock& clock_;
};

}  // namespace params
