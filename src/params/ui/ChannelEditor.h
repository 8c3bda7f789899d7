#pragma once
// Measuring-channel editor "Messkanal" (request code 4), one template per
// model: RM-7 221, GW-5x 222, HV-5x 223, GW-8 224 (ids of ours). The fields
// are rows of a table per model; what is particular to the editor is code
// beside it: the measurand list with the variant rule (RM-7), the input list
// and its codes (RM-7), the hysteresis row by measure type, "Min" only with a
// serial port, the GW-5x delay word with "immer", and the range and offset
// lines of HV-5x and GW-8. "Messwerte" (RM-7, GW-5x) and "Momentanwerte" open
// their sub-dialogs over the channel shown; when the logger confirmed a new set
// value meanwhile, the channel is read again.

#include <vector>

#include "params/ui/ChannelRules.h"
#include "params/ui/RecordEditor.h"
#include "params/ui/ShownReals.h"

namespace params {

inline constexpr int kChannelEditorRm7Id = 221;
inline constexpr int kChannelEditorGw5Id = 222;
inline constexpr int kChannelEditorHv5Id = 223;
inline constexpr int kChannelEditorGw8Id = 224;

class ChannelEditor : public RecordEditor {
public:
    static constexpr int kName = 1401, kActive = 1402, kMeasurand = 1403, kVariant = 1404, kInput = 1405,
                         kInputCode = 1406, kDecimals = 1407, kInterval = 1408, kMeasureType = 1409,
                         kSecond = 1410,  // RM-7: alarm interval; GW-5x: delay ("Verz.")
                         kDelaySeconds = 1411, kAlways = 1412, kCalculation = 1413, kHysteresis = 1414,
                         kHysteresisUnit = 1415, kSensor = 1416, kSerialPort = 1417, kMin = 1418,
                         kOffset = 1419, kOffsetUnit = 1420, kRange = 1421, kMeasurandText = 1423,
                         kInputNumber = 1425, kScaling = 1430, kSetValue = 1431;
    static constexpr int kHysteresisLabel = kHysteresis + kLabelOffset;

    ChannelEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

    void onInit() override;

    // The sub-dialogs run modally over the editor; a test answers them with a
    // handler for their resource ids.
    void openScaling();
    void openSetValue();

protected:
    void fillLists() override;
    void showOwn(std::byte* slot) override;
    bool checkOwn() override;
    void storeOwn(std::byte* slot) override;
    void ownCommand(int id, ui::Notify notify) override;

private:
    bool gw8() const { return params_.model() == Model::GW8; }
    std::uint32_t decimals(const std::byte* slot) const;
    std::uint32_t measurand(const std::byte* slot) const;
    void measurandChosen();
    void storeAndShow();
    void afterSubdialog();

    ShownReals shown_;
    std::vector<InputEntry> inputs_;
    int shownDelay_ = -1;       // GW-5x: the delay list's position shown
    bool inputChosen_ = false;  // an entry of the input list was chosen since the record was shown
};

}  // namespace params
