#include "params/ui/SetValueDialog.h"

#include <algorithm>

#include "params/protocol/WireFormat.h"
#include "params/ui/ChannelRules.h"
#include "params/ui/EditorSamples.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/TypedNumber.h"

namespace params {

SetValueDialog::SetValueDialog(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : Dialog(kSetValueDialogId), params_(params), state_(state), session_(session) {}

SetValueDialog::Channel SetValueDialog::channel() const {
    Channel c;
    const std::uint32_t i = state_.recordIndex < kChannelCapacity ? state_.recordIndex : 0;
    if (params_.model() == Model::GW8) {
        const Gw8ChannelRecord& g = params_.gw8().channels[i];
        c = {g.measurand, g.decimals, g.offset, g.rangeLow, g.rangeHigh, sys::readField(g.channelName)};
    } else {
        const ChannelRecord& r = params_.block().channels[i];
        c = {r.measurand, r.decimals, r.scaling.offset, r.scaling.valueLow, r.scaling.valueHigh,
             sys::readField(r.channelName)};
    }
    return c;
}

double SetValueDialog::horizon() const {
    return params_.model() == Model::GW8 ? params_.gw8().horizon : params_.block().horizon;
}

bool SetValueDialog::dipConversion() const {
    return params_.model() != Model::GW8 && channel().measurand == kLevelAboveSea;
}

void SetValueDialog::onInit() {
    SetValue& v = params_.shared().setValue;
    v.pending = v.current = 0;
    const Channel c = channel();
    const std::u16string unit = unitOf(c.measurand);
    const std::uint32_t count = params_.model() == Model::GW8 ? params_.gw8().channelCount
                                                               : params_.block().channelCount;
    setText(kTitle, params_.ownerCode() + u" / " + params_.stationNumber() + u" Messkanal:" +
                        formatU32(state_.recordIndex + 1) + u" von " + formatU32(limitCount(count, kChannelCapacity)));
    setText(kMeasurand, measurandWithUnit(c.measurand));
    setText(kChannelName, c.name);
    setText(kOffset, shownReal(c.offset, c.decimals));
    setText(kOffsetUnit, u"[ " + unit + u" ]");
    setText(kRange, rangeText(c.low, c.high, c.decimals, unit));
    setCheck(kDip, false);
    if (params_.model() == Model::GW8) hide(kDip);
    setText(kNewValueLabel, newValueLabel(false));
    setText(kPreview, u"");
    setCheck(kCurrent, ui::Check::Indeterminate);
    setFocus(kNewValue);
}

void SetValueDialog::preview() {
    if (!dipConversion()) return;
    const bool dip = checked(kDip);
    setText(kNewValueLabel, newValueLabel(dip));
    const auto typed = sys::parseTypedDecimal(text(kNewValue));
    setText(kPreview, typed ? dipPreview(dip, *typed, horizon()) : u"");
}

void SetValueDialog::start() {
    setCheck(kCurrent, ui::Check::Unchecked);
    state_.transferScope = 1;
    session_->start(*this);
}

void SetValueDialog::send() {
    std::u16string typed = text(kNewValue);
    while (!typed.empty() && typed.back() == u' ') typed.pop_back();
    const auto v = sys::parseTypedDecimal(typed);
    if (!v) {  // nothing is sent that the user did not type as a number
        message(std::u16string(newValueLabel(checked(kDip))) + u" " + std::u16string(sys::kNotANumberText),
                u"Eingabe");
        setFocus(kNewValue);
        return;
    }
    if (params_.model() == Model::GW8) {
        // The logger takes a value outside the channel's range without a word.
        const Channel c = channel();
        const double low = std::min(c.low, c.high), high = std::max(c.low, c.high);
        if (low < high && (*v < low || *v > high) &&
            message(u"Der neue Wert " + withDecimals(*v, 3) + u" liegt au\u00DFerhalb des Messbereichs " +
                        rangeText(c.low, c.high, c.decimals, unitOf(c.measurand)) + u".\r\nTrotzdem senden?",
                    u"Momentanwerte", ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
            setFocus(kNewValue);
            return;
        }
    }
    params_.shared().setValue.pending =
        static_cast<float>(dipConversion() ? pendingSetValue(kLevelAboveSea, checked(kDip), *v, horizon()) : *v);
    if (!session_) return;
    state_.writeRequest = 400;
    state_.readRequest = 0;
    start();
}

void SetValueDialog::onCommand(int id, ui::Notify notify) {
    if (notify == ui::Notify::SetFocus || notify == ui::Notify::KillFocus) {
        if (id == kNewValue) {
            showInputPanel(notify == ui::Notify::SetFocus);
            if (notify == ui::Notify::KillFocus) preview();
        }
        return;
    }
    if (notify != ui::Notify::Clicked) return;
    if (state_.transferring() || (session_ && session_->busy())) return;
    switch (id) {
        case kDip: preview(); return;
        case kFromLogger:
            if (!session_) return;
            state_.readRequest = 400;
            state_.writeRequest = 0;
            start();
            return;
        case kToLogger: send(); return;
        case kQuit:
            showInputPanel(false);
            end(0);
            return;
        default: return;
    }
}

void SetValueDialog::onUser(int code, const ui::Payload& payload) {
    if (!session_) return;
    session_->notify(*this, code, payload);
    if (code != comm::LINK_PARAM_LINE || payload.text.empty()) return;
    // The logger's value after a query, and the value it took after a confirmed send.
    const bool answer = payload.text.starts_with(u"ASet/M/");
    const bool taken = payload.text.starts_with(u"PSet/M/") && state_.reloadAfterSubdialog == 1;
    if (answer || taken) {
        const Channel c = channel();
        const SetValue& v = params_.shared().setValue;
        const double value = answer ? v.current : v.pending;
        const double shown = params_.model() == Model::GW8 ? value : shownSetValue(c.measurand, value, horizon());
        setText(kMeasured, shownReal(static_cast<float>(shown), c.decimals));
    } else if (payload.text != u"ok") {  // the logger's word after a line it took changes nothing shown
        setText(kMeasured, u"?");
    }
}

void SetValueDialog::onTimer(int id) {
    if (session_) session_->timer(*this, id);
}

}  // namespace params

// ---- Preview for `stavrix --render 226`.
namespace {
const ui::Preview kPreview{params::kSetValueDialogId, [] {
    params::ParamSessionState& state = params::previewState();
    state.recordIndex = 0;
    return std::make_unique<params::SetValueDialog>(params::sampleParams(params::previewModel()), state, nullptr);
}};
}  // namespace
