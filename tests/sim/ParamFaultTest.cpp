// The simulated logger's parameter set as it comes up, and the faults it
// shows on request.

#include <gtest/gtest.h>

#include "sim/Logger.h"
#include "sim/ParamStore.h"

namespace {

sim::LoggerOptions options(params::Model m = params::Model::RM7) {
    sim::LoggerOptions o;
    o.model = m;
    return o;
}

std::string enterParameterMode(sim::Logger& l) {
    std::string said = l.receive("hydro/pegel\r");
    return said + l.receive("GoPar\r");
}

}  // namespace

TEST(ParamFault, AFreshLoggerHoldsAParameterSetInService) {
    for (params::Model m : params::kAllModels) {
        sim::Logger l(options(m));
        params::ModelParams& p = l.paramStore().params();
        if (m == params::Model::GW8) {
            EXPECT_EQ(p.gw8().passwordCount, 2u);
            EXPECT_EQ(p.gw8().channelCount, 4u);
            continue;
        }
        const params::LoggerParams& b = p.block();
        EXPECT_EQ(b.passwordCount, 2u);
        EXPECT_EQ(b.limitCount, 2u);
        EXPECT_EQ(b.alarmCount, 1u);
        EXPECT_EQ(b.timerCount, 2u);
        EXPECT_EQ(b.calculationCount, m == params::Model::RM7 ? 1u : 0u);
        EXPECT_GT(b.limits[0].limit, b.limits[1].limit - 1e6f);
    }
}

TEST(ParamFault, AnswersTheChosenRequestWithTheFaultOnce) {
    for (const char* fault : {"NoParams", "Unbk", "Not in Service"}) {
        sim::LoggerOptions o = options();
        o.faultAnswer = fault;
        o.faultAt = "QPar/E/2";
        sim::Logger l(o);
        enterParameterMode(l);
        EXPECT_EQ(l.receive("QPar/E/1/0\r").substr(0, 7), "APar/E/");
        EXPECT_EQ(l.receive("QPar/E/2/0\r"), std::string(fault) + "\r");
        EXPECT_EQ(l.receive("QPar/E/2/0\r").substr(0, 7), "APar/E/");
    }
}

TEST(ParamFault, FallsSilentAfterTheChosenNumberOfLines) {
    sim::LoggerOptions o = options();
    o.silentAfter = 2;
    sim::Logger l(o);
    EXPECT_EQ(enterParameterMode(l).substr(0, 6), "login ");
    EXPECT_FALSE(l.receive("QPar/L/1/0\r").empty());
    EXPECT_FALSE(l.receive("QPar/V/1/0\r").empty());
    EXPECT_EQ(l.receive("QPwt/P/1/0\r"), "");
    EXPECT_EQ(l.receive("QPar/L/1/0\r"), "");
    l.receive("logoff\r");  // a new session answers again
    enterParameterMode(l);
    EXPECT_FALSE(l.receive("QPar/L/1/0\r").empty());
}
