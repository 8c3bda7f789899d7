#include "params/ui/ScalingEditor.h"

#include "params/ui/ChannelRules.h"
#include "params/ui/EditorSamples.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

using S = ScalingEditor;

// The slot is the channel's ScalingRecord.
constexpr EditorField kFields[] = {
    realField(S::kSignalLow, offsetof(ScalingRecord, signalLow), u"Signalwert unterer"),
    realField(S::kSignalHigh, offsetof(ScalingRecord, signalHigh), u"Signalwert oberer"),
    realField(S::kValueLow, offsetof(ScalingRecord, valueLow), u"Messwert unterer"),
    realField(S::kValueHigh, offsetof(ScalingRecord, valueHigh), u"Messwert oberer"),
    realField(S::kOffset, offsetof(ScalingRecord, offset), u"Offset"),
};

}  // namespace

ScalingEditor::ScalingEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kScalingEditorId, EditorSpec{Kind::Scaling, u"Messkanal", kFields}, params, state, session) {}

void ScalingEditor::onInit() {
    RecordEditor::onInit();
    setFocus(kSignalLow);
    showInputPanel(true);
}

void ScalingEditor::showOwn(std::byte* slot) {
    shown_.clear();
    if (params_.model() == Model::GW8) return;
    const ChannelRecord& c = params_.block().channels[state_.recordIndex];
    const std::u16string unit = u"[ " + unitOf(c.measurand) + u" ]";
    setText(kMeasurand, measurandWithUnit(c.measurand));
    setText(kChannelName, sys::readField(c.channelName));
    setText(kSignalUnit, c.measurand == kPulseMeasurand ? u"Imp." : u"mA");
    setText(kValueUnit, unit);
    setText(kOffsetUnit, unit);
    for (auto [id, at] : {std::pair{kValueLow, offsetof(ScalingRecord, valueLow)},
                          std::pair{kValueHigh, offsetof(ScalingRecord, valueHigh)},
                          std::pair{kOffset, offsetof(ScalingRecord, offset)}})
        shown_.show(*this, id, slot, static_cast<std::uint32_t>(at), c.decimals);
}

void ScalingEditor::storeOwn(std::byte* slot) { shown_.keepUntouched(*this, slot); }

}  // namespace params

// ---- Preview for `stavrix --render 225`.
namespace {
const ui::Preview kPreview{params::kScalingEditorId, [] {
    return params::sampleEditor<params::ScalingEditor>(params::Model::RM7);
}};
}  // namespace
