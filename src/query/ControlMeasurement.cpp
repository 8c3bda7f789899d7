#include "query/ControlMeasurement.h"

#include <cmath>
#include <cstdio>

#include "params/protocol/WireFormat.h"
#include "platform/sys/TypedNumber.h"

namespace query {

using core::ChannelInfo;
using core::StationEntry;

namespace {

bool hasMeasurand(const core::StationEntry& s, int channel) {
    return channel >= 0 && channel < core::kChannelCount && s.channels[channel].measurand > 0;
}

bool takesPart(const core::ChannelInfo& c) { return (c.controlFlags & core::kControlTakesPart) != 0; }

sys::LocalText number(long long n) { return sys::fromBytes(std::to_string(n)); }

}  // namespace

WalkStep walkFrom(const core::StationEntry& station, int channel) {
    if (channel < 0) channel = 0;
    while (hasMeasurand(station, channel) && !takesPart(station.channels[channel]) && channel < kWalkLastSkip)
        ++channel;
    if (!hasMeasurand(station, channel)) return {WalkStep::Remark, channel};
    if (takesPart(station.channels[channel])) return {WalkStep::Ask, channel};
    return {WalkStep::Nothing, channel};
}

bool isDipChannel(const core::ChannelInfo& c) { return (c.controlFlags & core::kControlDipDepth) != 0; }

float controlResult(const core::ChannelInfo& c, float typed) {
    return isDipChannel(c) ? c.referenceLevel - typed : typed;
}

sys::LocalText channelPrompt(const core::ChannelInfo& c, int channel) {
    sys::LocalText t = u"K" + number(channel + 1) + u":" + sys::readField(c.measurandName);
    if (isDipChannel(c)) t += u" Abstich OK";
    return t;
}

sys::LocalText resultText(int channel, float result) {
    return u"K" + number(channel + 1) + u":" + params::formatF32(result) + u" m\u00FCM";
}

sys::LocalText dipText(float referenceLevel, float depth) {
    return params::formatF32(referenceLevel) + u"-" + params::formatF32(depth) + u"m";
}

sys::LocalText dateTimeText(const sys::SystemTime& at) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04u %02u:%02u:%02u", unsigned(at.day), unsigned(at.month),
                  unsigned(at.year), unsigned(at.hour), unsigned(at.minute), unsigned(at.second));
    return sys::fromBytes(buf);
}

sys::LocalText handLine(const core::ChannelInfo& c, float typed, const sys::SystemTime& at, std::u16string_view visum) {
    sys::LocalText t = u"Hand/";
    t += number(c.measurand < 0 ? 0 : c.measurand) + u"\t";
    t += number(c.sensorCode) + u"\t";
    t += params::formatF32(controlResult(c, typed)) + u"\t";
    t += sys::readField(c.measurandName) + u"\t";
    t += dateTimeText(at) + u", Gemessen:" + params::formatF32(typed) + u" von ";
    t += visum;
    t += u"\r";
    return t;
}

std::optional<float> parseControlValue(std::u16string_view typed) {
    const std::optional<double> value = sys::parseTypedDecimal(typed);
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

sys::LocalText textLine(std::u16string_view remark, const sys::SystemTime& at, std::u16string_view visum) {
    sys::LocalText t = u"Text/" + dateTimeText(at) + u":";
    // The remark may run over several lines; a CR or LF inside it would end the
    // logger's line early and hand the rest to the logger as a command.
    for (char16_t c : remark.substr(0, kRemarkToLogger)) t += c < u' ' ? u' ' : c;
    t += u" von ";
    t += visum;
    t += u"\r";
    return t;
}

}  // namespace query
