// The channel editor and its set-value sub-dialog without a logger: the
// variant rule's message, the input list's codes, the hysteresis rule, "Min",
// the GW-5x delay limits, the per-model fields and the dip preview.

#include <gtest/gtest.h>

#include <cstring>

#include "params/protocol/WireFormat.h"
#include "params/ui/ChannelEditor.h"
#include "params/ui/EditorPreview.h"
#include "params/ui/SetValueDialog.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"

namespace {

using params::ChannelEditor;
using params::Model;
using params::ModelParams;
using params::RecordEditor;
using params::SetValueDialog;

class ChannelEditorTest : public ::testing::Test {
protected:
    explicit ChannelEditorTest(Model m = Model::RM7) : params(m, shared) {
        std::memcpy(params.bytes().data(), params::previewParams(m).bytes().data(), params.bytes().size());
    }
    params::ChannelRecord& ch(std::uint32_t i) { return params.block().channels[i]; }
    void channel(std::uint32_t i, const char16_t* name, std::uint32_t measurand, std::uint32_t variant) {
        sys::writeField(ch(i).channelName, name);
        ch(i).measurand = measurand;
        ch(i).variant = variant;
    }
    headless::Loop loop;
    params::SharedParams shared;
    ModelParams params;
    params::ParamSessionState state;
};

TEST_F(ChannelEditorTest, ANewChannelOfAMeasurandTwoOthersHaveGetsVariant2WithTheMessage) {
    params.block().channelCount = 3;
    channel(0, u"Pegel 1", 2, 0);
    channel(1, u"Pegel 2", 2, 1);
    channel(2, u"Neu", 3, 0);
    state.recordIndex = 2;
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Messkanal:3 von 3");
    EXPECT_EQ(ed.itemCount(ChannelEditor::kMeasurand), 32);
    ed.user().choose(ChannelEditor::kMeasurand, 2);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Variante von 0 auf 2 ge\u00E4ndert!");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Messgr\u00F6ssen");
    EXPECT_EQ(ed.text(ChannelEditor::kVariant), u"2");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(ch(2).measurand, 2u);
    EXPECT_EQ(ch(2).variant, 2u);
}

TEST_F(ChannelEditorTest, InputListShowsCodesByTheirEntriesAndStoresTheChosenCode) {
    params.block().eventInputCount = 0;
    params.block().inputCount = 4;
    ch(0).input = 42;
    ch(1).input = 50;  // no entry: shown as "keiner", kept unless another is chosen
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(ChannelEditor::kInput), u"D1: Ereignis-Eing. 1");
    EXPECT_EQ(ed.text(ChannelEditor::kInputCode), u"42");
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(ed.text(ChannelEditor::kInput), u"keiner");
    EXPECT_EQ(ed.text(ChannelEditor::kInputCode), u"50");
    ed.user().click(RecordEditor::kPrevious);
    EXPECT_EQ(ch(1).input, 50u);
    ed.user().choose(ChannelEditor::kInput, u"Messk.2:");
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(ch(0).input, 65u);
    // "keiner" chosen over a code the list does not know: the code becomes 0.
    ed.user().choose(ChannelEditor::kInput, u"keiner");
    ed.user().click(RecordEditor::kPrevious);
    EXPECT_EQ(ch(1).input, 0u);
    EXPECT_EQ(ed.control(ChannelEditor::kCalculation).items.front().text, u"keine");
}

TEST_F(ChannelEditorTest, MomOptToSummeClearsTheHysteresis) {
    ch(0).measurand = 2;
    ch(0).decimals = 2;
    ch(0).measureType = 3;
    ch(0).hysteresis = 0.05f;
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_TRUE(ed.visible(ChannelEditor::kHysteresis));
    EXPECT_EQ(ed.text(ChannelEditor::kHysteresis), u"0.05");  // the channel's decimals
    EXPECT_EQ(ed.text(ChannelEditor::kHysteresisUnit), u"[ m\u00FCM ]");
    ed.user().choose(ChannelEditor::kMeasureType, u"Summe");
    EXPECT_EQ(ch(0).measureType, 4u);
    EXPECT_EQ(ch(0).hysteresis, 0.0f);
    EXPECT_FALSE(ed.visible(ChannelEditor::kHysteresis));
    EXPECT_FALSE(ed.visible(ChannelEditor::kHysteresisLabel));
}

TEST_F(ChannelEditorTest, AHysteresisLeftAsShownKeepsItsExactValue) {
    ch(0).decimals = 1;
    ch(0).measureType = 2;
    ch(0).hysteresis = 0.125f;
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(ChannelEditor::kHysteresis), u"0.125");  // the decimals the value needs
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(ch(0).hysteresis, 0.125f);
    ed.user().click(RecordEditor::kPrevious);
    ed.user().type(ChannelEditor::kHysteresis, u"0,3");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FLOAT_EQ(ch(0).hysteresis, 0.3f);
}

TEST_F(ChannelEditorTest, MinOnlyWithASerialPort) {
    ch(0).serialPort = 2;
    ch(0).minFlag = 1;
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_TRUE(ed.visible(ChannelEditor::kMin));
    EXPECT_TRUE(ed.checked(ChannelEditor::kMin));
    ed.user().choose(ChannelEditor::kSerialPort, 0);
    EXPECT_FALSE(ed.visible(ChannelEditor::kMin));
    EXPECT_EQ(ch(0).serialPort, 0u);
    EXPECT_EQ(ch(0).minFlag, 0u);
}

class Gw5ChannelEditorTest : public ChannelEditorTest {
protected:
    Gw5ChannelEditorTest() : ChannelEditorTest(Model::GW5x) {}
};

TEST_F(Gw5ChannelEditorTest, DelayLimitsAndTheImmerBox) {
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.itemCount(ChannelEditor::kInterval), 10);  // without "ohne Abschluss"
    ed.user().choose(ChannelEditor::kSecond, u"Messverz.");
    ASSERT_TRUE(ed.visible(ChannelEditor::kDelaySeconds));
    EXPECT_FALSE(ed.visible(ChannelEditor::kAlways));
    struct Case {
        const char16_t* typed;
        std::uint32_t stored;
    } cases[] = {{u"60", 50}, {u"0", 10}, {u"25", 25}};
    for (const Case& c : cases) {
        ed.user().type(ChannelEditor::kDelaySeconds, c.typed);
        ed.user().click(RecordEditor::kNext);
        EXPECT_EQ(ch(0).alarmInterval, c.stored) << sys::toBytes(c.typed);
        ed.user().click(RecordEditor::kPrevious);
        EXPECT_EQ(ed.text(ChannelEditor::kDelaySeconds), std::u16string(params::formatU32(c.stored)));
    }
    ed.user().type(ChannelEditor::kDelaySeconds, u"25");
    ed.user().choose(ChannelEditor::kSecond, u"min.Messwert abwarten");
    ASSERT_TRUE(ed.visible(ChannelEditor::kAlways));
    ed.user().click(ChannelEditor::kAlways);
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(ch(0).alarmInterval, 200u);
    EXPECT_EQ(ch(0).calculation, 1u);  // "immer" in the word RM-7 uses for the calculation
}

TEST_F(Gw5ChannelEditorTest, SignalStabilityForPlainTypes) {
    ch(0).measureType = 0;
    ch(0).hysteresis = 0.2f;
    ChannelEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_TRUE(ed.visible(ChannelEditor::kHysteresis));
    EXPECT_EQ(ed.text(ChannelEditor::kHysteresisLabel), u"Signalstabilit\u00E4t:");
    EXPECT_EQ(ed.text(ChannelEditor::kHysteresisUnit), u"[mA]");
}

TEST(ReadOnlyMeasurandModels, OffsetAndRangeOnTheEditor) {
    headless::Loop loop;
    params::SharedParams shared;
    params::ParamSessionState state;
    ModelParams hv(Model::HV5x, shared);
    hv.block().channelCount = 1;
    params::ChannelRecord& c = hv.block().channels[0];
    c.measurand = 2;
    c.decimals = 2;
    c.input = 3;
    c.scaling = {4, 20, 0.5f, 10, 0.25f};
    ChannelEditor ed(hv, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(ChannelEditor::kMeasurandText), u"Pegel m\u00FCM [ m\u00FCM ]");
    EXPECT_EQ(ed.text(ChannelEditor::kRange), u"0.50 ..10.00 [ m\u00FCM ]");
    EXPECT_EQ(ed.text(ChannelEditor::kOffset), u"0.25");
    EXPECT_EQ(ed.text(ChannelEditor::kInputNumber), u"3");
    ed.user().type(ChannelEditor::kOffset, u"-0,5");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FLOAT_EQ(c.scaling.offset, -0.5f);
    EXPECT_EQ(c.input, 3u);

    ModelParams gw8(Model::GW8, shared);
    gw8.gw8().channelCount = 1;
    params::Gw8ChannelRecord& g = gw8.gw8().channels[0];
    g.measurand = 3;
    g.decimals = 1;
    g.rangeLow = -5;
    g.rangeHigh = 35;
    ChannelEditor ed8(gw8, state, nullptr);
    loop.open(ed8);
    EXPECT_EQ(ed8.text(ChannelEditor::kRange), u"-5.0 ..35.0 [ \u00B0C ]");
    EXPECT_FALSE(ed8.has(ChannelEditor::kScaling));
}

class SetValueTest : public ChannelEditorTest {};

TEST_F(SetValueTest, DipPreviewAndValueSentForHorizon500) {
    params.block().horizon = 500.0f;
    ch(0).measurand = 2;
    ch(0).decimals = 3;
    SetValueDialog d(params, state, nullptr);
    loop.open(d);
    EXPECT_EQ(d.text(SetValueDialog::kNewValueLabel), u"Neuer Wert:");

    d.user().click(SetValueDialog::kDip);
    EXPECT_EQ(d.text(SetValueDialog::kNewValueLabel), u"Abstich:");
    d.user().type(SetValueDialog::kNewValue, u"1,250");
    d.user().focus(SetValueDialog::kDip);  // the field loses the focus
    EXPECT_EQ(d.text(SetValueDialog::kPreview), u"Wert: 498.750m\u00FCM");
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, -1.25f);

    d.user().click(SetValueDialog::kDip);
    EXPECT_EQ(d.text(SetValueDialog::kNewValueLabel), u"Neuer Wert:");
    d.user().type(SetValueDialog::kNewValue, u"498.750");
    d.user().focus(SetValueDialog::kDip);
    EXPECT_EQ(d.text(SetValueDialog::kPreview), u"Abstich: 1.250m");
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, -1.25f);

    d.user().type(SetValueDialog::kNewValue, u"7 m");
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, -1.25f);  // refused: nothing taken
    EXPECT_EQ(d.focus(), SetValueDialog::kNewValue);
}

TEST_F(SetValueTest, OtherMeasurandsAndGw8TakeTheValueAsTyped) {
    ch(0).measurand = 3;
    SetValueDialog d(params, state, nullptr);
    loop.open(d);
    d.user().type(SetValueDialog::kNewValue, u"12,5");
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, 12.5f);
    EXPECT_EQ(d.text(SetValueDialog::kPreview), u"");

    ModelParams gw8(Model::GW8, shared);
    gw8.gw8().channelCount = 1;
    gw8.gw8().horizon = 500;
    gw8.gw8().channels[0].measurand = 2;
    SetValueDialog d8(gw8, state, nullptr);
    loop.open(d8);
    EXPECT_FALSE(d8.visible(SetValueDialog::kDip));
    d8.user().type(SetValueDialog::kNewValue, u"1.25");
    d8.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, 1.25f);
}

TEST_F(SetValueTest, Gw8AsksBeforeAValueOutsideTheRange) {
    ModelParams gw8(Model::GW8, shared);
    gw8.gw8().channelCount = 1;
    params::Gw8ChannelRecord& g = gw8.gw8().channels[0];
    g.measurand = 3;
    g.decimals = 2;
    g.rangeLow = 0;
    g.rangeHigh = 50;
    SetValueDialog d(gw8, state, nullptr);
    loop.open(d);
    d.user().type(SetValueDialog::kNewValue, u"999");
    loop.answer(ui::Answer::No);
    d.user().click(SetValueDialog::kToLogger);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text,
              u"Der neue Wert 999.000 liegt au\u00DFerhalb des Messbereichs 0.00 ..50.00 [ \u00B0C ].\r\n"
              u"Trotzdem senden?");
    EXPECT_FLOAT_EQ(shared.setValue.pending, 0.0f);  // not taken
    loop.answer(ui::Answer::Yes);
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_FLOAT_EQ(shared.setValue.pending, 999.0f);
    d.user().type(SetValueDialog::kNewValue, u"49,5");  // inside: no question
    d.user().click(SetValueDialog::kToLogger);
    EXPECT_EQ(loop.messages().size(), 2u);
    EXPECT_FLOAT_EQ(shared.setValue.pending, 49.5f);
}

}  // namespace
