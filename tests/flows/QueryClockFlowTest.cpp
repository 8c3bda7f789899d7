// A query whose logger clock is more than a minute off says so with its final
// status; one that is right, or off by less, does not.

#include "QueryFlowFixture.h"
#include "params/protocol/ParamTime.h"
#include "query/StationDataDialog.h"
#include "sim/Simulator.h"

using namespace flows;

namespace {

class QueryClockFlow : public QueryFlow, public ::testing::WithParamInterface<std::pair<int, const char16_t*>> {};

}  // namespace

TEST_P(QueryClockFlow, TheFinalStatusNamesALoggerClockOffByMoreThanAMinute) {
    const auto [offset, status] = GetParam();
    sys::FixedClock loggerClock{params::addSeconds(clock.localTime(), offset), sys::TimeZone{}};
    sim::SimOptions o;
    o.logger.clock = &loggerClock;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    ctx.runPort = sys::fromBytes(simulator.path());
    ctx.currentStation = station(u"0815", u"4711");
    query::StationDataDialog dlg(ctx, link, clock);
    loop.open(dlg);
    dlg.user().click(1078);
    for (int i = 0; i < 200 && dlg.session().running(); ++i) {
        advance(100);
        loop.waitForPost(20ms);
    }
    loop.pump();
    EXPECT_EQ(dlg.session().outcome(), query::Outcome::Done);
    EXPECT_EQ(sys::toUtf8(dlg.text(1032)), sys::toUtf8(status));
    dlg.user().click(101);
}

// The computer's clock stands at hh:mm:30; the logger shows whole minutes, so
// 80 s behind (shown as 90 s) may be as little as 31 s and is not told.
INSTANTIATE_TEST_SUITE_P(Offsets, QueryClockFlow,
                         ::testing::Values(std::pair{0, u"Fertig!!"}, std::pair{-80, u"Fertig!!"},
                                           std::pair{300, u"Fertig!! Uhr des Loggers 5 min vor!"},
                                           std::pair{-3600, u"Fertig!! Uhr des Loggers 60 min nach!"}));
