#pragma once
// The manual control measurement of the quick query as plain functions: which
// channel the walk asks for next, the result of a typed value (a dip depth is
// taken from the channel's reference level), the texts the dialog shows, and the
// "Hand/" and "Text/" lines that store a value or a remark in the logger.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/StationEntry.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"

namespace query {

// The value typed for each channel since the quick query opened.
using ManualValues = std::array<float, core::kChannelCount>;

// Channels past this index are not skipped over by the walk.
inline constexpr int kWalkLastSkip = 10;

struct WalkStep {
    enum Kind {
        Ask,      // ask for the value of `channel`
        Remark,   // the channels are done: the remark comes next
        Nothing,  // the walk stopped on a channel that does not take part
    } kind = Nothing;
    int channel = 0;  // index of the channel reached
};

// From `channel` on, skips channels that have a measurand but do not take part,
// as far as index 10. A channel without measurand (or an index past the table)
// ends the channels.
WalkStep walkFrom(const core::StationEntry& station, int channel);

// The value typed on the keypad (or the keyboard): a number with a decimal comma
// or point (sys::parseTypedDecimal), within the range of a float. Nothing for
// anything else ("1..5", "-", "abc"), which would otherwise be stored in the
// logger as a measurement it is not.
std::optional<float> parseControlValue(std::u16string_view typed);

bool isDipChannel(const core::ChannelInfo& c);
// The typed value, or for a dip channel the reference level minus the depth.
float controlResult(const core::ChannelInfo& c, float typed);

// Texts of the dialog. Prompt 1021: "K%d:%s Abstich OK" (dip) or "K%d:%s".
sys::LocalText channelPrompt(const core::ChannelInfo& c, int channel);
// 1113: "K%d:%0.3f müM".
sys::LocalText resultText(int channel, float result);
// 1114: "%0.3f-%0.3fm" with the reference level and the depth.
sys::LocalText dipText(float referenceLevel, float depth);

// "Hand/..." with the local time of the entry and the user's visum, CR-terminated
// (local text; converted to the logger's set when sent).
sys::LocalText handLine(const core::ChannelInfo& c, float typed, const sys::SystemTime& at,
                        std::u16string_view visum);

// Longest remark the logger stores.
inline constexpr std::size_t kRemarkToLogger = 200;
// "Text/..." with the remark cut to 200 characters, CR-terminated.
sys::LocalText textLine(std::u16string_view remark, const sys::SystemTime& at, std::u16string_view visum);

// "%02u.%02u.%04u %02u:%02u:%02u".
sys::LocalText dateTimeText(const sys::SystemTime& at);

}  // namespace query
