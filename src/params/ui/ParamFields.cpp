// The readable parameter set: one row per field and model difference, walked
// along the model tables so that every wire field a model uses is named.

#include "params/ui/ParamFields.h"

#include <cstring>
#include <map>
#include <span>
#include <string_view>

#include "datahandling/MeasurandTable.h"
#include "params/protocol/ParamTime.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/AlarmRules.h"
#include "params/ui/ChannelRules.h"
#include "params/ui/EditorFields.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

using List = std::span<const std::u16string_view>;

// Lists the editors keep to themselves.
constexpr std::u16string_view kBaudRates[] = {u"1200", u"2400", u"4800", u"9600", u"19200", u"38400", u"57600"};
constexpr std::u16string_view kLinkTypes[] = {u"Modem", u"PC", u"GSM"};
constexpr std::u16string_view kDataKinds[] = {u"Mittew.", u"Dat+Mittel", u"Mom."};
constexpr std::u16string_view kAccessLevels[] = {u"Parametrieren & alles Abfragen", u"Alles Abfragen",
                                                 u"Kurz-Abfrage", u"Nur Momentanwerte"};
constexpr std::u16string_view kRepetitions[] = {
    u"keine", u"1 min", u"2 min", u"3 min", u"4 min", u"5 min", u"10 min", u"15 min", u"30 min",
    u"1 h",   u"2 h",   u"3 h",   u"4 h",   u"6 h",   u"8 h",   u"12 h",   u"24 h"};

// How a value is shown.
enum class Show : std::uint8_t {
    Text,
    Number,          // "%u"
    Real,            // "%0.3f"
    OnOff,           // "Ein" / "Aus"
    YesNo,           // a check box: "ja" / "nein"
    Choice,          // a word of `list`
    Minutes,         // "%u min"
    Seconds,         // "%u sec"
    Pulses,          // "%u Imp."
    DurationMinutes, // "%02u min"
    ClockTime,       // "hh:mm" of minutes since midnight
    Shift,           // "hh:mm" of hours*100+minutes
    Horizon,         // "%0.3f müM"
    Measurand,       // as the model's editor: "%s / %s" in a list, "%s [ %s ]" as text
    Input,           // the channel's input list (RM-7)
    Decimals,        // the number of decimals
    ChannelValue,    // with the channel's decimals and its unit
    Signal,          // "%0.3f" with "mA", or "Imp." for a pulse measurand
    Hysteresis,      // the channel's decimals, the unit of the row beside "Messart"
    Delay,           // the GW-5x delay word
    ChannelRef,      // "K%u:%s", 1-based
    OperandB,        // the limit's second operand by its operation
    AlarmRef,        // "keiner", "A%u:%s"
    OutputRef,       // "keiner", "O%u:%s"
    TimerRef,        // "keiner", "T%u:%s"
    CalculationRef,  // "keiner", "B%u: %s"
    PointPair,       // "x y"
};

using ModelMask = std::uint8_t;
constexpr ModelMask bit(Model m) { return static_cast<ModelMask>(1u << static_cast<unsigned>(m)); }
constexpr ModelMask kAll = 0x0F;
constexpr ModelMask kRm7 = bit(Model::RM7);
constexpr ModelMask kGw5 = bit(Model::GW5x);
constexpr ModelMask kHv5 = bit(Model::HV5x);
constexpr ModelMask kGw8 = bit(Model::GW8);

struct Row {
    Kind kind;
    std::string_view field;     // the FieldSpec's name
    std::u16string_view label;
    Show show;
    List list = {};
    ModelMask models = kAll;
};

constexpr Row kRows[] = {
    // Logger record
    {Kind::Logger, "stationName", u"Stationsname", Show::Text},
    {Kind::Logger, "horizon", u"Horizont", Show::Horizon},
    {Kind::Logger, "passwordCount", u"Anzahl Passw\u00F6rter", Show::Number, {}, kGw8},
    {Kind::Logger, "passwordCount", u"Passw\u00F6rter", Show::Number},
    {Kind::Logger, "channelCount", u"Anzahl Messkan\u00E4le", Show::Number, {}, kGw8},
    {Kind::Logger, "channelCount", u"Messkan\u00E4le", Show::Number},
    {Kind::Logger, "limitCount", u"Grenzwerte", Show::Number},
    {Kind::Logger, "eventInputCount", u"Ereignis-Eing\u00E4nge", Show::Number, {}, kRm7},
    {Kind::Logger, "eventInputCount", u"Anzahl Werte f\u00FCr Mittelwert", Show::Number},
    {Kind::Logger, "alarmCount", u"Alarmkan\u00E4le", Show::Number},
    {Kind::Logger, "timerCount", u"Timer", Show::Number, {}, kRm7},
    {Kind::Logger, "timerCount", u"Zeitfenster", Show::Number},
    {Kind::Logger, "inputCount", u"Messeing\u00E4nge", Show::Number},
    {Kind::Logger, "phoneNumber", u"Telefonnummer", Show::Text},
    {Kind::Logger, "calculationCount", u"Berechnungen", Show::Number},
    {Kind::Logger, "momUpdate", u"Mom-Update", Show::Number},
    {Kind::Logger, "stationInfo", u"Stationsinfo", Show::Text},
    // Connection
    {Kind::Connection, "pcBaud", u"PC Baudrate", Show::Choice, kBaudRates},
    {Kind::Connection, "modemBaud", u"Modem Baudrate", Show::Choice, kBaudRates},
    {Kind::Connection, "reserved1", u"Reserve 1", Show::Number},
    {Kind::Connection, "linkType", u"Verbindungsart", Show::Choice, kLinkTypes},
    {Kind::Connection, "reserved2", u"Reserve 2", Show::Number},
    {Kind::Connection, "redialCount", u"Wahlwiederholung", Show::Number},
    {Kind::Connection, "redialDelay", u"Wahlwiederholung nach", Show::Minutes},
    {Kind::Connection, "connectTime", u"Zeit f\u00FCr Verb.aufbau", Show::Seconds},
    {Kind::Connection, "modemName", u"Modemtyp", Show::Text},
    {Kind::Connection, "modemLine2", u"Modemprofil Zeile 2", Show::Text},
    {Kind::Connection, "modemLine3", u"Modemprofil Zeile 3", Show::Text},
    {Kind::Connection, "modemLine4", u"Modemprofil Zeile 4", Show::Text},
    {Kind::Connection, "modemLine5", u"Modemprofil Zeile 5", Show::Text},
    {Kind::Connection, "modemLine6", u"Modemprofil Zeile 6", Show::Text},
    {Kind::Connection, "smsCentre", u"SMS Servicecenter", Show::Text},
    {Kind::Connection, "pagerCentre", u"Pager Servicecenter", Show::Text},
    {Kind::Connection, "baud3", u"Baudrate 3", Show::Choice, kBaudRates},
    {Kind::Connection, "baud4", u"Baudrate 4", Show::Choice, kBaudRates},
    {Kind::Connection, "dataKind1", u"Datenart 1", Show::Choice, kDataKinds},
    {Kind::Connection, "dataKind2", u"Datenart 2", Show::Choice, kDataKinds},
    // Password
    {Kind::Password, "accessLevel", u"Berechtigung", Show::Choice, kAccessLevels},
    {Kind::Password, "userName", u"Benutzer", Show::Text},
    {Kind::Password, "password", u"Passwort", Show::Text},
    // Measuring channel
    {Kind::Channel, "active", u"Ein / Aus", Show::OnOff},
    {Kind::Channel, "measurand", u"Messgr\u00F6sse", Show::Measurand},
    {Kind::Channel, "variant", u"Variante", Show::Number},
    {Kind::Channel, "input", u"Eingang", Show::Input, {}, kRm7},
    {Kind::Channel, "input", u"Eingang", Show::Number},
    {Kind::Channel, "measureType", u"Messart", Show::Choice, kMeasureTypeList, kRm7 | kHv5},
    {Kind::Channel, "measureType", u"Messart", Show::Choice, kGw5MeasureTypeList, kGw5},
    {Kind::Channel, "interval", u"Intervall", Show::Choice, kIntervalList, kRm7},
    {Kind::Channel, "interval", u"Intervall", Show::Choice, List(kIntervalList).first(10), kGw5},
    {Kind::Channel, "interval", u"Messintervall", Show::Choice, List(kIntervalList).first(10)},
    {Kind::Channel, "alarmInterval", u"Verz.", Show::Delay, {}, kGw5},
    {Kind::Channel, "alarmInterval", u"Alarminterv.", Show::Choice, kAlarmIntervalList},
    {Kind::Channel, "decimals", u"Kommastellen", Show::Decimals},
    {Kind::Channel, "channelName", u"Kanalname", Show::Text},
    {Kind::Channel, "hysteresis", u"Hysterese", Show::Hysteresis},
    {Kind::Channel, "calculation", u"Berechnung", Show::CalculationRef, {}, kRm7},
    {Kind::Channel, "calculation", u"immer", Show::YesNo, {}, kGw5},
    {Kind::Channel, "calculation", u"Berechnung", Show::Number},
    {Kind::Channel, "serialPort", u"Schnittstelle", Show::Choice, kSerialPortList},
    {Kind::Channel, "minFlag", u"Min", Show::YesNo},
    {Kind::Channel, "sensorName", u"Sensorbezeichnung", Show::Text},
    // GW-8 channel
    {Kind::Channel, "rangeValue", u"Messbereichswert", Show::Real},
    {Kind::Channel, "offset", u"Offset", Show::ChannelValue},
    {Kind::Channel, "rangeLow", u"Messbereich Unterer", Show::ChannelValue},
    {Kind::Channel, "rangeHigh", u"Messbereich Oberer", Show::ChannelValue},
    // Measuring parameters ("Messwerte") of a channel
    {Kind::Scaling, "signalLow", u"Signalwert Unterer", Show::Signal},
    {Kind::Scaling, "valueLow", u"Messwert Unterer", Show::ChannelValue},
    {Kind::Scaling, "signalHigh", u"Signalwert Oberer", Show::Signal},
    {Kind::Scaling, "valueHigh", u"Messwert Oberer", Show::ChannelValue},
    {Kind::Scaling, "offset", u"Offset", Show::ChannelValue},
    // Limit value
    {Kind::Limit, "active", u"Ein/Aus", Show::OnOff},
    {Kind::Limit, "channelA", u"Messk. A", Show::ChannelRef},
    {Kind::Limit, "operation", u"Operation", Show::Choice, List(kOperationList).first(1), kGw5},
    {Kind::Limit, "operation", u"Operation", Show::Choice, kOperationList},
    {Kind::Limit, "operandB", u"Messk. B", Show::OperandB},
    {Kind::Limit, "reference", u"Bezug", Show::Choice, List(kReferenceList).first(1), kGw5},
    {Kind::Limit, "reference", u"Bezug", Show::Choice, kReferenceList},
    {Kind::Limit, "limit", u"Grenzwert", Show::Real},
    {Kind::Limit, "resetValue", u"Reset", Show::Real},
    {Kind::Limit, "damping", u"D\u00E4mpfung", Show::Number},
    {Kind::Limit, "resetDamping", u"Reset-D\u00E4mpfung", Show::Number},
    {Kind::Limit, "alarmChannel", u"Alarmkanal", Show::AlarmRef},
    {Kind::Limit, "digitalOutput", u"Digitalausg.", Show::OutputRef},
    {Kind::Limit, "alarmIntervalOn", u"Alarmint.", Show::YesNo},
    {Kind::Limit, "limitName", u"Grenzwertname", Show::Text},
    {Kind::Limit, "reserved1", u"Reserve 1", Show::Number},
    {Kind::Limit, "timer", u"Timer", Show::TimerRef},
    {Kind::Limit, "pulses", u"Timer f\u00FCr", Show::Pulses},
    {Kind::Limit, "reserved2", u"Reserve 2", Show::Number},
    {Kind::Limit, "outputSeconds", u"Digitalausg. f\u00FCr", Show::Seconds},
    // Alarm channel
    {Kind::Alarm, "active", u"Ein / Aus", Show::OnOff},
    {Kind::Alarm, "phoneNumber", u"Telefonnummer", Show::Text},
    {Kind::Alarm, "reportAs", u"Meldung als", Show::Choice, kReportAsList},
    {Kind::Alarm, "messageText", u"Meldetext", Show::Text},
    {Kind::Alarm, "repeat", u"Meldung wiederholen", Show::Choice, kRepeatList},
    {Kind::Alarm, "reserved", u"Reserve", Show::Number},
    {Kind::Alarm, "fallbackChannel", u"Ausweichkanal", Show::AlarmRef},
    {Kind::Alarm, "alarmName", u"Alarmbezeichnung", Show::Text},
    {Kind::Alarm, "lockFrom", u"Alarmsperre von", Show::ClockTime},
    {Kind::Alarm, "lockUntil", u"Alarmsperre bis", Show::ClockTime},
    // Event input
    {Kind::EventInput, "active", u"Ein/Aus", Show::OnOff},
    {Kind::EventInput, "damping", u"D\u00E4mpfung", Show::Number},
    {Kind::EventInput, "resetAfter", u"Reset nach", Show::Number},
    {Kind::EventInput, "alarmChannel", u"Alarmkanal", Show::AlarmRef},
    {Kind::EventInput, "digitalOutput", u"Digitalausg.", Show::OutputRef},
    {Kind::EventInput, "alarmRecording", u"aktiviert Alarmaufzeichnung", Show::YesNo},
    {Kind::EventInput, "inputName", u"Eingangsbez.", Show::Text},
    {Kind::EventInput, "reserved1", u"Reserve 1", Show::Number},
    {Kind::EventInput, "reserved2", u"Reserve 2", Show::Number},
    {Kind::EventInput, "flushing", u"Spuelen Ein/Aus", Show::OnOff},
    // Digital output
    {Kind::DigitalOutput, "outputName", u"Ausgangsbez.", Show::Text},
    {Kind::DigitalOutput, "lockFrom", u"Alarmsperre von", Show::ClockTime},
    {Kind::DigitalOutput, "lockUntil", u"Alarmsperre bis", Show::ClockTime},
    {Kind::DigitalOutput, "invertLogic", u"Logik invertieren", Show::YesNo},
    {Kind::DigitalOutput, "reserved", u"Reserve", Show::Number},
    // Timer / time window
    {Kind::Timer, "active", u"Ein / Aus", Show::OnOff},
    {Kind::Timer, "repetition", u"Wiederholung", Show::Choice, kRepetitions},
    {Kind::Timer, "duration", u"Dauer", Show::DurationMinutes},
    {Kind::Timer, "digitalOutput", u"Digitalausg.", Show::OutputRef, {}, kRm7},
    {Kind::Timer, "digitalOutput", u"Digitalausg.", Show::Number},
    {Kind::Timer, "shift", u"Verschiebung", Show::Shift},
    {Kind::Timer, "timerName", u"Timer-Bezeichnung", Show::Text, {}, kRm7},
    {Kind::Timer, "timerName", u"Zeitfenstername", Show::Text},
    {Kind::Timer, "alarmChannel", u"Alarmkanal", Show::AlarmRef, {}, kRm7},
    // Calculation
    {Kind::Calculation, "calculationName", u"Bezeichnung", Show::Text},
    {Kind::Calculation, "calcCode", u"Code", Show::Number},
    // Hardware information
    {Kind::Hardware, "serialNumber", u"Seriennummer", Show::Number},
    {Kind::Hardware, "hardwareText", u"Hardware", Show::Text},
    {Kind::Hardware, "calibrationText", u"Kalibrierung", Show::Text},
};

const Row* rowOf(Kind kind, std::string_view field, Model model) {
    for (const Row& r : kRows)
        if (r.kind == kind && r.field == field && (r.models & bit(model))) return &r;
    return nullptr;
}

std::u16string recordLabel(Kind kind, Model model, std::uint32_t number) {
    const std::u16string n = u" " + formatU32(number);
    switch (kind) {
        case Kind::Logger: return u"Logger";
        case Kind::Connection: return u"Verbindung" + n;
        case Kind::Password: return u"Passwort" + n;
        case Kind::Channel:
        case Kind::Scaling: return u"Messkanal" + n;
        case Kind::Limit: return u"Grenzwert" + n;
        case Kind::Alarm: return u"Alarmkanal" + n;
        case Kind::EventInput: return u"Ereigniseingang" + n;
        case Kind::DigitalOutput: return u"Digital-Ausg." + n;
        case Kind::Timer: return (model == Model::RM7 ? u"Timer" : u"Zeitfenster") + n;
        case Kind::Calculation: return u"Berechnung" + n;
        case Kind::Hardware: return u"Hardware";
        default: return u"?";
    }
}

std::uint32_t wordAt(const std::byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float realAt(const std::byte* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The measurand's name without its trailing blanks ("Pegel müM").
std::u16string nameOf(std::uint32_t code) {
    std::u16string name(datahandling::measurandName(static_cast<int>(code)));
    while (!name.empty() && name.back() == u' ') name.pop_back();
    return name;
}

std::u16string unknown(std::uint32_t value) { return u"unbekannt (" + formatU32(value) + u")"; }

std::u16string choice(List list, std::uint32_t value) {
    return value < list.size() ? std::u16string(list[value]) : unknown(value);
}

std::u16string entry(const std::vector<std::u16string>& list, std::uint32_t position) {
    return position < list.size() ? list[position] : unknown(position);
}

// Where the row needs its channel: the measuring parameters lie inside it.
struct Channel {
    std::uint32_t measurand;
    std::uint32_t decimals;
    std::uint32_t measureType;
};
static_assert(offsetof(ChannelRecord, measurand) == offsetof(Gw8ChannelRecord, measurand));
static_assert(offsetof(ChannelRecord, decimals) == offsetof(Gw8ChannelRecord, decimals));

Channel channelOf(Kind kind, const std::byte* slot) {
    const std::byte* c = kind == Kind::Scaling ? slot - offsetof(ChannelRecord, scaling) : slot;
    return {wordAt(c + offsetof(ChannelRecord, measurand)), wordAt(c + offsetof(ChannelRecord, decimals)),
            kind == Kind::Scaling || kind == Kind::Channel ? wordAt(c + offsetof(ChannelRecord, measureType)) : 0};
}

std::u16string withUnit(std::u16string value, std::u16string_view unit) {
    if (unit.empty()) return value;
    return value + u" " + std::u16string(unit);
}

// The unit inside "[ m ]" or "[mA]".
std::u16string bracketed(std::u16string_view unit) {
    while (!unit.empty() && (unit.front() == u'[' || unit.front() == u' ')) unit.remove_prefix(1);
    while (!unit.empty() && (unit.back() == u']' || unit.back() == u' ')) unit.remove_suffix(1);
    return std::u16string(unit);
}

std::u16string shown(const ModelParams& p, const Row& row, Kind kind, const FieldSpec& f, const std::byte* slot) {
    const std::byte* at = slot + f.offset;
    const Model m = p.model();
    const std::uint32_t word = wordAt(at);
    switch (row.show) {
        case Show::Text: return rawText(f, slot);
        case Show::Number: return formatU32(word);
        case Show::Real: return formatF32(realAt(at));
        case Show::OnOff: return word == 0 ? u"Aus" : word == 1 ? u"Ein" : unknown(word);
        case Show::YesNo: return word == 0 ? u"nein" : word == 1 ? u"ja" : unknown(word);
        case Show::Choice: return choice(row.list, word);
        case Show::Minutes: return formatU32(word) + u" min";
        case Show::Seconds: return formatU32(word) + u" sec";
        case Show::Pulses: return formatU32(word) + u" Imp.";
        case Show::DurationMinutes: return (word < 10 ? u"0" : u"") + formatU32(word) + u" min";
        case Show::ClockTime: return formatClockTime(word);
        case Show::Shift: return formatShift(word);
        case Show::Horizon: return formatF32(realAt(at)) + u" m\u00FCM";
        case Show::Measurand: {
            if (word >= 35) return unknown(word);
            if (m == Model::RM7 || m == Model::GW5x) return nameOf(word) + u" / " + unitOf(word);
            return measurandWithUnit(word);
        }
        case Show::Input: {
            const std::vector<InputEntry> list = inputList(p.block());
            for (const InputEntry& e : list)
                if (e.code == word) return e.text;
            return unknown(word);
        }
        case Show::Decimals: return word <= 3 ? formatU32(word) : unknown(word);
        case Show::ChannelValue: {
            const Channel c = channelOf(kind, slot);
            return withUnit(withDecimals(realAt(at), c.decimals), unitOf(c.measurand));
        }
        case Show::Signal: {
            const Channel c = channelOf(kind, slot);
            return formatF32(realAt(at)) + (c.measurand == kPulseMeasurand ? u" Imp." : u" mA");
        }
        case Show::Hysteresis: {
            const Channel c = channelOf(kind, slot);
            const HysteresisRow r = hysteresisRow(m, c.measureType, c.measurand);
            const std::u16string unit = r.shown ? bracketed(r.unit) : unitOf(c.measurand);
            return withUnit(withDecimals(realAt(at), c.decimals), unit);
        }
        case Show::Delay: {
            const DelayView v = delayView(word);
            if (v.position == 1) return u"Messverz. " + formatU32(v.seconds) + u" s";
            return std::u16string(kDelayList[v.position]);
        }
        case Show::ChannelRef: return word == 0 ? u"keiner" : entry(channelList(p.block()), word - 1);
        case Show::OperandB: {
            const std::uint32_t operation = wordAt(slot + offsetof(LimitRecord, operation));
            if (word == 0) return u"keiner";
            switch (operandList(operation)) {
                case OperandList::Channels: return entry(channelList(p.block()), word - 1);
                case OperandList::Limits: return entry(limitList(p.block()), word - 1);
                case OperandList::EventInputs: return entry(eventInputList(p.block()), word - 1);
                case OperandList::None: break;
            }
            return unknown(word);
        }
        case Show::AlarmRef: return entry(alarmList(p.block()), word);
        case Show::OutputRef: return entry(outputList(p.block(), m), word);
        case Show::TimerRef: return entry(timerList(p.block(), m), word);
        case Show::CalculationRef: {
            const LoggerParams& b = p.block();
            if (word == 0) return u"keiner";
            if (word > limitCount(b.calculationCount, kCalculationCapacity)) return unknown(word);
            return u"B" + formatU32(word) + u": " + sys::readField(b.calculations[word - 1].calculationName);
        }
        case Show::PointPair: return formatG(realAt(at)) + u" " + formatG(realAt(at + 4));
    }
    return {};
}

// As shown(), but numbers shown with the channel's decimals get all three.
std::u16string shownInFull(const ModelParams& p, const Row& row, Kind kind, const FieldSpec& f, const std::byte* slot) {
    if (row.show != Show::ChannelValue && row.show != Show::Hysteresis) return shown(p, row, kind, f, slot);
    Row full = row;
    full.show = Show::Real;
    const std::u16string number = shown(p, full, kind, f, slot);
    const std::u16string text = shown(p, row, kind, f, slot);
    const std::size_t blank = text.find(u' ');
    return blank == std::u16string::npos ? number : number + text.substr(blank);
}

void addField(std::vector<ReadableField>& out, const std::string& record, const std::u16string& label,
              std::string_view name, std::u16string_view field, std::u16string text, std::u16string exact,
              std::u16string full = {}) {
    if (full.empty()) full = text;
    out.push_back({record + "." + std::string(name), label, std::u16string(field), std::move(text), std::move(exact),
                   std::move(full)});
}

bool isBlank(const std::byte* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != std::byte{0}) return false;
    return true;
}

void identity(const ModelParams& p, std::vector<ReadableField>& out) {
    addField(out, "logger", u"Logger", "ownerCode", u"Datenherr", p.ownerCode(), p.ownerCode());
    addField(out, "logger", u"Logger", "stationNumber", u"Stations-Nr.", p.stationNumber(), p.stationNumber());
    if (p.model() == Model::GW8) return;
    const std::u16string version = sys::readField(p.block().versionText);
    addField(out, "logger", u"Logger", "versionText", u"Version", version, version);
}

}  // namespace

std::vector<ReadableField> describe(const ModelParams& p) {
    std::vector<ReadableField> out;
    const ModelTable& model = p.table();
    identity(p, out);
    for (const RecordSpec& spec : model.records) {
        const std::uint32_t n = recordsInUse(p.bytes(), spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            std::string record(spec.name);
            if (spec.slotSize != 0) record += "[" + std::to_string(slot + 1) + "]";
            const std::u16string label = recordLabel(spec.kind, model.id, slot + 1);
            const std::byte* bytes = slotBytes(p.bytes(), spec, slot);
            // Connections have no count: the second and later are shown once set up.
            if (spec.kind == Kind::Connection && slot > 0 && isBlank(bytes, spec.slotSize)) continue;
            for (const FieldSpec& f : spec.fields) {
                const std::uint8_t use = f.useFor(model.id);
                if (!(use & (kRead | kSend)) || f.type == FieldType::Word) continue;
                const std::u16string exact = f.type == FieldType::Text ? rawText(f, bytes) : fieldText(model, f, bytes);
                if (f.type == FieldType::PointPair) {
                    const std::u16string name = widen(f.name);
                    const auto open = name.find(u'['), close = name.find(u']');
                    const std::uint32_t k = parseU32(name.substr(open + 1, close - open - 1));
                    const Row row{spec.kind, f.name, {}, Show::PointPair};
                    addField(out, record, label, f.name, u"Punkt " + formatU32(k + 1),
                             shown(p, row, spec.kind, f, bytes), exact);
                    continue;
                }
                const Row* row = rowOf(spec.kind, f.name, model.id);
                if (!row) {  // a field without words: shown by its name, as on the wire
                    addField(out, record, label, f.name, widen(f.name), exact, exact);
                    continue;
                }
                addField(out, record, label, f.name, row->label, shown(p, *row, spec.kind, f, bytes), exact,
                         shownInFull(p, *row, spec.kind, f, bytes));
            }
            // The timer's alarm channel is kept in the block and shown by the RM-7
            // editor, but not on the wire.
            if (spec.kind == Kind::Timer && model.id == Model::RM7) {
                const FieldSpec f{"alarmChannel", FieldType::U32, offsetof(TimerRecord, alarmChannel), 0, {}};
                const Row* row = rowOf(Kind::Timer, "alarmChannel", model.id);
                addField(out, record, label, f.name, row->label, shown(p, *row, spec.kind, f, bytes),
                         fieldText(model, f, bytes));
            }
        }
    }
    return out;
}

std::vector<SetDifference> compare(const ModelParams& a, const ModelParams& b) {
    const std::vector<ReadableField> fa = describe(a), fb = describe(b);
    std::map<std::string, const ReadableField*> byKey;
    for (const ReadableField& f : fb) byKey[f.key] = &f;
    std::map<std::u16string, bool> recordsOfA, recordsOfB;
    for (const ReadableField& f : fa) recordsOfA[f.record] = true;
    for (const ReadableField& f : fb) recordsOfB[f.record] = true;

    auto recordKey = [](const std::string& key) { return key.substr(0, key.find('.')); };
    std::vector<SetDifference> out;
    std::map<std::u16string, bool> told;
    for (const ReadableField& f : fa) {
        if (!recordsOfB.count(f.record)) {
            if (!told[f.record]) out.push_back({recordKey(f.key), f.record, {}, u"vorhanden", u"fehlt"});
            told[f.record] = true;
            continue;
        }
        auto other = byKey.find(f.key);
        if (other == byKey.end() || other->second->exact == f.exact) continue;
        const ReadableField& g = *other->second;
        const bool alike = g.full == f.full;
        out.push_back({f.key, f.record, f.field, alike ? f.exact : f.full, alike ? g.exact : g.full});
    }
    for (const ReadableField& f : fb) {
        if (recordsOfA.count(f.record) || told[f.record]) continue;
        out.push_back({recordKey(f.key), f.record, {}, u"fehlt", u"vorhanden"});
        told[f.record] = true;
    }
    return out;
}

std::string differenceLine(const SetDifference& d) {
    std::u16string line = d.record;
    if (!d.field.empty()) line += u" " + d.field;
    return sys::toUtf8(line + u": " + d.textA) + " \u2192 " + sys::toUtf8(d.textB);
}

}  // namespace params
