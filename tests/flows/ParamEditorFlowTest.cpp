// Each editor's record through the simulator: change it, "Zum Logger", find it
// in the logger's store; change it again without storing, "Vom Logger", and
// the editor shows the logger's record again. The set value and the reload
// of the channel after the sub-dialog as well.

#include <functional>

#include "ParamSessionFlowFixture.h"
#include "params/ui/AlarmEditors.h"
#include "params/ui/CalculationEditor.h"
#include "params/ui/ChannelEditor.h"
#include "params/ui/ConnectionEditor.h"
#include "params/ui/ConnectionProfiles.h"
#include "params/ui/ScalingEditor.h"
#include "params/ui/SetValueDialog.h"

namespace flows {
namespace {

using params::Model;
using params::RecordEditor;

class EditorRoundTrip : public ParamFlow, public ::testing::WithParamInterface<Model> {
protected:
    EditorRoundTrip() : ParamFlow(GetParam()) {}

    void SetUp() override {
        ParamFlow::SetUp();
        startSim();
        copyInto(params, storeBytes());  // the handheld starts with the logger's set
        params.formStationIdText();
        state.transferScope = 1;
    }
    bool idle() { return !state.transferring() && !session->busy(); }
    params::ModelParams& store() { return storeOfSim()->params(); }

    // Sends what `change` typed, checks the store, types something else
    // without storing, reads the record back and lets `shown` check the editor.
    void roundTrip(ui::Dialog& ed, int toLogger, int fromLogger, const std::function<void()>& change,
                   const std::function<void()>& stored, const std::function<void()>& shown,
                   const std::function<void()>& scribble) {
        change();
        ed.user().click(toLogger);
        ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
        ASSERT_EQ(session->outcome(), params::ParamOutcome::Done);
        stored();  // the logger is idle once the transfer is done
        if (!shown) return;  // the model sends the record but does not read it
        scribble();
        ed.user().click(fromLogger);
        ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
        EXPECT_EQ(session->outcome(), params::ParamOutcome::Done);
        shown();
        EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Checked);
    }
};

TEST_P(EditorRoundTrip, Channel) {
    params::ChannelEditor ed(params, state, session.get());
    loop.open(ed);
    ed.user().click(RecordEditor::kNext);
    roundTrip(
        ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
        [&] {
            ed.user().type(params::ChannelEditor::kName, u"Quelle Nord");
            ed.user().type(params::ChannelEditor::kVariant, u"3");
        },
        [&] {
            const std::uint32_t i = 1;
            if (GetParam() == Model::GW8) {
                EXPECT_EQ(sys::readField(store().gw8().channels[i].channelName), u"Quelle Nord");
                EXPECT_EQ(store().gw8().channels[i].variant, 3u);
            } else {
                EXPECT_EQ(sys::readField(store().block().channels[i].channelName), u"Quelle Nord");
                EXPECT_EQ(store().block().channels[i].variant, 3u);
            }
        },
        [&] {
            EXPECT_EQ(ed.text(params::ChannelEditor::kName), u"Quelle Nord");
            EXPECT_EQ(ed.text(params::ChannelEditor::kVariant), u"3");
        },
        [&] { ed.user().type(params::ChannelEditor::kName, u"nicht gespeichert"); });
    if (GetParam() != Model::GW8) {
        EXPECT_TRUE(gotRequest("PPar/M/2/0"));  // the scaling follows the channel
    }
}

TEST_P(EditorRoundTrip, SetValueAndTheReloadAfterIt) {
    const bool gw8 = GetParam() == Model::GW8;
    if (gw8) {
        params.gw8().horizon = 500;
        params.gw8().channels[0].measurand = 2;
        params.gw8().channels[0].decimals = 3;
        params.gw8().channels[0].rangeLow = -10;  // a value outside would be asked about first
        params.gw8().channels[0].rangeHigh = 50;
    } else {
        params.block().horizon = 500;
        params.block().channels[0].measurand = 2;
        params.block().channels[0].decimals = 3;
    }
    {
        params::SetValueDialog d(params, state, session.get());
        loop.open(d);
        if (!gw8) d.user().click(params::SetValueDialog::kDip);
        d.user().type(params::SetValueDialog::kNewValue, gw8 ? u"-1,25" : u"1,25");
        d.user().click(params::SetValueDialog::kToLogger);
        ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(d);
        EXPECT_FLOAT_EQ(storeOfSim()->setValue(0), -1.25f);
        EXPECT_EQ(state.reloadAfterSubdialog, 1u);
        EXPECT_EQ(d.text(params::SetValueDialog::kMeasured), gw8 ? u"-1.250" : u"498.750");  // the value taken
        d.user().click(params::SetValueDialog::kFromLogger);
        ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(d);
        EXPECT_EQ(d.text(params::SetValueDialog::kMeasured), gw8 ? u"-1.250" : u"498.750");  // above sea
        d.user().click(params::SetValueDialog::kQuit);
    }

    // From the channel editor: once the logger took a new value, the channel is read again.
    loop.onModal(params::kSetValueDialogId, [&](ui::Dialog& d) {
        state.reloadAfterSubdialog = 1;  // as the session sets it on the logger's confirmation
        d.user().click(params::SetValueDialog::kQuit);
    });
    params::ChannelEditor ed(params, state, session.get());
    loop.open(ed);
    const std::size_t before = requests('Q').size();
    ed.user().click(params::ChannelEditor::kSetValue);
    EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Unchecked);
    ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
    ASSERT_GT(requests('Q').size(), before);
    EXPECT_EQ(requests('Q')[before], "QPar/E/1/0");
    EXPECT_EQ(state.reloadAfterSubdialog, 0u);
}

TEST_P(EditorRoundTrip, Scaling) {
    if (GetParam() == Model::GW8 || GetParam() == Model::HV5x) GTEST_SKIP() << "no \"Messwerte\"";
    params::ScalingEditor ed(params, state, session.get());
    loop.open(ed);
    roundTrip(
        ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
        [&] {
            ed.user().type(params::ScalingEditor::kSignalLow, u"0");
            ed.user().type(params::ScalingEditor::kValueHigh, u"7,5");
        },
        [&] {
            EXPECT_EQ(store().block().channels[0].scaling.signalLow, 0.0f);
            EXPECT_FLOAT_EQ(store().block().channels[0].scaling.valueHigh, 7.5f);
        },
        [&] { EXPECT_EQ(ed.text(params::ScalingEditor::kSignalLow), u"0.000"); },
        [&] { ed.user().type(params::ScalingEditor::kSignalLow, u"3"); });
}

TEST_P(EditorRoundTrip, LimitAndAlarm) {
    if (GetParam() == Model::GW8) GTEST_SKIP() << "no limits";
    const bool reads = GetParam() != Model::HV5x;  // HV-5x sends them, its answers are not kept
    {
        params::LimitEditor ed(params, state, session.get());
        loop.open(ed);
        roundTrip(
            ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
            [&] {
                ed.user().type(params::LimitEditor::kLimit, u"2,75");
                ed.user().type(params::LimitEditor::kDamping, u"9");
            },
            [&] {
                EXPECT_FLOAT_EQ(store().block().limits[0].limit, 2.75f);
                EXPECT_EQ(store().block().limits[0].damping, 9u);
            },
            reads ? std::function<void()>([&] { EXPECT_EQ(ed.text(params::LimitEditor::kLimit), u"2.750"); })
                  : nullptr,
            [&] { ed.user().type(params::LimitEditor::kLimit, u"1"); });
        ed.user().click(RecordEditor::kQuit);
    }
    params::AlarmEditor ed(params, state, session.get());
    loop.open(ed);
    roundTrip(
        ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
        [&] {
            ed.user().type(params::AlarmEditor::kLockFrom, u"6:5");
            ed.user().type(params::AlarmEditor::kMessage, u"Pegel hoch");
        },
        [&] {
            EXPECT_EQ(store().block().alarms[0].lockFrom, 410u);
            EXPECT_EQ(sys::readField(store().block().alarms[0].messageText), u"Pegel hoch");
        },
        reads ? std::function<void()>([&] {
            EXPECT_EQ(ed.text(params::AlarmEditor::kLockFrom), u"06:50");
            EXPECT_EQ(ed.text(params::AlarmEditor::kMessage), u"Pegel hoch");
        })
              : nullptr,
        [&] { ed.user().type(params::AlarmEditor::kLockFrom, u"1:00"); });
}

TEST_P(EditorRoundTrip, EventInputOutputAndCalculation) {
    if (GetParam() != Model::RM7) GTEST_SKIP() << "RM-7 only";
    {
        params::EventInputEditor ed(params, state, session.get());
        loop.open(ed);
        roundTrip(
            ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
            [&] { ed.user().type(params::EventInputEditor::kResetAfter, u"12"); },
            [&] { EXPECT_EQ(store().block().eventInputs[0].resetAfter, 12u); },
            [&] { EXPECT_EQ(ed.text(params::EventInputEditor::kResetAfter), u"12"); },
            [&] { ed.user().type(params::EventInputEditor::kResetAfter, u"1"); });
        ed.user().click(RecordEditor::kQuit);
    }
    {
        params::DigitalOutputEditor ed(params, state, session.get());
        loop.open(ed);
        ed.user().click(RecordEditor::kNext);
        roundTrip(
            ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
            [&] { ed.user().type(params::DigitalOutputEditor::kLockUntil, u"23:45"); },
            [&] { EXPECT_EQ(store().block().digitalOutputs[1].lockUntil, 23u * 60 + 45); },
            [&] { EXPECT_EQ(ed.text(params::DigitalOutputEditor::kLockUntil), u"23:45"); },
            [&] { ed.user().type(params::DigitalOutputEditor::kLockUntil, u"1"); });
        ed.user().click(RecordEditor::kQuit);
    }
    params::CalculationEditor ed(params, state, session.get());
    loop.open(ed);
    roundTrip(
        ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
        [&] {
            ed.user().type(params::CalculationEditor::kName, u"Schl\u00FCssel");
            ed.user().type(params::CalculationEditor::pointY(15), u"12,5");
        },
        [&] {
            EXPECT_EQ(sys::readField(store().block().calculations[0].calculationName), u"Schl\u00FCssel");
            EXPECT_FLOAT_EQ(store().block().calculations[0].points[15].y, 12.5f);
            EXPECT_FLOAT_EQ(store().block().calculations[0].points[1].y, 1.25f);  // untouched, kept
        },
        [&] {
            EXPECT_EQ(ed.text(params::CalculationEditor::kName), u"Schl\u00FCssel");
            EXPECT_EQ(ed.text(params::CalculationEditor::pointY(15)), u"12.5");
        },
        [&] { ed.user().type(params::CalculationEditor::kName, u"x"); });
    EXPECT_TRUE(gotRequest("QPar/Q/1/0"));
}

TEST_P(EditorRoundTrip, ConnectionWithAProfile) {
    if (GetParam() == Model::GW8) GTEST_SKIP() << "no connections";
    ASSERT_TRUE(core::createFolders(ctx.paths));
    ASSERT_TRUE(params::writeExampleProfiles(ctx.paths));
    params::ConnectionEditor ed(params, state, session.get());
    loop.open(ed);
    ASSERT_GE(ed.itemCount(params::ConnectionEditor::kModemType), 2);  // and the logger's own modem, if no profile
    roundTrip(
        ed, RecordEditor::kToLogger, RecordEditor::kFromLogger,
        [&] {
            ed.user().choose(params::ConnectionEditor::kModemType, u"GSM-Modem Dualband");
            ed.user().choose(params::ConnectionEditor::kSms, u"Beispiel SMS-Zentrale");
            ed.user().type(params::ConnectionEditor::kRedialCount, u"4");
        },
        [&] {
            const params::ConnectionRecord& v = store().block().connections[0];
            EXPECT_EQ(sys::readField(v.modemName), u"GSM-Modem Dualband");
            EXPECT_EQ(sys::readField(v.modemLine2), u"AT+CPIN?");
            EXPECT_EQ(sys::readField(v.smsCentre), u"+49000000001");
            EXPECT_EQ(v.redialCount, 4u);
        },
        [&] {
            EXPECT_EQ(ed.text(params::ConnectionEditor::kModemType), u"GSM-Modem Dualband");
            EXPECT_EQ(ed.text(params::ConnectionEditor::kSms), u"Beispiel SMS-Zentrale");
            EXPECT_EQ(ed.text(params::ConnectionEditor::kRedialCount), u"4");
        },
        [&] { ed.user().type(params::ConnectionEditor::kRedialCount, u"9"); });
}

INSTANTIATE_TEST_SUITE_P(Models, EditorRoundTrip, ::testing::ValuesIn(params::kAllModels),
                         testsupport::ModelTestName{});

}  // namespace
}  // namespace flows
