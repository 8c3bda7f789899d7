#include "params/ui/ChannelEditor.h"

#include <cstring>

#include "params/protocol/WireFormat.h"
#include "params/ui/EditorSamples.h"
#include "params/ui/ScalingEditor.h"
#include "params/ui/SetValueDialog.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

using C = ChannelEditor;

constexpr std::uint32_t kOffsetAt = offsetof(ChannelRecord, scaling) + offsetof(ScalingRecord, offset);

constexpr EditorField kRm7Fields[] = {
    textField(C::kName, PARAM_FIELD(ChannelRecord, channelName), u"Kanalname"),
    flagField(C::kActive, offsetof(ChannelRecord, active)),
    choiceField(C::kMeasurand, offsetof(ChannelRecord, measurand)),
    unsignedField(C::kVariant, offsetof(ChannelRecord, variant), u"Variante", 9),
    choiceField(C::kDecimals, offsetof(ChannelRecord, decimals)),
    choiceField(C::kInterval, offsetof(ChannelRecord, interval)),
    choiceField(C::kMeasureType, offsetof(ChannelRecord, measureType)),
    choiceField(C::kSecond, offsetof(ChannelRecord, alarmInterval)),
    choiceField(C::kCalculation, offsetof(ChannelRecord, calculation)),
    realField(C::kHysteresis, offsetof(ChannelRecord, hysteresis), u"Hysterese"),
    textField(C::kSensor, PARAM_FIELD(ChannelRecord, sensorName), u"Sensorbezeichnung"),
    choiceField(C::kSerialPort, offsetof(ChannelRecord, serialPort)),
};

constexpr EditorField kGw5Fields[] = {
    textField(C::kName, PARAM_FIELD(ChannelRecord, channelName), u"Kanalname"),
    flagField(C::kActive, offsetof(ChannelRecord, active)),
    choiceField(C::kMeasurand, offsetof(ChannelRecord, measurand)),
    unsignedField(C::kVariant, offsetof(ChannelRecord, variant), u"Variante", 9),
    unsignedField(C::kInputNumber, offsetof(ChannelRecord, input), u"Eingang"),
    choiceField(C::kDecimals, offsetof(ChannelRecord, decimals)),
    choiceField(C::kInterval, offsetof(ChannelRecord, interval)),
    choiceField(C::kMeasureType, offsetof(ChannelRecord, measureType)),
    realField(C::kHysteresis, offsetof(ChannelRecord, hysteresis), u"Hysterese"),
    textField(C::kSensor, PARAM_FIELD(ChannelRecord, sensorName), u"Sensorbezeichnung"),
};

constexpr EditorField kHv5Fields[] = {
    textField(C::kName, PARAM_FIELD(ChannelRecord, channelName), u"Kanalname"),
    flagField(C::kActive, offsetof(ChannelRecord, active)),
    unsignedField(C::kVariant, offsetof(ChannelRecord, variant), u"Variante", 9),
    choiceField(C::kDecimals, offsetof(ChannelRecord, decimals)),
    choiceField(C::kInterval, offsetof(ChannelRecord, interval)),
    realField(C::kOffset, kOffsetAt, u"Offset"),
    textField(C::kSensor, PARAM_FIELD(ChannelRecord, sensorName), u"Sensorbezeichnung"),
};

constexpr EditorField kGw8Fields[] = {
    textField(C::kName, PARAM_FIELD(Gw8ChannelRecord, channelName), u"Kanalname"),
    flagField(C::kActive, offsetof(Gw8ChannelRecord, active)),
    unsignedField(C::kVariant, offsetof(Gw8ChannelRecord, variant), u"Variante", 9),
    choiceField(C::kDecimals, offsetof(Gw8ChannelRecord, decimals)),
    choiceField(C::kInterval, offsetof(Gw8ChannelRecord, interval)),
    realField(C::kOffset, offsetof(Gw8ChannelRecord, offset), u"Offset"),
};

// Both channel records keep the measurand at 0 and the decimals at 84.
static_assert(offsetof(ChannelRecord, measurand) == offsetof(Gw8ChannelRecord, measurand));
static_assert(offsetof(ChannelRecord, decimals) == offsetof(Gw8ChannelRecord, decimals));

struct ModelRow {
    int resourceId;
    std::span<const EditorField> fields;
};

ModelRow rowOf(Model m) {
    switch (m) {
        case Model::GW5x: return {kChannelEditorGw5Id, kGw5Fields};
        case Model::HV5x: return {kChannelEditorHv5Id, kHv5Fields};
        case Model::GW8: return {kChannelEditorGw8Id, kGw8Fields};
        case Model::RM7: break;
    }
    return {kChannelEditorRm7Id, kRm7Fields};
}

std::uint32_t word(const std::byte* slot, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, slot + offset, sizeof v);
    return v;
}

void addAll(ui::Dialog& d, int id, std::span<const std::u16string_view> items) {
    for (std::u16string_view item : items) d.addItem(id, item);
}

}  // namespace

ChannelEditor::ChannelEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(rowOf(params.model()).resourceId,
                   EditorSpec{Kind::Channel, u"Messkanal", rowOf(params.model()).fields, true}, params, state,
                   session) {}

std::uint32_t ChannelEditor::decimals(const std::byte* slot) const {
    return word(slot, offsetof(ChannelRecord, decimals));
}
std::uint32_t ChannelEditor::measurand(const std::byte* slot) const {
    return word(slot, offsetof(ChannelRecord, measurand));
}

void ChannelEditor::onInit() {
    state_.reloadAfterSubdialog = 0;
    RecordEditor::onInit();
}

void ChannelEditor::fillLists() {
    const Model m = params_.model();
    addAll(*this, kDecimals, kDecimalsList);
    addAll(*this, kInterval, intervalList(m));
    if (m != Model::RM7 && m != Model::GW5x) return;
    for (const std::u16string& entry : measurandEntries()) addItem(kMeasurand, entry);
    if (m == Model::GW5x) {
        addAll(*this, kMeasureType, kGw5MeasureTypeList);
        addAll(*this, kSecond, kDelayList);
        return;
    }
    addAll(*this, kMeasureType, kMeasureTypeList);
    addAll(*this, kSecond, kAlarmIntervalList);
    addAll(*this, kSerialPort, kSerialPortList);
    const LoggerParams& b = params_.block();
    addItem(kCalculation, u"keine");
    for (std::uint32_t i = 0; i < limitCount(b.calculationCount, kCalculationCapacity); ++i)
        addItem(kCalculation, u"B" + formatU32(i + 1) + u": " + sys::readField(b.calculations[i].calculationName));
    inputs_ = inputList(b);
    for (const InputEntry& e : inputs_) addItem(kInput, e.text);
}

void ChannelEditor::showOwn(std::byte* slot) {
    shown_.clear();
    const Model m = params_.model();
    const std::uint32_t dec = decimals(slot);
    const std::u16string unit = unitOf(measurand(slot));
    if (m == Model::HV5x || m == Model::GW8) {
        setText(kMeasurandText, measurandWithUnit(measurand(slot)));
        setText(kOffsetUnit, u"[ " + unit + u" ]");
        if (m == Model::GW8) {
            const auto* c = reinterpret_cast<const Gw8ChannelRecord*>(slot);
            shown_.show(*this, kOffset, slot, offsetof(Gw8ChannelRecord, offset), dec);
            setText(kRange, rangeText(c->rangeLow, c->rangeHigh, dec, unit));
        } else {
            const auto* c = reinterpret_cast<const ChannelRecord*>(slot);
            shown_.show(*this, kOffset, slot, kOffsetAt, dec);
            setText(kRange, rangeText(c->scaling.valueLow, c->scaling.valueHigh, dec, unit));
            setText(kInputNumber, formatU32(c->input));
        }
        return;
    }

    auto* c = reinterpret_cast<ChannelRecord*>(slot);
    const HysteresisRow row = hysteresisRow(m, c->measureType, c->measurand);
    if (row.cleared) c->hysteresis = 0;
    for (int id : {kHysteresis, kHysteresisLabel, kHysteresisUnit})
        if (has(id)) show(id, row.shown);
    setText(kHysteresisLabel, row.label);
    setText(kHysteresisUnit, row.unit);
    shown_.show(*this, kHysteresis, slot, offsetof(ChannelRecord, hysteresis), dec);

    if (m == Model::GW5x) {
        const DelayView v = delayView(c->alarmInterval);
        select(kSecond, static_cast<int>(v.position));
        shownDelay_ = static_cast<int>(v.position);
        show(kDelaySeconds, v.position == 1);
        showTyped(kDelaySeconds, v.position == 1 ? formatU32(v.seconds) : u"");
        show(kAlways, v.alwaysShown);
        setCheck(kAlways, c->calculation != 0);
        return;
    }
    inputChosen_ = false;
    select(kInput, static_cast<int>(inputPosition(inputs_, c->input)));
    setText(kInputCode, formatU32(c->input));
    show(kMin, c->serialPort != 0);
    setCheck(kMin, c->minFlag != 0);
}

bool ChannelEditor::checkOwn() {
    if (params_.model() != Model::GW5x || selection(kSecond) != 1 || untouched(kDelaySeconds)) return true;
    if (auto why = checkTyped(unsignedField(kDelaySeconds, 0, u"Messverz."), text(kDelaySeconds))) {
        message(*why, u"Eingabe");
        setFocus(kDelaySeconds);
        return false;
    }
    return true;
}

void ChannelEditor::storeOwn(std::byte* slot) {
    shown_.keepUntouched(*this, slot);
    const Model m = params_.model();
    if (m != Model::RM7 && m != Model::GW5x) return;
    auto* c = reinterpret_cast<ChannelRecord*>(slot);
    if (m == Model::GW5x) {
        const int position = selection(kSecond);
        if (position < 0) return;
        // Delay and "immer" as shown: the words stay as the logger holds them
        // (a delay above 50 seconds, "immer" beside another delay).
        if (position == shownDelay_ && untouched(kDelaySeconds) && checked(kAlways) == (c->calculation != 0)) return;
        c->alarmInterval = delayWord(static_cast<std::size_t>(position),
                                     parseTypedUnsigned(text(kDelaySeconds)).value_or(0));
        c->calculation = c->alarmInterval == kDelayWaitMin && checked(kAlways) ? 1 : 0;
        return;
    }
    // A code the list does not know shows as "keiner"; it is kept unless an
    // entry is chosen ("keiner" too).
    const int chosen = selection(kInput);
    if (chosen >= 0 && inputChosen_) c->input = inputs_[static_cast<std::size_t>(chosen)].code;
    c->minFlag = storedMinFlag(c->serialPort, checked(kMin));
}

void ChannelEditor::measurandChosen() {
    std::byte* s = slot();
    const int chosen = selection(kMeasurand);
    if (!s || chosen < 0) return;
    auto* c = reinterpret_cast<ChannelRecord*>(s);
    c->measurand = static_cast<std::uint32_t>(chosen);
    if (params_.model() == Model::RM7) {
        for (const Message& m : applyVariantRule(params_.block(), state_.recordIndex)) message(m.text, m.caption);
        setText(kVariant, formatU32(c->variant));
    }
    setText(kHysteresisUnit, hysteresisRow(params_.model(), c->measureType, c->measurand).unit);
}

void ChannelEditor::storeAndShow() {
    if (store()) showRecord();
}

void ChannelEditor::ownCommand(int id, ui::Notify notify) {
    if (notify == ui::Notify::SelChange) {
        if (id == kInput) inputChosen_ = true;
        if (id == kMeasurand) measurandChosen();
        else if (id == kMeasureType || id == kCalculation || id == kSerialPort || id == kSecond) storeAndShow();
        return;
    }
    if (notify != ui::Notify::Clicked) return;
    if (id == kScaling) openScaling();
    else if (id == kSetValue) openSetValue();
}

void ChannelEditor::openScaling() {
    if (gw8() || params_.model() == Model::HV5x || !slot() || !store()) return;
    state_.reloadAfterSubdialog = 0;
    ScalingEditor sub(params_, state_, session_);
    runModal(sub);
    if (sub.hasUnsentChanges()) markUnsent();
    afterSubdialog();
}

void ChannelEditor::openSetValue() {
    if (!slot() || !store()) return;
    state_.reloadAfterSubdialog = 0;
    SetValueDialog sub(params_, state_, session_);
    runModal(sub);
    afterSubdialog();
}

void ChannelEditor::afterSubdialog() {
    if (state_.reloadAfterSubdialog == 1 && session_) {
        // The logger took a new set value: what it holds for the channel now.
        state_.reloadAfterSubdialog = 0;
        setCheck(kCurrent, ui::Check::Unchecked);
        fromLogger();
        return;
    }
    showRecord();
}

}  // namespace params

// ---- Previews for `stavrix --render 221|222|223|224`.
namespace {
using params::ChannelEditor;
using params::Model;
const ui::Preview kRm7{params::kChannelEditorRm7Id, [] { return params::sampleEditor<ChannelEditor>(Model::RM7); }};
const ui::Preview kGw5{params::kChannelEditorGw5Id, [] { return params::sampleEditor<ChannelEditor>(Model::GW5x); }};
const ui::Preview kHv5{params::kChannelEditorHv5Id, [] { return params::sampleEditor<ChannelEditor>(Model::HV5x); }};
const ui::Preview kGw8{params::kChannelEditorGw8Id, [] { return params::sampleEditor<ChannelEditor>(Model::GW8); }};
}  // namespace
