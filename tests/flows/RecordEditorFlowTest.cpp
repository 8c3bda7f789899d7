// A record editor over the workbench's window drives the workbench's session:
// "Vom Logger" and "Zum Logger" for the record shown, against the simulator.

#include "ParamSessionFlowFixture.h"
#include "params/ui/PasswordEditor.h"

namespace flows {
namespace {

using params::Model;
using params::PasswordEditor;
using params::RecordEditor;

class EditorFlow : public ParamFlow, public ::testing::WithParamInterface<Model> {
protected:
    EditorFlow() : ParamFlow(GetParam()) {}

    params::PasswordRecord& slotOf(params::ModelParams& p, std::uint32_t i) {
        return p.model() == Model::GW8 ? p.gw8().passwords[i] : p.block().passwords[i];
    }
    void setPasswordCount(params::ModelParams& p, std::uint32_t n) {
        if (p.model() == Model::GW8) p.gw8().passwordCount = n;
        else p.block().passwordCount = n;
    }
    // The block holds the simulated logger's station.
    void ownStation() {
        if (params.model() == Model::GW8) {
            sys::writeField(params.gw8().ownerCode, u"0815");
            sys::writeField(params.gw8().stationNumber, u"4711");
        } else {
            sys::writeField(params.block().ownerCode, u"0815");
            sys::writeField(params.block().stationNumber, u"4711");
        }
    }
    bool idle() { return !state.transferring() && !session->busy(); }
};

TEST_P(EditorFlow, PasswordFromAndToTheLogger) {
    startSim();
    simulator->withLogger([this](sim::Logger& l) {
        params::ModelParams& store = l.paramStore().params();
        setPasswordCount(store, 2);
        sys::writeField(slotOf(store, 1).userName, u"Pegelwart");
        slotOf(store, 1).accessLevel = 1;
        return 0;
    });
    setPasswordCount(params, 2);
    ownStation();
    PasswordEditor ed(params, state, session.get());
    loop.open(ed);
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"0815 / 4711 Passwort:2 von 2");

    // "Vom Logger" drops what was typed and shows the logger's record.
    ed.user().type(PasswordEditor::kUser, u"nicht gespeichert");
    ed.user().click(RecordEditor::kFromLogger);
    EXPECT_EQ(ed.text(PasswordEditor::kUser), u"");
    loop.answer(ui::Answer::No);
    ed.user().click(RecordEditor::kQuit);  // asks while the transfer runs; "Nein" lets it go on
    EXPECT_EQ(loop.messages().back().box.text, u"\u00DCbertragung abbrechen?");
    EXPECT_FALSE(ed.ended());
    ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
    EXPECT_EQ(session->outcome(), params::ParamOutcome::Done);
    EXPECT_EQ(requests('Q'), (std::vector<std::string>{"QPwt/P/2/0", "QPwt/P/2/0"}));  // read, and looked at again
    EXPECT_EQ(ed.text(PasswordEditor::kUser), u"Pegelwart");
    EXPECT_EQ(ed.selection(PasswordEditor::kAccess), 1);
    EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Checked);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"0815 / 4711 Passwort:2 von 2");

    // "Zum Logger" stores and sends the record shown, then reads it back.
    ed.user().type(PasswordEditor::kPassword, u"neu7");
    ed.user().choose(PasswordEditor::kAccess, 3);
    ed.user().click(RecordEditor::kToLogger);
    EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Unchecked);
    // The check after the write, then "Vom Logger" with its own second look.
    ASSERT_TRUE(until([&] { return idle() && requests('Q').size() == 5; }, 20s)) << headless::describe(ed);
    EXPECT_EQ(sys::readField(slotOf(params, 1).password), u"neu7");
    simulator->withLogger([this](sim::Logger& l) {
        params::PasswordRecord& stored = slotOf(l.paramStore().params(), 1);
        EXPECT_EQ(sys::readField(stored.password), u"neu7");
        EXPECT_EQ(stored.accessLevel, 3u);
        return 0;
    });
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
}

INSTANTIATE_TEST_SUITE_P(Models, EditorFlow, ::testing::ValuesIn(params::kAllModels), testsupport::ModelTestName{});

}  // namespace
}  // namespace flows
