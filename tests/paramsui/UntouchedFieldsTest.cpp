// What a logger holds and an editor would refuse when typed: every editor of
// every model opened on such a block, paged through and closed untouched,
// leaves the block byte for byte (so "Zum Logger" sends those values as they
// were), and shows each value whole.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "params/ui/AlarmEditors.h"
#include "params/ui/ChannelEditor.h"
#include "params/ui/EditorPreview.h"
#include "params/ui/EditorTable.h"
#include "params/ui/LoggerRecordEditor.h"
#include "params/ui/TimerEditor.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "support/ModelNames.h"

namespace {

using params::Model;
using params::RecordEditor;

// Values outside the typing rules, in every kind of field the editors show.
void holdOddValues(params::ModelParams& p) {
    if (p.model() == Model::GW8) {
        params::Gw8Params& g = p.gw8();
        g.horizon = 312.4567f;
        g.passwordCount = params::kPasswordCapacity + 2;  // above capacity
        for (params::Gw8ChannelRecord& c : g.channels) {
            c.variant = 12;
            c.decimals = 0;
            c.offset = 2.5f;
            c.interval = 40;
        }
        for (params::PasswordRecord& w : g.passwords) w.accessLevel = 9;
        return;
    }
    params::LoggerParams& b = p.block();
    b.horizon = 312.4567f;
    b.passwordCount = params::kPasswordCapacity + 2;
    b.momUpdate = 4000000000u;
    for (params::PasswordRecord& w : b.passwords) w.accessLevel = 9;
    for (params::ChannelRecord& c : b.channels) {
        c.variant = 12;
        c.input = 77;  // no entry of the input list
        c.decimals = 1;
        c.measureType = 3;  // "Mom. opt.": the hysteresis is shown and kept
        c.hysteresis = 0.25f;
        c.alarmInterval = 75;  // GW-5x: a delay above 50 seconds
        c.calculation = p.model() == Model::GW5x ? 1 : 0;
        c.scaling.offset = 2.5f;
        c.scaling.valueHigh = 312.4567f;
    }
    for (params::LimitRecord& l : b.limits) {
        l.operation = 9;  // no operation the editor knows
        l.operandB = 3;
        l.limit = 312.4567f;
        l.outputSeconds = 12345;
        l.pulses = 12345;
        l.damping = 4000000000u;
    }
    for (params::AlarmRecord& a : b.alarms) {
        a.lockFrom = 1440;  // 24:00
        a.lockUntil = 1500;
        sys::writeField(a.messageText, std::u16string(51, u'x'));  // one above "max 50"
    }
    for (params::TimerRecord& t : b.timers) {
        t.shift = 775;  // minutes above 59
        t.duration = 12345;
    }
    for (params::DigitalOutputRecord& o : b.digitalOutputs) o.lockFrom = 1440;
    for (params::EventInputRecord& e : b.eventInputs) e.damping = 12345;
    params::ConnectionRecord& c = b.connections[0];
    c.connectTime = 123456;
    c.redialCount = 12345;
    c.redialDelay = 12345;
    sys::writeField(c.modemName, u"Standard-Modem");
    sys::writeField(c.smsCentre, u"+49171 0000");
    for (params::CalculationRecord& r : b.calculations) r.points[0].x = 312.4567f;
}

class UntouchedFields : public ::testing::TestWithParam<Model> {
protected:
    UntouchedFields() : params(GetParam(), shared) {
        std::memcpy(params.bytes().data(), params::previewParams(GetParam()).bytes().data(), params.bytes().size());
        holdOddValues(params);
    }
    headless::Loop loop;
    params::SharedParams shared;
    params::ModelParams params;
    params::ParamSessionState state;
};

TEST_P(UntouchedFields, EveryEditorLeavesTheBlockByteForByte) {
    const std::vector<std::byte> before(params.bytes().begin(), params.bytes().end());
    int editors = 0;
    for (std::uint32_t group = 1; group <= 11; ++group) {
        const params::EditorFactory factory = params::editorFor(group, GetParam());
        if (!factory) continue;
        ++editors;
        state.recordIndex = 0;
        std::unique_ptr<RecordEditor> ed = factory(params, state, nullptr);
        loop.open(*ed);
        if (ed->has(RecordEditor::kNext)) {
            ed->user().click(RecordEditor::kNext);
            ed->user().click(RecordEditor::kPrevious);
        }
        ed->user().click(RecordEditor::kQuit);
        EXPECT_TRUE(ed->ended()) << "group " << group << "\n" << headless::describe(*ed);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), params.bytes().begin())) << "group " << group;
    }
    EXPECT_GE(editors, 3);
    EXPECT_TRUE(loop.messages().empty()) << sys::toBytes(loop.messages().front().box.text);
}

TEST_P(UntouchedFields, ValuesAreShownWhole) {
    if (GetParam() == Model::GW8) {
        params::ChannelEditor ed(params, state, nullptr);
        loop.open(ed);
        EXPECT_EQ(ed.text(params::ChannelEditor::kOffset), u"2.5");  // 0 decimals, yet not "2"
        return;
    }
    params::LoggerRecordEditor logger(params, state, nullptr);
    loop.open(logger);
    EXPECT_EQ(logger.text(params::LoggerRecordEditor::kPasswords), u"12");
    logger.user().click(RecordEditor::kQuit);

    params::ChannelEditor channel(params, state, nullptr);
    loop.open(channel);
    if (GetParam() == Model::HV5x) EXPECT_EQ(channel.text(params::ChannelEditor::kOffset), u"2.5");
    else EXPECT_EQ(channel.text(params::ChannelEditor::kHysteresis), u"0.25");  // 1 decimal, yet not "0.2"
    channel.user().click(RecordEditor::kQuit);

    params::TimerEditor timer(params, state, nullptr);
    loop.open(timer);
    EXPECT_EQ(timer.text(params::TimerEditor::kDuration), u"12345");  // the edit takes two digits
    EXPECT_EQ(timer.text(params::TimerEditor::kShift), u"07:75");
    timer.user().click(RecordEditor::kQuit);
}

TEST_P(UntouchedFields, AChangedFieldIsCheckedAndTheOthersStayAsTheyWere) {
    if (GetParam() == Model::GW8) GTEST_SKIP() << "no alarm channels";
    params::AlarmEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(params::AlarmEditor::kLockFrom), u"24:00");
    EXPECT_EQ(ed.text(params::AlarmEditor::kMessage).size(), 51u);
    ed.user().type(params::AlarmEditor::kLockUntil, u"24:30");  // typed: the rule holds
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_NE(loop.messages()[0].box.text.find(u"Alarmsperre bis"), std::u16string::npos);
    ed.user().type(params::AlarmEditor::kLockUntil, u"6:30");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(params.block().alarms[0].lockUntil, 390u);
    EXPECT_EQ(params.block().alarms[0].lockFrom, 1440u);  // untouched, though beyond 23:59
    EXPECT_EQ(sys::readField(params.block().alarms[0].messageText).size(), 51u);
}

INSTANTIATE_TEST_SUITE_P(Models, UntouchedFields,
                         ::testing::Values(Model::RM7, Model::GW5x, Model::HV5x, Model::GW8),
                         testsupport::ModelTestName{});

}  // namespace
