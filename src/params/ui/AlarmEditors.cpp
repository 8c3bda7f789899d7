#include "params/ui/AlarmEditors.h"

#include "params/ui/AlarmRules.h"
#include "params/ui/EditorSamples.h"

namespace params {
namespace {

void addAll(ui::Dialog& d, int id, std::span<const std::u16string_view> items) {
    for (std::u16string_view item : items) d.addItem(id, item);
}
void addAll(ui::Dialog& d, int id, const std::vector<std::u16string>& items) {
    for (const std::u16string& item : items) d.addItem(id, item);
}

// Selects a 1-based number's line (none for 0 or a number beyond the list).
void selectNumber(ui::Dialog& d, int id, std::uint32_t number) {
    d.select(id, number >= 1 && number <= static_cast<std::uint32_t>(d.itemCount(id)) ? static_cast<int>(number - 1)
                                                                                      : -1);
}

// ---- Limit values ----

using L = LimitEditor;
constexpr EditorField kLimitFields[] = {
    textField(L::kName, PARAM_FIELD(LimitRecord, limitName), u"Grenzwertname"),
    flagField(L::kActive, offsetof(LimitRecord, active)),
    flagField(L::kAlarmInterval, offsetof(LimitRecord, alarmIntervalOn)),
    choiceField(L::kOperation, offsetof(LimitRecord, operation)),
    choiceField(L::kReference, offsetof(LimitRecord, reference)),
    realField(L::kLimit, offsetof(LimitRecord, limit), u"Grenzwert"),
    realField(L::kReset, offsetof(LimitRecord, resetValue), u"Reset"),
    unsignedField(L::kDamping, offsetof(LimitRecord, damping), u"D\u00E4mpfung"),
    unsignedField(L::kResetDamping, offsetof(LimitRecord, resetDamping), u"D\u00E4mpfung (Reset)"),
    choiceField(L::kAlarm, offsetof(LimitRecord, alarmChannel)),
    choiceField(L::kOutput, offsetof(LimitRecord, digitalOutput)),
    unsignedField(L::kSeconds, offsetof(LimitRecord, outputSeconds), u"Ausgang f\u00FCr (sec)"),
    choiceField(L::kTimer, offsetof(LimitRecord, timer)),
    unsignedField(L::kPulses, offsetof(LimitRecord, pulses), u"Impulse"),
};

int listControl(OperandList list) {
    switch (list) {
        case OperandList::Channels: return L::kOperandChannel;
        case OperandList::Limits: return L::kOperandLimit;
        case OperandList::EventInputs: return L::kOperandEvent;
        case OperandList::None: break;
    }
    return 0;
}

// ---- Alarm channels, event inputs, digital outputs ----

using A = AlarmEditor;
constexpr EditorField kAlarmFields[] = {
    textField(A::kName, PARAM_FIELD(AlarmRecord, alarmName), u"Alarmbezeichnung"),
    flagField(A::kActive, offsetof(AlarmRecord, active)),
    textField(A::kPhone, PARAM_FIELD(AlarmRecord, phoneNumber), u"Telefonnummer"),
    choiceField(A::kReportAs, offsetof(AlarmRecord, reportAs)),
    // "Meldetext (max 50 )": 50 characters, one less than the field would hold.
    textField(A::kMessage, offsetof(AlarmRecord, messageText), 51, u"Meldetext"),
    choiceField(A::kRepeat, offsetof(AlarmRecord, repeat)),
    choiceField(A::kFallback, offsetof(AlarmRecord, fallbackChannel)),
    clockTimeField(A::kLockFrom, offsetof(AlarmRecord, lockFrom), u"Alarmsperre von"),
    clockTimeField(A::kLockUntil, offsetof(AlarmRecord, lockUntil), u"Alarmsperre bis"),
};

using E = EventInputEditor;
constexpr EditorField kEventFields[] = {
    textField(E::kName, PARAM_FIELD(EventInputRecord, inputName), u"Eingangsbez."),
    flagField(E::kActive, offsetof(EventInputRecord, active)),
    unsignedField(E::kDamping, offsetof(EventInputRecord, damping), u"D\u00E4mpfung"),
    unsignedField(E::kResetAfter, offsetof(EventInputRecord, resetAfter), u"Reset nach"),
    choiceField(E::kAlarm, offsetof(EventInputRecord, alarmChannel)),
    choiceField(E::kOutput, offsetof(EventInputRecord, digitalOutput)),
    flagField(E::kRecording, offsetof(EventInputRecord, alarmRecording)),
    flagField(E::kFlushing, offsetof(EventInputRecord, flushing)),
};

using O = DigitalOutputEditor;
constexpr EditorField kOutputFields[] = {
    textField(O::kName, PARAM_FIELD(DigitalOutputRecord, outputName), u"Ausgangsbez."),
    flagField(O::kInvert, offsetof(DigitalOutputRecord, invertLogic)),
    clockTimeField(O::kLockFrom, offsetof(DigitalOutputRecord, lockFrom), u"Alarmsperre von"),
    clockTimeField(O::kLockUntil, offsetof(DigitalOutputRecord, lockUntil), u"Alarmsperre bis"),
};

}  // namespace

// ---- LimitEditor ----

LimitEditor::LimitEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kLimitEditorId, EditorSpec{Kind::Limit, u"Grenzwert", kLimitFields, true}, params, state,
                   session) {}

int LimitEditor::operandControl() const {
    const std::uint32_t count = recordCount();
    if (count == 0) return 0;
    const std::uint32_t i = state_.recordIndex < count ? state_.recordIndex : count - 1;
    return listControl(operandList(params_.block().limits[i].operation));
}

void LimitEditor::fillLists() {
    const Model m = params_.model();
    const LoggerParams& b = params_.block();
    addAll(*this, kOperation, operationList(m));
    addAll(*this, kReference, referenceList(m));
    addAll(*this, kChannelA, channelList(b));
    addAll(*this, kOperandChannel, channelList(b));
    addAll(*this, kOperandLimit, limitList(b));
    addAll(*this, kOperandEvent, eventInputList(b));
    addAll(*this, kAlarm, alarmList(b));
    addAll(*this, kOutput, outputList(b, m));
    addAll(*this, kTimer, timerList(b, m));
}

void LimitEditor::showOwn(std::byte* slot) {
    const auto* l = reinterpret_cast<const LimitRecord*>(slot);
    selectNumber(*this, kChannelA, l->channelA);
    const int shown = listControl(operandList(l->operation));
    for (int id : {kOperandChannel, kOperandLimit, kOperandEvent}) {
        show(id, id == shown);
        if (id == shown) selectNumber(*this, id, l->operandB);
        else select(id, -1);  // a hidden list keeps no choice for a later operation
    }
}

void LimitEditor::storeOwn(std::byte* slot) {
    auto* l = reinterpret_cast<LimitRecord*>(slot);
    if (const int a = selection(kChannelA); a >= 0) l->channelA = static_cast<std::uint32_t>(a + 1);
    const int list = listControl(operandList(l->operation));
    if (list == 0) {
        // "Messwert A" has no second operand; an operation this editor does not
        // know keeps the one the logger holds.
        if (l->operation == 0) l->operandB = 0;
        return;
    }
    // The operation's list is the one shown; a number it cannot show (beyond
    // the records in use) stays as it is until another line is chosen.
    const bool listWasShown = visible(list);
    const int chosen = selection(list);
    if (chosen >= 0) l->operandB = storedOperand(l->operation, static_cast<std::size_t>(chosen));
    else if (!listWasShown) l->operandB = 0;  // another operation: its operand is still to be chosen
}

void LimitEditor::ownCommand(int id, ui::Notify notify) {
    if (notify == ui::Notify::SelChange && (id == kOperation || id == kReference) && store()) showRecord();
}

// ---- AlarmEditor ----

AlarmEditor::AlarmEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kAlarmEditorId, EditorSpec{Kind::Alarm, u"Alarmkanal", kAlarmFields, true}, params, state,
                   session) {}

void AlarmEditor::fillLists() {
    addAll(*this, kReportAs, std::span<const std::u16string_view>(kReportAsList));
    addAll(*this, kRepeat, std::span<const std::u16string_view>(kRepeatList));
    addAll(*this, kFallback, alarmList(params_.block()));
}

// ---- EventInputEditor ----

EventInputEditor::EventInputEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kEventInputEditorId, EditorSpec{Kind::EventInput, u"Ereignis", kEventFields, true}, params,
                   state, session) {}

void EventInputEditor::fillLists() {
    addAll(*this, kAlarm, alarmList(params_.block()));
    addAll(*this, kOutput, outputList(params_.block()));
}

// ---- DigitalOutputEditor ----

DigitalOutputEditor::DigitalOutputEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kDigitalOutputEditorId, EditorSpec{Kind::DigitalOutput, u"Digital-Ausg.", kOutputFields, true},
                   params, state, session) {}

}  // namespace params

// ---- Previews for `stavrix --render 227|228|229|230 [--model NAME]`.
namespace {
using namespace params;
const ui::Preview kLimit{kLimitEditorId, [] { return sampleEditor<LimitEditor>(Model::RM7, 1); }};
const ui::Preview kAlarm{kAlarmEditorId, [] { return sampleEditor<AlarmEditor>(Model::RM7); }};
const ui::Preview kEvent{kEventInputEditorId, [] { return sampleEditor<EventInputEditor>(Model::RM7); }};
const ui::Preview kOutput{kDigitalOutputEditorId, [] { return sampleEditor<DigitalOutputEditor>(Model::RM7); }};
}  // namespace
