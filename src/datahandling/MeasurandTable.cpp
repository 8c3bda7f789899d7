#include "datahandling/MeasurandTable.h"

namespace datahandling {
namespace {

struct Measurand {
    std::u16string_view name;
    std::u16string_view unit;
};

// Latin-1 characters in char16_t literals are already local (Windows-1252) text.
constexpr Measurand kTable[kMeasurandCount] = {
    {u"Relativ", u"%"},
    {u"Pegel m", u"m"},
    {u"Pegel m\u00fcM", u"m\u00fcM"},
    {u"Temperatur", u"\u00b0C"},
    {u"Sauerstoff", u"mg/l"},
    {u"pH-Wert", u"pH"},
    {u"Leitf\u00e4higkeit", u"\u00b5S/cm"},
    {u"Tr\u00fcbung", u"TEF"},
    {u"Redox", u"mV"},
    {u"Chlorid", u"mg/l"},
    {u"Abflussmenge", u"m3/s"},
    {u"Fliessgeschwindigkeit", u"m/s"},
    {u"Niederschlag", u"mm"},
    {u"Windgeschwindigkeit", u"m/s"},
    {u"Globalstrahlung", u"W/m2"},
    {u"Luftdruck", u"mbar"},
    {u"Lufttemperatur", u"\u00b0C"},
    {u"Luftfeuchte", u"%rF"},
    {u"Radioaktivit\u00e4t", u"mRem"},
    {u"Nitrat", u"mgN/l"},
    {u"Ammonium", u"mgN/l"},
    {u"Kalium", u"mg/l"},
    {u"Abfluss l/s", u"l/s"},
    {u"Spannung", u"V"},
    {u"Strom", u"mA"},
    {u"Winkel", u"\u00b0    "},
    {u"Fl\u00e4che", u"m2    "},
    {u"G\u00fcltigkeit", u"     "},
    {u"Pegel cm", u"cm    "},
    {u"Windb\u00f6e", u"m/s   "},
    {u"Abfluss l/min", u"l/min "},
    {u"Abfluss m3/min", u"m3/min"},
    {u"Zeit", u"h     "},
    {u"Strom A", u"A     "},
    {u"Gain", u"dB    "},
};

constexpr bool fitsFields() {
    for (const Measurand& m : kTable)
        if (m.name.size() >= kMeasurandNameField || m.unit.size() >= kMeasurandUnitField) return false;
    return true;
}
static_assert(fitsFields(), "measurand texts must fit their record fields");

bool known(int code) { return code >= 0 && code < kMeasurandCount; }

}  // namespace

std::u16string_view measurandName(int code) { return known(code) ? kTable[code].name : std::u16string_view{}; }

std::u16string_view measurandUnit(int code) { return known(code) ? kTable[code].unit : std::u16string_view{}; }

}  // namespace datahandling
