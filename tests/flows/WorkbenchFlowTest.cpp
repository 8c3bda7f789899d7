// The parameter workbench of each model on a headless loop, with its editors,
// against the simulated logger over a pseudo-terminal.

#include <cstring>

#include "ParamSessionFlowFixture.h"
#include "params/ui/ParamFile.h"
#include "params/ui/ParameterWorkbench.h"
#include "params/ui/PasswordEditor.h"
#include "params/ui/TimerEditor.h"

namespace flows {
namespace {

using params::Model;
using params::ParameterWorkbench;
using params::RecordEditor;
using W = ParameterWorkbench;

constexpr int radio(int group) { return W::kRadioBase + group; }

class WorkbenchFlow : public QueryFlow, public ::testing::WithParamInterface<Model> {
protected:
    WorkbenchFlow() : params(GetParam(), shared) {}

    void SetUp() override {
        QueryFlow::SetUp();
        link.setForegroundWindow([this] { return loop.foregroundAnyThread(); });
        loop.onModal(152, [](ui::Dialog& d) { d.user().click(1); });
        ctx.currentStation = station(u"0815", u"4711");
    }
    void TearDown() override {
        if (wb && wb->isOpen() && !wb->ended()) wb->end(0);
        loop.pump();
        QueryFlow::TearDown();
    }

    Model model() const { return GetParam(); }

    void startSim() {
        sim::SimOptions options;
        options.logger.model = model();
        options.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
        // As in the demo: the model's own logger, whatever the quick query uses.
        ctx.runPort = u"/nonexistent/tty";
        ctx.runPortOfModel[static_cast<std::size_t>(model())] = sys::fromBytes(simulator->path());
        // The logger keeps two passwords and (where the model has them) two timers.
        simulator->withLogger([this](sim::Logger& l) {
            params::ModelParams& p = l.paramStore().params();
            if (p.model() == Model::GW8) {
                p.gw8().passwordCount = 2;
                sys::writeField(p.gw8().passwords[1].userName, u"Pegelwart");
            } else {
                p.block().passwordCount = 2;
                p.block().timerCount = 2;
                sys::writeField(p.block().passwords[1].userName, u"Pegelwart");
                sys::writeField(p.block().timers[1].timerName, u"Abend");
            }
            return 0;
        });
    }

    void openWorkbench() {
        wb = std::make_unique<ParameterWorkbench>(ctx, &link, params, clock);
        loop.open(*wb);
    }

    bool idle() { return !wb->state().transferring() && !wb->session()->busy(); }
    // A transfer started by `press` runs to its end; the empty block's station
    // differs from the logger's, which the user accepts.
    void runTransfer(const std::function<void()>& press) {
        if (params.stationIdText != u"0815/4711") loop.answer(ui::Answer::Ok);
        press();
        ASSERT_TRUE(until([&] { return idle(); }, 30s)) << headless::describe(*wb);
        EXPECT_EQ(wb->session()->outcome(), params::ParamOutcome::Done);
    }
    void readAll() {
        wb->user().click(radio(0));
        runTransfer([&] { wb->user().click(W::kLoggerRead); });
    }

    std::vector<std::byte> storeBytes() {
        return simulator->withLogger([](sim::Logger& l) {
            auto b = l.paramStore().params().bytes();
            return std::vector<std::byte>(b.begin(), b.end());
        });
    }
    std::vector<std::byte> blockBytes() const {
        auto b = params.bytes();
        return std::vector<std::byte>(b.begin(), b.end());
    }

    params::SharedParams shared;
    params::ModelParams params;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<ParameterWorkbench> wb;
};

TEST_P(WorkbenchFlow, AFreshStartHasAnEmptyBlockAndNothingToEdit) {
    openWorkbench();
    // Zero, apart from the defaults of the cleared unused slots.
    params::SharedParams otherShared;
    params::ModelParams empty(model(), otherShared);
    params::clearAfterLoading(empty);
    EXPECT_TRUE(std::equal(empty.bytes().begin(), empty.bytes().end(), params.bytes().begin()));
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Indeterminate);
    EXPECT_TRUE(wb->checked(radio(0)));
    EXPECT_EQ(wb->caption(), params::workbenchRow(model()).caption);
    EXPECT_EQ(wb->has(W::kSerial), model() != Model::GW8);
    wb->user().click(radio(5));
    wb->user().click(W::kEdit);
    wb->user().click(W::kLoggerRead);
    ASSERT_EQ(loop.messages().size(), 2u);
    for (const auto& m : loop.messages()) {
        EXPECT_EQ(m.box.text, u"Keine Messkan\u00E4le parametriert");
        EXPECT_EQ(m.box.caption, u"Info");
        EXPECT_EQ(m.box.icon, ui::Icon::Stop);
    }
    EXPECT_FALSE(wb->state().transferring());
    // "alle Gruppen" has no editor: the user is told to choose a group.
    wb->user().click(radio(0));
    wb->user().click(W::kEdit);
    ASSERT_EQ(loop.messages().size(), 3u);
    EXPECT_NE(loop.messages().back().box.text.find(u"Gruppe w\u00E4hlen"), std::u16string::npos);
    EXPECT_EQ(loop.messages().back().box.icon, ui::Icon::Info);
}

TEST_P(WorkbenchFlow, ReadDateAndTimeDoesNothingAndAnyButtonWaitsForTheTransfer) {
    startSim();
    openWorkbench();
    wb->user().click(radio(12));
    wb->user().click(W::kLoggerRead);
    wb->user().click(W::kLoggerWrite);
    EXPECT_FALSE(wb->state().transferring());
    loop.pump();
    EXPECT_TRUE(simulator->exchanges().empty());

    // A whole read: every button meanwhile is ignored; "Quit" asks, "Nein" goes on.
    wb->user().click(radio(0));
    loop.onMessage([](const ui::MessageBox& b) {
        return b.caption == u"Logger parametrieren" ? ui::Answer::Ok : ui::Answer::No;
    });
    wb->user().click(W::kLoggerRead);
    ASSERT_TRUE(wb->state().transferring());
    for (int id : {W::kFileRead, W::kFileWrite, W::kEdit, W::kLoggerWrite, radio(1)}) wb->user().click(id);
    EXPECT_EQ(wb->state().selectedGroup, 0u);
    EXPECT_TRUE(wb->checked(radio(0)));  // the radio shows the group in force
    EXPECT_TRUE(loop.files().empty());
    wb->user().click(W::kQuit);
    EXPECT_EQ(loop.messages().back().box.text, u"\u00DCbertragung abbrechen?");
    EXPECT_FALSE(wb->ended());
    ASSERT_TRUE(until([&] { return idle(); }, 30s));
    EXPECT_EQ(wb->session()->outcome(), params::ParamOutcome::Done);
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Checked);
    const std::u16string last = model() == Model::GW8 ? u"" : u"Hardware pr\u00FCfen";
    EXPECT_EQ(wb->text(W::kProgress), params::workbenchRow(model()).doneText ? u"Fertig!" : last);
    EXPECT_EQ(loop.cursor(), ui::Cursor::Arrow);
}

TEST_P(WorkbenchFlow, ReadEditSendReadBackAndKeepTheBlockInTheDefaultFile) {
    startSim();
    openWorkbench();
    readAll();
    EXPECT_EQ(params.stationName(), u"Musterbach");
    EXPECT_EQ(wb->text(W::kStationName), u"Musterbach");
    EXPECT_EQ(wb->text(W::kTitle), u"Station 0815 / 4711");

    // The second password in its editor, sent from there.
    loop.onModal(params::kPasswordEditorId, [&](ui::Dialog& d) {
        EXPECT_EQ(d.text(RecordEditor::kTitle), u"0815 / 4711 Passwort:1 von 2");
        d.user().click(RecordEditor::kNext);
        EXPECT_EQ(d.text(params::PasswordEditor::kUser), u"Pegelwart");
        d.user().type(params::PasswordEditor::kPassword, u"neu7");
        d.user().choose(params::PasswordEditor::kAccess, 2);
        d.user().click(RecordEditor::kToLogger);
        // Sent, then read back (the session asks for it once the logger confirmed).
        ASSERT_TRUE(until([&] { return idle() && d.check(RecordEditor::kCurrent) == ui::Check::Checked; }, 30s))
            << headless::describe(d);
        d.user().click(RecordEditor::kQuit);
    });
    wb->user().click(radio(4));
    wb->user().click(W::kEdit);
    EXPECT_EQ(wb->state().transferScope, 2u);

    if (model() != Model::GW8) {
        const int editorId = model() == Model::RM7 ? params::kTimerEditorId : params::kTimeWindowEditorId;
        loop.onModal(editorId, [&](ui::Dialog& d) {
            d.user().click(RecordEditor::kNext);
            EXPECT_EQ(d.text(params::TimerEditor::kName), u"Abend");
            d.user().type(params::TimerEditor::kShift, u"07.30");
            d.user().click(RecordEditor::kToLogger);
            ASSERT_TRUE(until([&] { return idle(); }, 30s)) << headless::describe(d);
            EXPECT_EQ(d.check(RecordEditor::kCurrent), ui::Check::Checked);
            EXPECT_EQ(d.text(params::TimerEditor::kShift), u"07:30");
            d.user().click(RecordEditor::kQuit);
        });
        wb->user().click(radio(10));
        wb->user().click(W::kEdit);
    }
    EXPECT_TRUE(loop.messages().empty() || loop.messages().back().box.caption == u"Logger parametrieren");

    // The logger holds what was sent.
    simulator->withLogger([&](sim::Logger& l) {
        params::ModelParams& store = l.paramStore().params();
        const params::PasswordRecord& pw =
            model() == Model::GW8 ? store.gw8().passwords[1] : store.block().passwords[1];
        EXPECT_EQ(sys::readField(pw.password), u"neu7");
        EXPECT_EQ(pw.accessLevel, 2u);
        if (model() != Model::GW8) {
            EXPECT_EQ(store.block().timers[1].shift, 730u);
        }
        return 0;
    });

    // Read back whole: the block has them.
    readAll();
    const params::PasswordRecord& pw = model() == Model::GW8 ? params.gw8().passwords[1] : params.block().passwords[1];
    EXPECT_EQ(sys::readField(pw.password), u"neu7");
    if (model() != Model::GW8) {
        EXPECT_EQ(params.block().timers[1].shift, 730u);
    }

    // "Quit" leaves the block in the default file; a new start gives it back.
    std::vector<std::byte> before = blockBytes();
    wb->user().click(W::kQuit);
    EXPECT_TRUE(wb->ended());
    EXPECT_FALSE(link.isOpen());
    loop.pump();
    EXPECT_TRUE(until([&] {
        for (const auto& e : simulator->exchanges())
            if (e.request.starts_with("logoff")) return true;
        return false;
    }));
    params.zero();
    openWorkbench();
    params::SharedParams otherShared;
    params::ModelParams expected(model(), otherShared);
    std::memcpy(expected.bytes().data(), before.data(), before.size());
    params::clearAfterLoading(expected);  // the unused slots, as every start clears them
    EXPECT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), params.bytes().begin()));
    EXPECT_EQ(wb->text(W::kStationName), u"Musterbach");
}

TEST_P(WorkbenchFlow, AktuellTellsTheTruthAndTheQuestionsGuardTheLogger) {
    startSim();
    openWorkbench();
    readAll();
    ASSERT_EQ(wb->check(W::kCurrent), ui::Check::Checked);
    EXPECT_THROW(wb->user().click(W::kCurrent), std::logic_error);  // a display, not a choice

    // The whole logger is overwritten only when the user says so.
    wb->user().click(radio(0));
    const std::size_t exchanges = simulator->exchanges().size();
    loop.answer(ui::Answer::Cancel);
    wb->user().click(W::kLoggerWrite);
    EXPECT_TRUE(loop.messages().back().box.text.starts_with(u"Alle Parameter im Logger \u00FCberschreiben?"));
    EXPECT_FALSE(wb->state().transferring());
    loop.pump();
    EXPECT_EQ(simulator->exchanges().size(), exchanges);

    // A change in an editor that is not sent: "Aktuell" no longer stands, and
    // "Quit" asks.
    loop.onModal(params::kPasswordEditorId, [&](ui::Dialog& d) {
        d.user().type(params::PasswordEditor::kPassword, u"anders");
        d.user().click(RecordEditor::kQuit);
    });
    wb->user().click(radio(4));
    wb->user().click(W::kEdit);
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Indeterminate);
    loop.answer(ui::Answer::No);
    wb->user().click(W::kQuit);
    EXPECT_FALSE(wb->ended());
    EXPECT_EQ(loop.messages().back().box.text, u"\u00C4nderungen wurden nicht zum Logger gesendet. Trotzdem beenden?");

    // Sent with the whole set: true again, and "Quit" asks nothing.
    wb->user().click(radio(0));
    loop.answer(ui::Answer::Yes);
    runTransfer([&] { wb->user().click(W::kLoggerWrite); });
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Checked);
    const std::size_t shown = loop.messages().size();
    wb->user().click(W::kQuit);
    EXPECT_TRUE(wb->ended());
    EXPECT_EQ(loop.messages().size(), shown);
}

TEST_P(WorkbenchFlow, ASetOfAnotherLoggerTypeIsNotShownAsThisOnes) {
    if (model() != Model::RM7) GTEST_SKIP() << "RM-7 and GW-5x share the default file";
    // The default file holds a GW-5x set.
    params::SharedParams otherShared;
    params::ModelParams gw5(Model::GW5x, otherShared);
    sys::writeField(gw5.block().versionText, u"VGW5 2.10");
    gw5.block().serialNumber = 777;
    ASSERT_TRUE(core::createFolders(ctx.paths));
    ASSERT_TRUE(params::writeParamFile(params::defaultParamFile(ctx.paths, Model::RM7), gw5));
    startSim();
    openWorkbench();
    EXPECT_EQ(wb->text(W::kStatus), u"Parametersatz eines anderen Loggertyps (VGW5 2.10)");
    // The logger record alone read from an RM-7: the rest still is the GW-5x set.
    wb->user().click(radio(1));
    runTransfer([&] { wb->user().click(W::kLoggerRead); });
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Indeterminate);
    readAll();
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Checked);
}

INSTANTIATE_TEST_SUITE_P(Models, WorkbenchFlow, ::testing::ValuesIn(params::kAllModels),
                         testsupport::ModelTestName{});

}  // namespace
}  // namespace flows
