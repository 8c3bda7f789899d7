#include "params/ui/LoggerRecordEditor.h"

#include "params/ui/EditorPreview.h"

namespace params {
namespace {

using L = LoggerRecordEditor;
using G = Gw8Params;

#define AT(field) offsetof(LoggerParams, field)

constexpr EditorField kRm7Fields[] = {
    textField(L::kStationName, PARAM_FIELD(LoggerParams, stationName), u"Stationsname"),
    realField(L::kHorizon, AT(horizon), u"Horizont"),
    unsignedField(L::kPasswords, AT(passwordCount), u"Passw\u00F6rter", kPasswordCapacity),
    unsignedField(L::kChannels, AT(channelCount), u"Messkan\u00E4le", kChannelCapacity),
    unsignedField(L::kLimits, AT(limitCount), u"Grenzwerte", kLimitCapacity),
    unsignedField(L::kAlarms, AT(alarmCount), u"Alarmkan\u00E4le", kAlarmCapacity),
    unsignedField(L::kEventInputs, AT(eventInputCount), u"Ereignis-Eing\u00E4nge", kEventInputCapacity),
    unsignedField(L::kTimers, AT(timerCount), u"Timer", kTimerCapacity),
    unsignedField(L::kCalculations, AT(calculationCount), u"Berechnungen", kCalculationCapacity),
    textField(L::kPhone, PARAM_FIELD(LoggerParams, phoneNumber), u"Telefonnummer"),
    textField(L::kStationInfo, PARAM_FIELD(LoggerParams, stationInfo), u"Stationsinfo"),
    unsignedField(L::kMomUpdate, AT(momUpdate), u"Mom-Update"),
    unsignedField(L::kInputs, AT(inputCount), u"Messeing\u00E4nge"),
};

// GW-5x and HV-5x use the event-input count for the number of values averaged.
#define GW5_FIELDS(INFO_HIDDEN)                                                                              \
    textField(L::kStationName, PARAM_FIELD(LoggerParams, stationName), u"Stationsname"),                      \
    realField(L::kHorizon, AT(horizon), u"Horizont"),                                                         \
    unsignedField(L::kPasswords, AT(passwordCount), u"Passw\u00F6rter", kPasswordCapacity),                   \
    unsignedField(L::kChannels, AT(channelCount), u"Messkan\u00E4le", kChannelCapacity),                      \
    unsignedField(L::kLimits, AT(limitCount), u"Grenzwerte", kLimitCapacity),                                 \
    unsignedField(L::kAlarms, AT(alarmCount), u"Alarmkan\u00E4le", kAlarmCapacity),                           \
    unsignedField(L::kTimers, AT(timerCount), u"Zeitfenster", kTimerCapacity),                                \
    unsignedField(L::kEventInputs, AT(eventInputCount), u"Anzahl Werte f\u00FCr Mittelwert"),                 \
    textField(L::kPhone, PARAM_FIELD(LoggerParams, phoneNumber), u"Telefonnummer"),                           \
    textField(L::kStationInfo, PARAM_FIELD(LoggerParams, stationInfo), u"Stationsinfo", INFO_HIDDEN),         \
    unsignedField(L::kInputs, AT(inputCount), u"Messeing\u00E4nge")

constexpr EditorField kGw5Fields[] = {GW5_FIELDS(false)};
constexpr EditorField kHv5Fields[] = {GW5_FIELDS(true)};  // "Stationsinfo" kept, not shown
#undef GW5_FIELDS
#undef AT

constexpr EditorField kGw8Fields[] = {
    textField(L::kStationName, PARAM_FIELD(G, stationName), u"Stationsname"),
    realField(L::kHorizon, offsetof(G, horizon), u"Horizont"),
    unsignedField(L::kPasswords, offsetof(G, passwordCount), u"Anzahl Passw\u00F6rter", kPasswordCapacity),
    unsignedField(L::kChannels, offsetof(G, channelCount), u"Anzahl Messkan\u00E4le", kChannelCapacity),
};

}  // namespace

int LoggerRecordEditor::resourceFor(Model model) {
    switch (model) {
        case Model::RM7: return kLoggerEditorRm7Id;
        case Model::GW8: return kLoggerEditorGw8Id;
        case Model::GW5x:
        case Model::HV5x: break;
    }
    return kLoggerEditorGw5Id;
}

std::span<const EditorField> LoggerRecordEditor::fieldsFor(Model model) {
    switch (model) {
        case Model::RM7: return kRm7Fields;
        case Model::GW8: return kGw8Fields;
        case Model::GW5x: return kGw5Fields;
        case Model::HV5x: break;
    }
    return kHv5Fields;
}

LoggerRecordEditor::LoggerRecordEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(resourceFor(params.model()), EditorSpec{Kind::Logger, {}, fieldsFor(params.model())}, params,
                   state, session) {}

}  // namespace params

// ---- Previews for `stavrix --render 201|202|203 [--model NAME]`.
namespace {
const ui::Preview kRm7{params::kLoggerEditorRm7Id,
                       [] { return params::previewEditor<params::LoggerRecordEditor>(params::Model::RM7); }};
const ui::Preview kGw5{params::kLoggerEditorGw5Id, [] {
    // The GW-5x template also serves HV-5x.
    const params::Model m = params::previewModel(params::Model::GW5x);
    params::ParamSessionState& state = params::previewState();
    state.recordIndex = 0;
    return std::make_unique<params::LoggerRecordEditor>(
        params::previewParams(m == params::Model::HV5x ? m : params::Model::GW5x), state, nullptr);
}};
const ui::Preview kGw8{params::kLoggerEditorGw8Id,
                       [] { return params::previewEditor<params::LoggerRecordEditor>(params::Model::GW8); }};
}  // namespace
