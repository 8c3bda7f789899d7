#pragma once
// "Messwerte" (225, an id of ours; request code 5): the measuring parameters of
// the channel the channel editor shows: the signal range ("Imp." for pulses,
// else "mA"), the value range and the offset with the channel's decimals.
// Opened over the channel editor, without paging; the focus starts on the
// lower signal value with the input panel shown.

#include "params/ui/RecordEditor.h"
#include "params/ui/ShownReals.h"

namespace params {

inline constexpr int kScalingEditorId = 225;

class ScalingEditor : public RecordEditor {
public:
    static constexpr int kSignalLow = 1501, kSignalHigh = 1502, kValueLow = 1503, kValueHigh = 1504,
                         kOffset = 1505, kMeasurand = 1506, kChannelName = 1507, kSignalUnit = 1508,
                         kValueUnit = 1509, kOffsetUnit = 1510;

    ScalingEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

    void onInit() override;

protected:
    void showOwn(std::byte* slot) override;
    void storeOwn(std::byte* slot) override;

private:
    ShownReals shown_;
};

}  // namespace params
