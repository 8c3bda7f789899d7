#include "params/ui/DateTimeEditor.h"

#include "params/protocol/LoggerClock.h"
#include "params/protocol/ParamTime.h"
#include "params/ui/EditorPreview.h"
#include "platform/sys/LocalText.h"

namespace params {

DateTimeEditor::DateTimeEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                               const sys::Clock& clock)
    : RecordEditor(kDateTimeEditorId, EditorSpec{Kind::DateTime, {}, {}}, params, state, session), clock_(clock) {}

void DateTimeEditor::onInit() {
    RecordEditor::onInit();
    const sys::TimeZone zone = clock_.timeZone();
    setCheck(kSummerTime, zone.state == sys::ZoneState::Daylight);
    showClock();
    setTimer(kClockTimer, 1000);
    if (zone.state == sys::ZoneState::Unknown) message(u"Sie sollten die Zeitzone noch richtig einstellen!", u"Info");
}

void DateTimeEditor::onUser(int code, const ui::Payload& payload) {
    RecordEditor::onUser(code, payload);
    if (code != comm::LINK_PARAM_LINE || !payload.text.starts_with(u"ADaz/Z/")) return;
    // Compared at once: the logger's time is the time of its answer.
    const auto logger = parseLoggerClock(text(kLoggerDate), text(kLoggerTime));
    setText(kDeviation, logger ? u"Abweichung: " + deviationText(clockDeviation(*logger, clock_, checked(kSummerTime)))
                               : u"Abweichung: ?");
}

void DateTimeEditor::showClock() {
    const sys::SystemTime now = clock_.localTime();
    setText(kHostDate, sys::fromBytes(formatDate(now)));
    setText(kHostTime, sys::fromBytes(formatTime(now)));
}

void DateTimeEditor::ownTimer(int id) {
    if (id == kClockTimer) showClock();
}

}  // namespace params

// ---- Preview for `stavrix --render 207 [--model NAME]`.
namespace {
const ui::Preview kPreview{params::kDateTimeEditorId, [] {
    static sys::FixedClock clock{sys::SystemTime{2007, 5, 2, 16, 9, 41, 27, 0},
                                 sys::TimeZone{0, 0, -60, sys::ZoneState::Daylight}};
    params::ParamSessionState& state = params::previewState();
    auto ed = std::make_unique<params::DateTimeEditor>(params::previewParams(params::previewModel()), state, nullptr,
                                                       clock);
    return std::unique_ptr<ui::Dialog>(std::move(ed));
}};
}  // namespace
