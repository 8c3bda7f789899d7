#pragma once
// What the limit-value, alarm-channel, event-input and digital-output editors
// compute, apart from their windows: the reference lists built from the block,
// the second operand of a limit by its operation, and the fixed lists with the
// GW-5x limit editor's reduced choices.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/protocol/LoggerParams.h"
#include "params/protocol/ParamModel.h"

namespace params {

inline constexpr std::u16string_view kOperationList[] = {u"Messwert A", u"Messwert A+B", u"Messwert A-B",
                                                         u"Grenzwerte A + B", u"Grenzw. A + Ereignis B"};
inline constexpr std::u16string_view kReferenceList[] = {u"Nominal", u"\u00C4nderung / Minute",
                                                         u"\u00C4nderung / Intervall", u"Differenz zu Letztem"};
inline constexpr std::u16string_view kReportAsList[] = {u"Modem / PC", u"Fax", u"SMS", u"Fax mittels SMS",
                                                        u"RDE-6 (Orvatec-Ger\u00E4t)", u"Pager"};
inline constexpr std::u16string_view kRepeatList[] = {u"keine", u"30 min", u"1h", u"2h",  u"3h",
                                                      u"4h",    u"6h",     u"8h", u"12h", u"24h"};

// The lists a model's limit editor offers: GW-5x only "Messwert A" and "Nominal".
std::span<const std::u16string_view> operationList(Model model);
std::span<const std::u16string_view> referenceList(Model model);

// Reference lists; each entry's stored value is named beside it.
std::vector<std::u16string> channelList(const LoggerParams& b);     // "K%u:%s"; position + 1
std::vector<std::u16string> limitList(const LoggerParams& b);       // "G%u:%s"; position + 1
std::vector<std::u16string> eventInputList(const LoggerParams& b);  // "I%u:%s"; position + 1
std::vector<std::u16string> alarmList(const LoggerParams& b);       // "keiner", "A%u:%s"; position
std::vector<std::u16string> outputList(const LoggerParams& b);      // "keiner", "O%u:%s"; position
std::vector<std::u16string> timerList(const LoggerParams& b);       // "keiner", "T%u:%s"; position
// GW-5x limits offer no outputs and no timers: "keiner" alone.
std::vector<std::u16string> outputList(const LoggerParams& b, Model model);
std::vector<std::u16string> timerList(const LoggerParams& b, Model model);

// The list of a limit's second operand: none for "Messwert A", the channels for
// A+B and A-B, the limits for "Grenzwerte A + B", the event inputs for the last.
enum class OperandList { None, Channels, Limits, EventInputs };
OperandList operandList(std::uint32_t operation);

// The position the stored `operandB` selects in its list (none for 0).
std::optional<std::size_t> operandPosition(std::uint32_t operandB);
// `operandB` as stored from the operation and the list position chosen (none: 0).
std::uint32_t storedOperand(std::uint32_t operation, std::optional<std::size_t> position);

}  // namespace params
