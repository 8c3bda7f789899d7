#include "params/ui/TimerEditor.h"

#include "params/protocol/WireFormat.h"
#include "params/ui/EditorPreview.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

using T = TimerEditor;

#define TIMER_FIELDS(NAME)                                                               \
    textField(T::kName, PARAM_FIELD(TimerRecord, timerName), NAME),                      \
    flagField(T::kActive, offsetof(TimerRecord, active)),                                \
    choiceField(T::kRepetition, offsetof(TimerRecord, repetition)),                      \
    shiftField(T::kShift, offsetof(TimerRecord, shift), u"Verschiebung"),                \
    twoDigitField(T::kDuration, offsetof(TimerRecord, duration), u"Dauer")

constexpr EditorField kTimerFields[] = {
    TIMER_FIELDS(u"Timer-Bezeichnung"),
    choiceField(T::kAlarm, offsetof(TimerRecord, alarmChannel)),
    choiceField(T::kOutput, offsetof(TimerRecord, digitalOutput)),
};
constexpr EditorField kTimeWindowFields[] = {TIMER_FIELDS(u"Zeitfenstername")};
#undef TIMER_FIELDS

constexpr std::u16string_view kRepetitions[] = {
    u"keine", u"1 min", u"2 min", u"3 min", u"4 min", u"5 min", u"10 min", u"15 min", u"30 min",
    u"1 h",   u"2 h",   u"3 h",   u"4 h",   u"6 h",   u"8 h",    u"12 h",   u"24 h"};

EditorSpec specFor(Model model) {
    if (model == Model::RM7) return EditorSpec{Kind::Timer, u"Timer", kTimerFields};
    return EditorSpec{Kind::Timer, u"Zeitfenster", kTimeWindowFields};
}

}  // namespace

TimerEditor::TimerEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(params.model() == Model::RM7 ? kTimerEditorId : kTimeWindowEditorId, specFor(params.model()),
                   params, state, session) {}

void TimerEditor::fillLists() {
    for (std::u16string_view r : kRepetitions) addItem(kRepetition, r);
    if (!has(kAlarm) || params_.model() == Model::GW8) return;
    const LoggerParams& b = params_.block();
    addItem(kAlarm, u"keiner");
    for (u32 i = 0; i < limitCount(b.alarmCount, kAlarmCapacity); ++i)
        addItem(kAlarm, u"A" + formatU32(i + 1) + u":" + sys::readField(b.alarms[i].alarmName));
    addItem(kOutput, u"keiner");
    for (u32 i = 0; i < kDigitalOutputCount; ++i)
        addItem(kOutput, u"O" + formatU32(i + 1) + u":" + sys::readField(b.digitalOutputs[i].outputName));
}

}  // namespace params

// ---- Previews for `stavrix --render 205|206 [--model NAME]`.
namespace {
const ui::Preview kTimer{params::kTimerEditorId,
                         [] { return params::previewEditor<params::TimerEditor>(params::Model::RM7); }};
const ui::Preview kWindow{params::kTimeWindowEditorId,
                          [] { return params::previewEditor<params::TimerEditor>(params::Model::GW5x); }};
}  // namespace
