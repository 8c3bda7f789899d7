// The channel editor's rules apart from its window: the input list and its
// codes, the variant rule, the hysteresis row, the GW-5x delay word and the dip
// conversion; and the reference lists and second operand of the limit editor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/ui/AlarmRules.h"
#include "params/ui/ChannelRules.h"
#include "platform/sys/LocalText.h"

namespace {

using namespace params;

class Block : public ::testing::Test {
protected:
    LoggerParams b{};
    void channel(std::uint32_t slot, std::uint32_t measurand, std::uint32_t variant, const char16_t* name = u"") {
        b.channels[slot].measurand = measurand;
        b.channels[slot].variant = variant;
        sys::writeField(b.channels[slot].channelName, name);
    }
};

TEST_F(Block, InputListCodesAndTheirReverseMapping) {
    b.inputCount = 2;
    b.eventInputCount = 1;
    sys::writeField(b.eventInputs[0].inputName, u"Schwimmer");
    sys::writeField(b.digitalOutputs[2].outputName, u"Pumpe");
    b.channelCount = 2;
    channel(0, 1, 0, u"Pegel");
    channel(1, 3, 0, u"Wassertemp.");
    const auto list = inputList(b);
    std::vector<std::u16string> texts;
    std::vector<std::uint32_t> codes;
    for (const InputEntry& e : list) texts.push_back(e.text), codes.push_back(e.code);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"keiner", u"Eingang 1", u"Eingang 2", u"Multisonde 1",
                                                  u"Multisonde 2", u"RS-232", u"D1: Schwimmer",
                                                  u"D2: Ereignis-Eing. 2", u"D3: Ereignis-Eing. 3", u"D4: Service",
                                                  u"O1: ", u"O2: ", u"O3: Pumpe", u"O4: ", u"Messk.1:Pegel",
                                                  u"Messk.2:Wassertemp."}));
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{0, 1, 2, 33, 34, 41, 42, 43, 44, 45, 46, 47, 48, 49, 64, 65}));
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(inputPosition(list, list[i].code), i);
    // A code that is none of the list's, or a channel beyond those in use, is "keiner".
    for (std::uint32_t code : {3u, 40u, 50u, 66u, 4000000000u}) EXPECT_EQ(inputPosition(list, code), 0u) << code;
}

TEST_F(Block, InputCode42WithoutEventInputsShowsTheDefaultName) {
    const auto list = inputList(b);
    EXPECT_EQ(list[inputPosition(list, 42)].text, u"D1: Ereignis-Eing. 1");
}

TEST_F(Block, VariantRule) {
    b.channelCount = 4;
    channel(0, 5, 0);
    channel(1, 5, 1);
    channel(2, 7, 0);
    channel(3, 5, 0);
    auto messages = applyVariantRule(b, 3);
    EXPECT_EQ(b.channels[3].variant, 2u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"Variante von 0 auf 2 ge\u00E4ndert!");
    EXPECT_EQ(messages[0].caption, u"Messgr\u00F6ssen");

    // One pass in index order: a channel met before a later increment is not met again.
    channel(0, 5, 1);
    channel(1, 5, 0);
    b.channels[3].variant = 2;
    messages = applyVariantRule(b, 3);
    EXPECT_EQ(b.channels[3].variant, 1u);
    EXPECT_EQ(messages.size(), 1u);

    // Unchanged: no message. Channels not in use do not count.
    channel(2, 9, 0);
    b.channelCount = 3;
    b.channels[2].variant = 0;
    EXPECT_TRUE(applyVariantRule(b, 2).empty());
}

TEST_F(Block, VariantStaysAtNineWithTheMaximumMessage) {
    b.channelCount = 12;
    for (std::uint32_t i = 0; i < 11; ++i) channel(i, 4, i < 10 ? i : 9);
    channel(11, 4, 0);
    auto messages = applyVariantRule(b, 11);
    EXPECT_EQ(b.channels[11].variant, 9u);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, u"ACHTUNG: Maximum 10 gleiche Messgr\u00F6ssen m\u00F6glich");
    EXPECT_EQ(messages[1].text, u"Variante von 0 auf 9 ge\u00E4ndert!");
}

TEST(HysteresisRow, ByModelAndMeasureType) {
    for (std::uint32_t type = 0; type < 8; ++type) {
        HysteresisRow rm = hysteresisRow(Model::RM7, type, 2);
        EXPECT_EQ(rm.shown, type == 2 || type == 3) << type;
        EXPECT_EQ(rm.cleared, !(type == 2 || type == 3)) << type;
        HysteresisRow gw = hysteresisRow(Model::GW5x, type, 2);
        EXPECT_EQ(gw.shown, type <= 3) << type;
        EXPECT_EQ(gw.cleared, type > 3) << type;
    }
    EXPECT_EQ(hysteresisRow(Model::RM7, 3, 2).label, u"Hysterese opt.Aufz.:");
    EXPECT_EQ(hysteresisRow(Model::RM7, 3, 2).unit, u"[ m\u00FCM ]");
    EXPECT_EQ(hysteresisRow(Model::GW5x, 1, 2).label, u"Signalstabilit\u00E4t:");
    EXPECT_EQ(hysteresisRow(Model::GW5x, 1, 2).unit, u"[mA]");
}

TEST(MinFlag, ZeroWithoutASerialPort) {
    EXPECT_EQ(storedMinFlag(0, true), 0u);
    EXPECT_EQ(storedMinFlag(2, true), 1u);
    EXPECT_EQ(storedMinFlag(2, false), 0u);
}

TEST(Gw5Delay, WordsListAndLimits) {
    struct Case {
        std::size_t position;
        std::uint32_t typed, word;
    } cases[] = {{0, 30, 0}, {1, 60, 50}, {1, 0, 10}, {1, 1, 1}, {1, 50, 50}, {1, 17, 17}, {2, 5, 100}, {3, 5, 200}};
    for (const Case& c : cases) EXPECT_EQ(delayWord(c.position, c.typed), c.word) << c.position << " " << c.typed;

    EXPECT_EQ(delayView(0).position, 0u);
    EXPECT_EQ(delayView(100).position, 2u);
    EXPECT_TRUE(delayView(200).alwaysShown);
    EXPECT_EQ(delayView(200).position, 3u);
    EXPECT_FALSE(delayView(17).alwaysShown);
    EXPECT_EQ(delayView(17).position, 1u);
    EXPECT_EQ(delayView(17).seconds, 17u);
}

TEST(Dip, PreviewAndValueSentForHorizon500) {
    const double horizon = 500.0;
    EXPECT_EQ(dipPreview(true, 1.25, horizon), u"Wert: 498.750m\u00FCM");
    EXPECT_DOUBLE_EQ(pendingSetValue(kLevelAboveSea, true, 1.25, horizon), -1.25);
    EXPECT_EQ(dipPreview(false, 498.75, horizon), u"Abstich: 1.250m");
    EXPECT_DOUBLE_EQ(pendingSetValue(kLevelAboveSea, false, 498.75, horizon), -1.25);
    EXPECT_DOUBLE_EQ(pendingSetValue(1, true, 1.25, horizon), 1.25);  // other measurands: the value itself
    EXPECT_DOUBLE_EQ(shownSetValue(kLevelAboveSea, -1.25, horizon), 498.75);
    EXPECT_DOUBLE_EQ(shownSetValue(3, 12.5, horizon), 12.5);
    EXPECT_EQ(newValueLabel(true), u"Abstich:");
    EXPECT_EQ(newValueLabel(false), u"Neuer Wert:");
}

TEST(Texts, DecimalsMeasurandsAndRange) {
    EXPECT_EQ(withDecimals(2.0, 0), u"2");
    EXPECT_EQ(withDecimals(-1.25, 1), u"-1.2");
    EXPECT_EQ(withDecimals(1.5, 3), u"1.500");
    EXPECT_EQ(withDecimals(1.5, 9), u"1.500");
    EXPECT_EQ(rangeText(0, 10, 2, u"m"), u"0.00 ..10.00 [ m ]");
    const auto entries = measurandEntries();
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_EQ(entries[2], u"Pegel m\u00FCM / m\u00FCM");
    EXPECT_EQ(measurandWithUnit(2), u"Pegel m\u00FCM [ m\u00FCM ]");
    EXPECT_EQ(intervalList(Model::RM7).size(), 11u);
    EXPECT_EQ(intervalList(Model::GW5x).back(), u"60 min");
}

TEST_F(Block, ReferenceListsForTheLimitAndAlarmEditors) {
    b.channelCount = 2;
    channel(0, 1, 0, u"Pegel");
    channel(1, 3, 0, u"Temp");
    b.limitCount = 40;  // beyond the capacity: limited
    sys::writeField(b.limits[1].limitName, u"Hoch");
    b.alarmCount = 0;
    b.timerCount = 1;
    sys::writeField(b.timers[0].timerName, u"Nacht");
    EXPECT_EQ(channelList(b), (std::vector<std::u16string>{u"K1:Pegel", u"K2:Temp"}));
    EXPECT_EQ(limitList(b).size(), kLimitCapacity);
    EXPECT_EQ(limitList(b)[1], u"G2:Hoch");
    EXPECT_TRUE(eventInputList(b).empty());
    EXPECT_EQ(alarmList(b), (std::vector<std::u16string>{u"keiner"}));
    EXPECT_EQ(outputList(b).size(), 5u);
    EXPECT_EQ(outputList(b)[1], u"O1:");
    EXPECT_EQ(timerList(b), (std::vector<std::u16string>{u"keiner", u"T1:Nacht"}));
    EXPECT_EQ(outputList(b, Model::GW5x), (std::vector<std::u16string>{u"keiner"}));
    EXPECT_EQ(timerList(b, Model::GW5x), (std::vector<std::u16string>{u"keiner"}));
    EXPECT_EQ(operationList(Model::GW5x).size(), 1u);
    EXPECT_EQ(referenceList(Model::GW5x).size(), 1u);
    EXPECT_EQ(operationList(Model::HV5x).size(), 5u);
}

TEST(SecondOperand, ListByOperationAndStoredValue) {
    EXPECT_EQ(operandList(0), OperandList::None);
    EXPECT_EQ(operandList(1), OperandList::Channels);
    EXPECT_EQ(operandList(2), OperandList::Channels);
    EXPECT_EQ(operandList(3), OperandList::Limits);
    EXPECT_EQ(operandList(4), OperandList::EventInputs);
    EXPECT_EQ(operandPosition(2), 1u);
    EXPECT_EQ(operandPosition(0), std::nullopt);
    EXPECT_EQ(storedOperand(3, 1), 2u);
    EXPECT_EQ(storedOperand(0, 1), 0u);
    EXPECT_EQ(storedOperand(4, std::nullopt), 0u);
}

}  // namespace
