#include <gtest/gtest.h>

#include <cstring>

#include "params/protocol/LoggerParams.h"
#include "platform/sys/LocalText.h"

namespace {

using namespace params;

TEST(Clearing, ClearsFromTheCountToTheCapacityWithEachKindsDefaults) {
    LoggerParams p{};
    std::memset(&p, 0x11, sizeof p);
    clearChannels(p, 14);
    clearTimers(p, 3);
    clearLimits(p, 31);
    EXPECT_EQ(p.channels[13].active, 0x11111111u);
    for (int i : {14, 15}) {
        const ChannelRecord& c = p.channels[i];
        EXPECT_EQ(c.active | c.measurand | c.minFlag | c.serialPort | c.calculation, 0u);
        EXPECT_EQ(c.scaling.offset, 0.0f);
        EXPECT_EQ(c.measureType, 1u);
        EXPECT_EQ(sys::readField(c.channelName), u"");
        EXPECT_EQ(c.unused172[0], 0x11111111u);  // words that are not on the wire stay
    }
    EXPECT_EQ(p.timers[3].shift, 0u);
    EXPECT_EQ(p.timers[3].alarmChannel, 0x11111111u);
    EXPECT_EQ(p.limits[31].reserved2, 0u);
    EXPECT_EQ(p.limits[30].reserved2, 0x11111111u);
}

TEST(Clearing, ACountBeyondTheCapacityClearsNothing) {
    LoggerParams p{};
    std::memset(&p, 0x22, sizeof p);
    LoggerParams before = p;
    p.passwordCount = p.channelCount = p.limitCount = p.alarmCount = p.timerCount = p.calculationCount = 4000000000u;
    before.passwordCount = p.passwordCount, before.channelCount = p.channelCount, before.limitCount = p.limitCount;
    before.alarmCount = p.alarmCount, before.timerCount = p.timerCount, before.calculationCount = p.calculationCount;
    clearUnusedSlots(p, true);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

}  // namespace
