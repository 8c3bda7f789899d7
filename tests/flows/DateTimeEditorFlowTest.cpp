// "Datum + Zeit" against the simulator whose clock runs off the computer's:
// the editor shows how far, and "Zum Logger" sets it right.

#include "ParamSessionFlowFixture.h"
#include "params/protocol/ParamTime.h"
#include "params/ui/DateTimeEditor.h"

namespace flows {
namespace {

using params::DateTimeEditor;

class DateTimeFlow : public ParamFlow {
protected:
    DateTimeFlow() : ParamFlow(params::Model::RM7) {}
    bool idle() { return !state.transferring() && !session->busy(); }
};

TEST_F(DateTimeFlow, TheEditorShowsHowFarTheLoggersClockIsOff) {
    // The computer's clock stands at 10:15:30, the logger's at 10:17:35.
    sys::FixedClock loggerClock{params::addSeconds(clock.localTime(), 125), sys::TimeZone{}};
    sim::SimOptions o;
    o.logger.model = params::Model::RM7;
    o.logger.clock = &loggerClock;
    simulator = std::make_unique<sim::Simulator>(o);
    ASSERT_TRUE(simulator->start());
    ASSERT_TRUE(link.openPort(simulator->path(), 0));

    DateTimeEditor ed(params, state, session.get(), clock);
    loop.open(ed);
    EXPECT_EQ(ed.text(DateTimeEditor::kDeviation), u"");
    ed.user().click(params::RecordEditor::kFromLogger);
    ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
    EXPECT_EQ(ed.text(DateTimeEditor::kLoggerTime), u"10:17:35");
    EXPECT_EQ(ed.text(DateTimeEditor::kDeviation), u"Abweichung: +125 s");

    ed.user().click(params::RecordEditor::kToLogger);
    ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
    ed.user().click(params::RecordEditor::kFromLogger);
    ASSERT_TRUE(until([&] { return idle(); }, 20s)) << headless::describe(ed);
    EXPECT_EQ(ed.text(DateTimeEditor::kDeviation), u"Abweichung: 0 s");
    ed.user().click(params::RecordEditor::kQuit);
}

}  // namespace
}  // namespace flows
