#include "params/ui/AlarmRules.h"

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

}  // namespace params
