#pragma once
// What the measuring-channel editor and its two sub-dialogs compute, apart from
// their windows: the lists they offer, the input list with its codes, the
// variant rule, the hysteresis row, the GW-5x delay word and the dip
// conversion of a water level.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/protocol/LoggerParams.h"
#include "params/protocol/ParamModel.h"

namespace params {

// Fixed lists of the channel editor, in the order of their stored values.
inline constexpr std::u16string_view kDecimalsList[] = {u"0000", u"000.0", u"00.00", u"0.000"};
inline constexpr std::u16string_view kIntervalList[] = {u"keine",  u"1 min",  u"2 min",  u"3 min",
                                                        u"4 min",  u"5 min",  u"10 min", u"15 min",
                                                        u"30 min", u"60 min", u"ohne Abschluss"};
inline constexpr std::u16string_view kAlarmIntervalList[] = {u"wie Normal", u"1 min",  u"2 min",  u"3 min",
                                                             u"4 min",      u"5 min",  u"10 min", u"15 min",
                                                             u"30 min",     u"60 min", u"Alarmzeitdauer"};
inline constexpr std::u16string_view kMeasureTypeList[] = {u"Mittelwert", u"Momentanwert", u"Mittel opt.",
                                                           u"Mom. opt.",  u"Summe",        u"Maximal",
                                                           u"Minimal",    u"Differenz"};
inline constexpr std::u16string_view kGw5MeasureTypeList[] = {u"Mittelwert", u"Momentanwert", u"Mittelwert opt.",
                                                              u"Momentan opt.", u"Summe", u"Maximal",
                                                              u"Minimal", u"Differenz"};
inline constexpr std::u16string_view kSerialPortList[] = {u"keine", u"COM1:", u"COM2:(Modem)",
                                                          u"COM3:(Front)", u"COM4:", u"COM5:"};
inline constexpr std::u16string_view kDelayList[] = {u"keine Verz.", u"Messverz.", u"Sondensp. sofort ein",
                                                     u"min.Messwert abwarten"};

// The interval list of a model: RM-7 has "ohne Abschluss", the others end at "60 min".
std::span<const std::u16string_view> intervalList(Model model);

inline constexpr std::uint32_t kMeasurandEntries = 32;
inline constexpr std::uint32_t kLevelAboveSea = 2;  // "Pegel müM": set values relative to the horizon
inline constexpr std::uint32_t kPulseMeasurand = 12;  // signal values in "Imp." instead of "mA"

// "%s / %s" with name and unit of measurand codes 0..31.
std::vector<std::u16string> measurandEntries();
// "%s [ %s ]" with name and unit of the code.
std::u16string measurandWithUnit(std::uint32_t code);
// The unit of the code without its trailing blanks.
std::u16string unitOf(std::uint32_t code);

// A number with the channel's decimals ("%0.0f" .. "%0.3f"; above 3 as 3).
std::u16string withDecimals(double value, std::uint32_t decimals);
// A stored real with the channel's decimals, and more where the value needs
// them to be shown whole, at most three: 2.5 with 0 decimals is "2.5", 0.25
// with 1 is "0.25", 312.4567 is "312.457".
std::u16string shownReal(float value, std::uint32_t decimals);
// "%0.3f ..%0.3f [ %s ]" with the channel's decimals: the measuring range.
std::u16string rangeText(double low, double high, std::uint32_t decimals, std::u16string_view unit);

// ---- The input list -------------------------------------------------------------------

struct InputEntry {
    std::u16string text;
    std::uint32_t code;  // the value of ChannelRecord.input
};

// "keiner", "Eingang 1".."Eingang N" (N = inputCount), the multiprobes, RS-232,
// the event inputs D1..D3 (by name where the logger has that many), "D4:
// Service", the four outputs by name, then the channels in use.
std::vector<InputEntry> inputList(const LoggerParams& block);
// The list position of a stored code; a code that is none of the list's is "keiner".
std::size_t inputPosition(const std::vector<InputEntry>& list, std::uint32_t code);

// ---- Variant rule ----------------------------------------------------------------------

struct Message {
    std::u16string text;
    std::u16string caption;
};

// After the channel at `slot` got another measurand: its variant starts at 0
// and goes up by one for every other channel in use (in index order, one pass)
// with the same measurand and variant, at most 9. Returns the messages to show:
// the maximum reached, and the variant changed from the one it had.
std::vector<Message> applyVariantRule(LoggerParams& block, std::uint32_t slot);

// ---- Hysteresis row ----------------------------------------------------------------------

struct HysteresisRow {
    bool shown = false;      // field, label and unit visible
    bool cleared = false;    // the value is set to 0 when the record is shown
    std::u16string label;    // "Hysterese opt.Aufz.:", "Signalstabilität:"
    std::u16string unit;     // "[ m ]", "[mA]"
};

// The row beside "Messart" for a measure type: RM-7 shows the hysteresis for
// "Mittel opt." and "Mom. opt." only and clears it for every other type;
// GW-5x shows the signal stability for types 0 and 1 in its place.
HysteresisRow hysteresisRow(Model model, std::uint32_t measureType, std::uint32_t measurand);

// `minFlag` as stored: 0 whenever the channel has no serial port.
inline std::uint32_t storedMinFlag(std::uint32_t serialPort, bool checked) {
    return serialPort == 0 ? 0 : (checked ? 1 : 0);
}

// ---- GW-5x delay ("Verz."), in the word RM-7 uses for the alarm interval ----------

inline constexpr std::uint32_t kDelaySensorOn = 100;   // "Sondensp. sofort ein"
inline constexpr std::uint32_t kDelayWaitMin = 200;    // "min.Messwert abwarten"

struct DelayView {
    std::size_t position;   // in kDelayList
    std::uint32_t seconds;  // "Messverz.": the number beside the list
    bool alwaysShown;       // "immer" only with "min.Messwert abwarten"
};
DelayView delayView(std::uint32_t word);
// The word for a list position and the typed seconds of "Messverz.": above 50
// becomes 50, below 1 becomes 10.
std::uint32_t delayWord(std::size_t position, std::uint32_t seconds);

// ---- Set value and dip ("Abstich") ---------------------------------------------------------

// What the logger receives for a typed value: for "Pegel müM" a level relative
// to the horizon, negative downwards (a dip v gives -v, a level v gives
// v - horizon); any other measurand the value itself.
double pendingSetValue(std::uint32_t measurand, bool dip, double typed, double horizon);
// The value shown under "Messwert:" for the logger's set value.
double shownSetValue(std::uint32_t measurand, double current, double horizon);
// "Abstich:" with the box checked, "Neuer Wert:" otherwise.
std::u16string_view newValueLabel(bool dip);
// The line under the field: "Wert: %0.3fmüM" for a dip, "Abstich: %0.3fm" for a level.
std::u16string dipPreview(bool dip, double typed, double horizon);

}  // namespace params
