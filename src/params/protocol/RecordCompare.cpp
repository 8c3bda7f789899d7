#include "params/protocol/RecordCompare.h"

#include <string_view>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"

namespace params {
namespace {

struct Label {
    std::string_view name;
    std::u16string_view text;
};

// German names of the block fields; a field without one is named as in the block.
constexpr Label kFieldLabels[] = {
    {"stationName", u"Stationsname"},       {"horizon", u"Horizont"},
    {"passwordCount", u"Passw\u00F6rter"},  {"channelCount", u"Messkan\u00E4le"},
    {"limitCount", u"Grenzwerte"},          {"eventInputCount", u"Ereignis-Eing."},
    {"alarmCount", u"Alarmkan\u00E4le"},    {"timerCount", u"Timer"},
    {"inputCount", u"Messeing\u00E4nge"},   {"phoneNumber", u"Telefonnummer"},
    {"calculationCount", u"Berechnungen"},  {"momUpdate", u"Mom-Update"},
    {"stationInfo", u"Stationsinfo"},       {"pcBaud", u"PC Baudrate"},
    {"modemBaud", u"Modem Baudrate"},       {"linkType", u"Verbindungsart"},
    {"redialCount", u"Wahlwiederholung"},   {"redialDelay", u"nach"},
    {"connectTime", u"Zeit f\u00FCr Verb.aufbau"}, {"modemName", u"Modemtyp"},
    {"smsCentre", u"SMS Servicecenter"},    {"pagerCentre", u"Pager Servicecenter"},
    {"accessLevel", u"Zugriff"},            {"userName", u"Benutzer"},
    {"password", u"Passwort"},              {"active", u"Ein / Aus"},
    {"measurand", u"Messgr\u00F6sse"},      {"variant", u"Var"},
    {"input", u"Eingang"},                  {"measureType", u"Messart"},
    {"interval", u"Intervall"},             {"alarmInterval", u"Alarminterv."},
    {"decimals", u"Kommastellen"},          {"channelName", u"Kanalname"},
    {"hysteresis", u"Hysterese"},           {"calculation", u"Berechnung"},
    {"serialPort", u"Schnittstelle"},       {"minFlag", u"Min"},
    {"sensorName", u"Sensorbezeichnung"},   {"signalLow", u"Signalwert unten"},
    {"valueLow", u"Messwert unten"},        {"signalHigh", u"Signalwert oben"},
    {"valueHigh", u"Messwert oben"},        {"offset", u"Offset"},
    {"channelA", u"Messk. A"},              {"operation", u"Operation"},
    {"operandB", u"B"},                     {"reference", u"Bezug"},
    {"limit", u"Grenzwert"},                {"resetValue", u"Reset"},
    {"damping", u"D\u00E4mpfung"},          {"alarmChannel", u"Alarmkanal"},
    {"digitalOutput", u"Digitalausg."},     {"limitName", u"Grenzwertname"},
    {"reportAs", u"Meldung als"},           {"messageText", u"Meldetext"},
    {"repeat", u"Meldung wiederholen"},     {"fallbackChannel", u"Ausweichkanal"},
    {"alarmName", u"Alarmbezeichnung"},     {"lockFrom", u"Alarmsperre von"},
    {"lockUntil", u"bis"},                  {"inputName", u"Eingangsbez."},
    {"outputName", u"Ausgangsbez."},        {"invertLogic", u"Logik invertieren"},
    {"repetition", u"Wiederholung"},        {"duration", u"Dauer"},
    {"shift", u"Verschiebung"},             {"timerName", u"Bezeichnung"},
    {"calculationName", u"Name"},           {"serialNumber", u"Seriennummer"},
};

std::u16string fieldLabel(const FieldSpec& f) {
    for (const Label& l : kFieldLabels)
        if (l.name == f.name) return std::u16string(l.text);
    return widen(f.name);
}

// The value as the wire carries it; texts as the logger shows them.
std::u16string shown(const ModelTable& model, const FieldSpec& f, const std::byte* slot) {
    return f.type == FieldType::Text ? rawText(f, slot) : fieldText(model, f, slot);
}

}  // namespace

std::u16string FieldDifference::text() const { return record + u", " + field + u": " + actual + u" statt " + expected; }

std::u16string recordLabel(Model model, Kind kind, std::uint32_t slot) {
    const std::u16string n = formatU32(slot + 1);
    switch (kind) {
        case Kind::Logger: return u"Logger";
        case Kind::Connection: return u"Verbindung " + n;
        case Kind::Password: return u"Passwort " + n;
        case Kind::Channel: return u"Messkanal " + n;
        case Kind::Scaling: return u"Messparameter " + n;
        case Kind::Limit: return u"Grenzwert " + n;
        case Kind::Alarm: return u"Alarmkanal " + n;
        case Kind::EventInput: return u"Ereignis " + n;
        case Kind::DigitalOutput: return u"Digital-Ausg. " + n;
        case Kind::Calculation: return u"Berechnung " + n;
        case Kind::Timer: return (model == Model::RM7 ? u"Timer " : u"Zeitfenster ") + n;
        case Kind::DateTime: return u"Datum und Zeit";
        case Kind::Hardware: return u"Hardware";
        case Kind::DataDeletion: return u"Daten l\u00F6schen";
        case Kind::SetValue: return u"Abstich " + n;
    }
    return {};
}

std::u16string recordPlural(Kind kind) {
    switch (kind) {
        case Kind::Limit: return u"Grenzwerte";
        case Kind::Alarm: return u"Alarmkan\u00E4le";
        default: return recordLabel(Model::RM7, kind, 0);
    }
}

std::vector<FieldDifference> compareRecords(const ModelParams& expected, const ModelParams& actual, Kind kind,
                                            std::uint32_t slot, CompareFields which) {
    std::vector<FieldDifference> out;
    const ModelTable& model = expected.table();
    const RecordSpec* spec = model.record(kind);
    if (!spec || slot >= spec->capacity) return out;
    const std::byte* want = slotBytes(expected.bytes(), *spec, slot);
    const std::byte* got = slotBytes(actual.bytes(), *spec, slot);
    for (const FieldSpec& f : spec->fields) {
        const std::uint8_t use = f.useFor(model.id);
        if (f.type == FieldType::Word || !(use & kRead)) continue;
        if (which == CompareFields::SentAndRead && !(use & kSend)) continue;
        std::u16string a = shown(model, f, want), b = shown(model, f, got);
        if (a != b) out.push_back({recordLabel(model.id, kind, slot), fieldLabel(f), std::move(a), std::move(b)});
    }
    return out;
}

}  // namespace params
