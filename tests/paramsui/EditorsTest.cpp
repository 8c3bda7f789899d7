// The editors of the logger record, the timers and time windows, and the date
// and time, on the sample block of each model, without a logger.

#include <gtest/gtest.h>

#include <cstring>

#include "params/ui/DateTimeEditor.h"
#include "params/ui/EditorPreview.h"
#include "params/ui/EditorTable.h"
#include "params/ui/LoggerRecordEditor.h"
#include "params/ui/TimerEditor.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "support/ModelNames.h"

namespace {

using params::LoggerRecordEditor;
using params::Model;
using params::RecordEditor;
using params::TimerEditor;

class ModelEditors : public ::testing::TestWithParam<Model> {
protected:
    ModelEditors() : params(GetParam(), shared) {
        std::memcpy(params.bytes().data(), params::previewParams(GetParam()).bytes().data(), params.bytes().size());
    }
    Model model() const { return GetParam(); }
    std::uint32_t passwordCount() const {
        return model() == Model::GW8 ? params.gw8().passwordCount : params.block().passwordCount;
    }
    float horizon() const { return model() == Model::GW8 ? params.gw8().horizon : params.block().horizon; }

    headless::Loop loop;
    params::SharedParams shared;
    params::ModelParams params;
    params::ParamSessionState state;
};

TEST_P(ModelEditors, LoggerRecordRefusesWhatCannotBeStored) {
    LoggerRecordEditor ed(params, state, nullptr);
    loop.open(ed);
    const int expectedId = model() == Model::RM7 ? 201 : model() == Model::GW8 ? 203 : 202;
    EXPECT_EQ(ed.resourceId(), expectedId);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"Station BY001 / 4711");
    EXPECT_EQ(ed.text(LoggerRecordEditor::kStationName), u"Musterbach Pegel");
    EXPECT_EQ(ed.text(LoggerRecordEditor::kPasswords), u"3");

    ed.user().type(LoggerRecordEditor::kPasswords, u"11");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    EXPECT_NE(loop.messages().back().box.text.find(u"h\u00F6chstens 10 m\u00F6glich"), std::u16string::npos);
    EXPECT_EQ(ed.focus(), LoggerRecordEditor::kPasswords);

    ed.user().type(LoggerRecordEditor::kPasswords, u"10");
    ed.user().type(LoggerRecordEditor::kHorizon, u"7 m");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    EXPECT_EQ(ed.focus(), LoggerRecordEditor::kHorizon);
    EXPECT_EQ(passwordCount(), 3u);  // nothing of the record until it is mended

    ed.user().type(LoggerRecordEditor::kHorizon, u"1,5");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(passwordCount(), 10u);
    EXPECT_FLOAT_EQ(horizon(), 1.5f);
    EXPECT_EQ(loop.messages().size(), 2u);
}

TEST_P(ModelEditors, LoggerRecordFieldsOfTheModel) {
    LoggerRecordEditor ed(params, state, nullptr);
    loop.open(ed);
    if (model() == Model::GW8) {
        EXPECT_EQ(ed.text(LoggerRecordEditor::kChannels), u"4");
        EXPECT_FALSE(ed.has(LoggerRecordEditor::kPhone));
        return;
    }
    // "Stationsinfo" is hidden in HV-5x and kept as it was.
    EXPECT_EQ(ed.visible(LoggerRecordEditor::kStationInfo), model() != Model::HV5x);
    EXPECT_EQ(ed.visible(LoggerRecordEditor::kStationInfo + RecordEditor::kLabelOffset), model() != Model::HV5x);
    EXPECT_EQ(ed.has(LoggerRecordEditor::kCalculations), model() == Model::RM7);
    // GW-5x and HV-5x: the word of the event inputs is the number of values averaged, not a count.
    ed.user().type(LoggerRecordEditor::kEventInputs, u"50");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(ed.ended(), model() != Model::RM7);
    if (model() == Model::RM7) {
        EXPECT_NE(loop.messages().back().box.text.find(u"h\u00F6chstens 4 m\u00F6glich"), std::u16string::npos);
        return;
    }
    EXPECT_EQ(params.block().eventInputCount, 50u);
    EXPECT_EQ(sys::readField(params.block().stationInfo), u"Br\u00FCcke Nord");
}

TEST_P(ModelEditors, TimerShiftIsTypedAsHoursAndMinutes) {
    if (model() == Model::GW8) {
        EXPECT_EQ(params::editorFor(10, model()), nullptr);  // no timers
        return;
    }
    TimerEditor ed(params, state, nullptr);
    loop.open(ed);
    const bool rm7 = model() == Model::RM7;
    EXPECT_EQ(ed.text(RecordEditor::kTitle), rm7 ? u"BY001 / 4711 Timer:1 von 2" : u"BY001 / 4711 Zeitfenster:1 von 2");
    EXPECT_EQ(ed.has(TimerEditor::kAlarm), rm7);
    EXPECT_EQ(ed.text(TimerEditor::kShift), u"07:30");
    EXPECT_EQ(ed.text(TimerEditor::kDuration), u"05");
    EXPECT_EQ(ed.itemCount(TimerEditor::kRepetition), 17);
    EXPECT_EQ(ed.text(TimerEditor::kRepetition), u"24 h");
    EXPECT_TRUE(ed.checked(TimerEditor::kActive));
    if (rm7) {
        EXPECT_EQ(ed.itemText(TimerEditor::kAlarm, 2), u"A2:Zentrale");
        EXPECT_EQ(ed.itemCount(TimerEditor::kAlarm), 3);
        EXPECT_EQ(ed.itemText(TimerEditor::kOutput, 4), u"O4:Reserve");
        EXPECT_EQ(ed.text(TimerEditor::kOutput), u"O2:Ventil");
    }

    ed.user().type(TimerEditor::kShift, u"7 m");
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(state.recordIndex, 0u);
    EXPECT_EQ(ed.focus(), TimerEditor::kShift);

    ed.user().type(TimerEditor::kShift, u"7");
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(params.block().timers[0].shift, 7u);
    ed.user().type(TimerEditor::kShift, u"18.45");
    ed.user().click(RecordEditor::kPrevious);
    EXPECT_EQ(params.block().timers[1].shift, 1845u);
    EXPECT_EQ(ed.text(TimerEditor::kShift), u"00:07");
    ed.user().type(TimerEditor::kShift, u"07.30");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(params.block().timers[0].shift, 730u);
}

TEST_P(ModelEditors, DateAndTimeFollowTheHandheldsClock) {
    sys::FixedClock clock{sys::SystemTime{2024, 3, 5, 31, 23, 59, 59, 0},
                          sys::TimeZone{0, 0, -60, sys::ZoneState::Daylight}};
    params::DateTimeEditor ed(params, state, nullptr, clock);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"Station BY001 / 4711");
    EXPECT_EQ(ed.text(params::DateTimeEditor::kHostDate), u"31.03.2024");
    EXPECT_EQ(ed.text(params::DateTimeEditor::kHostTime), u"23:59:59");
    EXPECT_TRUE(ed.checked(params::DateTimeEditor::kSummerTime));
    clock.set(sys::SystemTime{2024, 4, 1, 1, 0, 0, 0, 0});
    loop.advance(999);
    EXPECT_EQ(ed.text(params::DateTimeEditor::kHostTime), u"23:59:59");
    loop.advance(1);
    EXPECT_EQ(ed.text(params::DateTimeEditor::kHostDate), u"01.04.2024");
    EXPECT_EQ(ed.text(params::DateTimeEditor::kHostTime), u"00:00:00");
    EXPECT_TRUE(loop.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Models, ModelEditors, ::testing::ValuesIn(params::kAllModels), testsupport::ModelTestName{});

TEST(DateTimeEditor, AnUnknownTimeZoneIsToldAtOpening) {
    headless::Loop loop;
    params::SharedParams shared;
    params::ModelParams params(Model::GW5x, shared);
    params::ParamSessionState state;
    sys::FixedClock clock{sys::SystemTime{2024, 1, 1, 1, 8, 0, 0, 0}, sys::TimeZone{}};
    params::DateTimeEditor ed(params, state, nullptr, clock);
    loop.open(ed);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Sie sollten die Zeitzone noch richtig einstellen!");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Info");
    EXPECT_FALSE(ed.checked(params::DateTimeEditor::kSummerTime));
}

}  // namespace
