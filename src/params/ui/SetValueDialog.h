#pragma once
// "Momentanwerte" (226, an id of ours; request code 400 both ways): the
// current value of the channel the channel editor shows, read from the logger,
// and a new value sent to it. For a level above sea ("Pegel müM") the logger
// takes metres relative to the station's horizon, negative downwards: a typed
// level v goes as v - horizon, a typed dip ("Abstich eingeben") as -v, and the
// line under the field previews the other of the two. GW-8 takes the value as
// typed, without the dip box.

#include "params/protocol/ModelParams.h"
#include "params/protocol/ParamSession.h"
#include "platform/ui/Dialog.h"

namespace params {

inline constexpr int kSetValueDialogId = 226;

class SetValueDialog : public ui::Dialog {
public:
    static constexpr int kTitle = kCtlTitle, kMeasurand = 1601, kChannelName = 1602, kOffset = 1603,
                         kOffsetUnit = 1604, kNewValue = 1605, kNewValueLabel = 1705, kDip = 1606,
                         kPreview = 1607, kMeasured = 1608, kRange = 1609, kFromLogger = kCmdFromLogger,
                         kToLogger = 14, kQuit = 2, kCurrent = kCtlCurrent, kProgress = kCtlProgress;

    // `session` may be null (a picture): then the logger buttons do nothing.
    SetValueDialog(ModelParams& params, ParamSessionState& state, ParamSession* session);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;
    void onClose() override { onCommand(kQuit, ui::Notify::Clicked); }

private:
    struct Channel {
        std::uint32_t measurand = 0, decimals = 0;
        float offset = 0, low = 0, high = 0;
        std::u16string name;
    };
    Channel channel() const;
    bool dipConversion() const;  // a level above sea, and not GW-8
    double horizon() const;
    void preview();
    void send();
    void start();

    ModelParams& params_;
    ParamSessionState& state_;
    ParamSession* session_;
};

}  // namespace params
