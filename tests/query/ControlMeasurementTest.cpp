// The manual control measurement's walk, results and logger lines.

#include <gtest/gtest.h>

#include "query/ControlMeasurement.h"

using namespace query;
using core::StationEntry;

namespace {

constexpr std::uint32_t kPart = core::kControlTakesPart;
constexpr std::uint32_t kDip = core::kControlDipDepth;

// A station whose channels have measurand 5 and the given control flags; a
// negative entry leaves the channel without measurand.
core::StationEntry stationWith(std::initializer_list<int> flags) {
    core::StationEntry s{};
    int i = 0;
    for (int f : flags) {
        if (f >= 0) {
            s.channels[i].measurand = 5;
            s.channels[i].controlFlags = static_cast<std::uint32_t>(f);
        }
        ++i;
    }
    return s;
}

sys::SystemTime at(int d, int mo, int y, int h, int mi, int s) {
    sys::SystemTime t;
    t.day = d, t.month = mo, t.year = y, t.hour = h, t.minute = mi, t.second = s;
    return t;
}

}  // namespace

TEST(ControlWalk, StepsByTable) {
    struct Case {
        const char* what;
        core::StationEntry station;
        int from;
        WalkStep::Kind kind;
        int channel;
    };
    const Case cases[] = {
        {"first channel taking part", stationWith({0, kPart, 0}), 0, WalkStep::Ask, 1},
        {"asks from the given channel on", stationWith({kPart, 0, kPart | kDip}), 1, WalkStep::Ask, 2},
        {"no channel taking part: the remark", stationWith({0, 0, 0}), 0, WalkStep::Remark, 3},
        {"empty station: the remark at once", core::StationEntry{}, 0, WalkStep::Remark, 0},
        {"channel 11 is still asked", stationWith({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kPart}), 0, WalkStep::Ask, 10},
        {"the walk skips no further than channel 11",
         stationWith({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kPart}), 0, WalkStep::Nothing, 10},
        {"past the table ends the channels", stationWith({kPart}), 16, WalkStep::Remark, 16},
    };
    for (const auto& c : cases) {
        WalkStep step = walkFrom(c.station, c.from);
        EXPECT_EQ(step.kind, c.kind) << c.what;
        EXPECT_EQ(step.channel, c.channel) << c.what;
    }
}

TEST(ControlValues, DipChannelResultAndItsTexts) {
    core::ChannelInfo c{};
    c.measurand = 2;
    c.controlFlags = kPart | kDip;
    c.sensorCode = 17;
    c.referenceLevel = 512.300f;
    sys::writeField(c.measurandName, u"Wasserstand");

    float result = controlResult(c, 1.25f);
    EXPECT_EQ(resultText(0, result), u"K1:511.050 m\u00FCM");
    EXPECT_EQ(dipText(c.referenceLevel, 1.25f), u"512.300-1.250m");
    EXPECT_EQ(channelPrompt(c, 0), u"K1:Wasserstand Abstich OK");
    EXPECT_EQ(handLine(c, 1.25f, at(3, 4, 2024, 9, 5, 7), u"HM"),
              u"Hand/2\t17\t511.050\tWasserstand\t03.04.2024 09:05:07, Gemessen:1.250 von HM\r");

    c.controlFlags = kPart;
    EXPECT_EQ(controlResult(c, 1.25f), 1.25f);
    EXPECT_EQ(channelPrompt(c, 4), u"K5:Wasserstand");
}

TEST(ControlValues, OnlyANumberIsTakenAsTheTypedValue) {
    const std::pair<std::u16string, std::optional<float>> cases[] = {
        {u"1.25", 1.25f}, {u"1,25", 1.25f}, {u"-0.5", -0.5f}, {u"12", 12.0f}, {u" 3.0 ", 3.0f}, {u".5", 0.5f},
        {u"1e39", std::nullopt},  // a number, but no float
        {u"1..5", std::nullopt}, {u"1,2.5", std::nullopt}, {u"-", std::nullopt}, {u".", std::nullopt},
        {u"1-2", std::nullopt}, {u"abc", std::nullopt}, {u"1e5", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(parseControlValue(typed), expected) << sys::toUtf8(typed);
}

TEST(ControlValues, RemarkLineCutsTheRemarkTo200Characters) {
    std::u16string remark(250, u'x');
    sys::LocalText line = textLine(remark, at(31, 12, 2023, 23, 59, 58), u"HM");
    EXPECT_EQ(line, u"Text/31.12.2023 23:59:58:" + std::u16string(200, u'x') + u" von HM\r");
    EXPECT_EQ(textLine(u"Pegel ok", at(1, 1, 2024, 0, 0, 0), u"AB"), u"Text/01.01.2024 00:00:00:Pegel ok von AB\r");
    // A remark of several lines stays one logger line: its line ends become blanks.
    EXPECT_EQ(textLine(u"Pegel ok\r\nSend/TP", at(1, 1, 2024, 0, 0, 0), u"AB"),
              u"Text/01.01.2024 00:00:00:Pegel ok  Send/TP von AB\r");
}
