#pragma once
// Logger record editor "Logger" (request code 1, one record): the station's
// name, horizon, telephone number and info, and the counts that decide how
// many records of each kind the logger keeps. RM-7 shows 13 fields, GW-5x and
// HV-5x 11 (HV-5x keeps "Stationsinfo" hidden), GW-8 4. A count above its
// group's capacity is refused naming the largest allowed.

#include <span>

#include "params/ui/RecordEditor.h"

namespace params {

inline constexpr int kLoggerEditorRm7Id = 201;   // 13 fields
inline constexpr int kLoggerEditorGw5Id = 202;   // 11 fields (GW-5x, HV-5x)
inline constexpr int kLoggerEditorGw8Id = 203;   // 4 fields

class LoggerRecordEditor : public RecordEditor {
public:
    // Control ids of the fields (the labels carry the id + 100).
    static constexpr int kStationName = 1201, kHorizon = 1202, kPhone = 1203, kStationInfo = 1204,
                         kPasswords = 1205, kChannels = 1206, kLimits = 1207, kAlarms = 1208,
                         kEventInputs = 1209, kTimers = 1210, kCalculations = 1211, kMomUpdate = 1212,
                         kInputs = 1213;

    LoggerRecordEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

    static int resourceFor(Model model);
    static std::span<const EditorField> fieldsFor(Model model);
};

}  // namespace params
