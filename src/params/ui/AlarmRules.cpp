#include "params/ui/AlarmRules.h"

#include "params/protocol/ParamTime.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

// "<letter><n>:<name>" for the first `count` records (limited to `capacity`).
template <class Rec, std::size_t N, std::size_t M>
void numbered(std::vector<std::u16string>& out, char16_t letter, const Rec (&records)[N], std::uint32_t count,
              char16_t (Rec::*name)[M]) {
    const std::uint32_t n = limitCount(count, static_cast<std::uint32_t>(N));
    for (std::uint32_t i = 0; i < n; ++i)
        out.push_back(std::u16string(1, letter) + formatU32(i + 1) + u":" + sys::readField(records[i].*name));
}

}  // namespace

std::span<const std::u16string_view> operationList(Model model) {
    std::span<const std::u16string_view> all(kOperationList);
    return model == Model::GW5x ? all.first(1) : all;
}

std::span<const std::u16string_view> referenceList(Model model) {
    std::span<const std::u16string_view> all(kReferenceList);
    return model == Model::GW5x ? all.first(1) : all;
}

std::vector<std::u16string> channelList(const LoggerParams& b) {
    std::vector<std::u16string> out;
    numbered(out, u'K', b.channels, b.channelCount, &ChannelRecord::channelName);
    return out;
}

std::vector<std::u16string> limitList(const LoggerParams& b) {
    std::vector<std::u16string> out;
    numbered(out, u'G', b.limits, b.limitCount, &LimitRecord::limitName);
    return out;
}

std::vector<std::u16string> eventInputList(const LoggerParams& b) {
    std::vector<std::u16string> out;
    numbered(out, u'I', b.eventInputs, b.eventInputCount, &EventInputRecord::inputName);
    return out;
}

std::vector<std::u16string> alarmList(const LoggerParams& b) {
    std::vector<std::u16string> out{u"keiner"};
    numbered(out, u'A', b.alarms, b.alarmCount, &AlarmRecord::alarmName);
    return out;
}

std::vector<std::u16string> outputList(const LoggerParams& b) {
    std::vector<std::u16string> out{u"keiner"};
    numbered(out, u'O', b.digitalOutputs, kDigitalOutputCount, &DigitalOutputRecord::outputName);
    return out;
}

std::vector<std::u16string> timerList(const LoggerParams& b) {
    std::vector<std::u16string> out{u"keiner"};
    numbered(out, u'T', b.timers, b.timerCount, &TimerRecord::timerName);
    return out;
}

std::vector<std::u16string> outputList(const LoggerParams& b, Model model) {
    return model == Model::GW5x ? std::vector<std::u16string>{u"keiner"} : outputList(b);
}

std::vector<std::u16string> timerList(const LoggerParams& b, Model model) {
    return model == Model::GW5x ? std::vector<std::u16string>{u"keiner"} : timerList(b);
}

OperandList operandList(std::uint32_t operation) {
    switch (operation) {
        case 1:
        case 2: return OperandList::Channels;
        case 3: return OperandList::Limits;
        case 4: return OperandList::EventInputs;
        default: return OperandList::None;
    }
}

std::optional<std::size_t> operandPosition(std::uint32_t operandB) {
    if (operandB == 0) return std::nullopt;
    return operandB - 1;
}

std::uint32_t storedOperand(std::uint32_t operation, std::optional<std::size_t> position) {
    if (operandList(operation) == OperandList::None || !position) return 0;
    return static_cast<std::uint32_t>(*position + 1);
}

std::optional<std::uint32_t> parseTypedClockTime(std::u16string_view typed) {
    while (!typed.empty() && typed.front() == u' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == u' ') typed.remove_suffix(1);
    if (typed.empty()) return 0u;
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::size_t i = 0;
    while (i < typed.size() && digit(typed[i])) ++i;
    if (i == 0 || i > 2) return std::nullopt;
    const std::uint32_t hours = parseU32(typed.substr(0, i));
    std::u16string rest(typed.substr(i));
    if (!rest.empty()) {
        if (rest[0] != u':' && rest[0] != u'.' && rest[0] != u',') return std::nullopt;
        if (rest.size() > 3) return std::nullopt;  // at most two digits of minutes
        for (std::size_t k = 1; k < rest.size(); ++k)
            if (!digit(rest[k])) return std::nullopt;
        rest[0] = u':';
    }
    const std::uint32_t minutes = rest.empty() ? 0 : parseMinutes(u"0" + rest);
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::u16string clockTimeRefusal(std::u16string_view field) {
    return std::u16string(field) + u": bitte eine Uhrzeit wie 06:30 eingeben (Stunden 0 bis 23, Minuten 0 bis 59)!";
}

}  // namespace params
