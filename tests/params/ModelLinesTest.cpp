// How GW-5x, HV-5x and GW-8 read answers differently from RM-7.

#include <gtest/gtest.h>

#include <cstring>

#include "ParamTestSupport.h"

namespace {

using namespace params;
using paramtest::text;

constexpr const char* kLoggerAnswer = "APar/L/1/0/Name/412.250/3/4/2/1/5/2/8/HRoff/0123456/7/30/Info";

TEST(ModelLines, Gw5xIgnoresCalculationsAndUpdateOfTheLoggerAnswer) {
    paramtest::Block gw5(Model::GW5x);
    PlainLineHost host;
    gw5.b().calculationCount = 2;
    gw5.b().momUpdate = 9;
    paramtest::feed(gw5.params, host, kLoggerAnswer);
    EXPECT_EQ(gw5.b().inputCount, 8u);
    EXPECT_EQ(gw5.b().eventInputCount, 1u);  // the number of values averaged
    EXPECT_EQ(gw5.b().calculationCount, 2u);
    EXPECT_EQ(gw5.b().momUpdate, 9u);
    EXPECT_EQ(text(gw5.b().stationInfo), "Info");
}

TEST(ModelLines, Hv5xAlsoIgnoresTheAveragingCount) {
    paramtest::Block hv(Model::HV5x);
    PlainLineHost host;
    hv.b().eventInputCount = 12;
    paramtest::feed(hv.params, host, kLoggerAnswer);
    EXPECT_EQ(hv.b().eventInputCount, 12u);
    EXPECT_EQ(hv.b().alarmCount, 5u);
    EXPECT_EQ(hv.b().inputCount, 8u);
}

TEST(ModelLines, UnusedSlotsAreClearedAfterTheLoggerAnswerByRm7AndGw5xOnly) {
    struct Case {
        Model model;
        bool passwordsCleared, calculationsCleared;
    } cases[] = {
        {Model::RM7, true, true}, {Model::GW5x, true, false}, {Model::HV5x, false, false}};
    for (const Case& c : cases) {
        paramtest::Block blk(c.model);
        PlainLineHost host;
        blk.b().passwordCount = 7;
        for (auto& p : blk.b().passwords) sys::writeField(p.userName, u"user");
        blk.b().calculations[7].calcCode = 3;
        paramtest::feed(blk.params, host, kLoggerAnswer);  // 3 passwords, 7 calculations
        EXPECT_EQ(text(blk.b().passwords[2].userName), "user");
        for (int i = 3; i < 10; ++i)
            EXPECT_EQ(text(blk.b().passwords[i].userName), c.passwordsCleared ? "" : "user") << i;
        EXPECT_EQ(blk.b().calculations[7].calcCode, c.calculationsCleared ? 0u : 3u);
    }
}

TEST(ModelLines, RecordKindsAModelDoesNotReadAreNotStored) {
    struct Case {
        Model model;
        const char* line;
    } cases[] = {
        {Model::HV5x, "APar/G/1/0/1/2/0/1/0/5.000/4.000/1/1/0/0/0/Limit/0/0/0/0/0"},
        {Model::HV5x, "APar/A/1/0/1/0761234/2/Text/1/0/0/Name/7:30/8:0"},
        {Model::GW5x, "APar/D/1/0/1/2/3/0/0/1/Eingang/0/0/1"},
        {Model::GW5x, "APar/O/1/0/Pumpe/07:30/08:00/1/0"},
        {Model::GW5x, "APar/Q/1/0/Kurve/3/1.5\t2"},
        {Model::GW8, "ATst/S/1/0/4711/Hardware/Kal"},
        {Model::GW8, "APar/V/1/0/3/5/0/1/0/2/5/60/Modem"},
        {Model::GW8, "APar/M/1/0/4.000/0.000/20.000/100.000/0.000"},
    };
    for (const Case& c : cases) {
        paramtest::Block blk(c.model);
        PlainLineHost host;
        if (c.model == Model::GW8) {
            blk.params.gw8().channelCount = 1;
        } else {
            LoggerParams& b = blk.b();
            b.limitCount = b.alarmCount = b.eventInputCount = b.calculationCount = 1;
        }
        std::string before(reinterpret_cast<const char*>(blk.params.bytes().data()), blk.params.bytes().size());
        EXPECT_EQ(paramtest::feed(blk.params, host, c.line), 1) << c.line;
        EXPECT_EQ(std::memcmp(before.data(), blk.params.bytes().data(), before.size()), 0) << c.line;
        EXPECT_EQ(host.currentChecks, 0) << c.line;
    }
}

TEST(ModelLines, Hv5xChannelLineHasNoSerialPortAndMinFlag) {
    paramtest::Block hv(Model::HV5x);
    PlainLineHost host;
    hv.b().channelCount = 3;
    hv.b().channels[2].serialPort = 2;
    hv.b().channels[2].minFlag = 1;
    paramtest::feed(hv.params, host, "APar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/PT-100");
    EXPECT_EQ(text(hv.b().channels[2].sensorName), "PT-100");
    EXPECT_EQ(hv.b().channels[2].serialPort, 2u);
    EXPECT_EQ(hv.b().channels[2].minFlag, 1u);
}

TEST(ModelLines, Gw5xHasOneConnection) {
    paramtest::Block gw5(Model::GW5x);
    PlainLineHost host;
    paramtest::feed(gw5.params, host, "APar/V/2/0/3");
    EXPECT_EQ(gw5.b().connections[1].pcBaud, 0u);
    paramtest::feed(gw5.params, host, "APar/V/1/0/3");
    EXPECT_EQ(gw5.b().connections[0].pcBaud, 3u);
}

TEST(ModelLines, Gw8ReadsItsOwnLoggerAndChannelLines) {
    paramtest::Block gw8(Model::GW8);
    PlainLineHost host;
    sys::writeField(gw8.params.gw8().ownerCode, u"ABCDE");
    sys::writeField(gw8.params.gw8().stationNumber, u"1234");
    paramtest::feed(gw8.params, host, "APar/L/1/0/Quelle/99.500/2/12/7/7/7");
    const Gw8Params& g = gw8.params.gw8();
    EXPECT_EQ(text(g.stationName), "Quelle");
    EXPECT_FLOAT_EQ(g.horizon, 99.5f);
    EXPECT_EQ(g.passwordCount, 2u);
    EXPECT_EQ(g.channelCount, 12u);
    EXPECT_EQ(gw8.params.stationIdText, u"ABCDE/1234");

    paramtest::feed(gw8.params, host, "APar/E/2/0/1/5/3/8/2/1.500/-0.250/Pegel/0.000/4.000");
    const Gw8ChannelRecord& c = g.channels[1];
    EXPECT_EQ(c.active, 1u);
    EXPECT_EQ(c.measurand, 5u);
    EXPECT_EQ(c.variant, 3u);
    EXPECT_EQ(c.interval, 8u);
    EXPECT_EQ(c.decimals, 2u);
    EXPECT_FLOAT_EQ(c.rangeValue, 1.5f);
    EXPECT_FLOAT_EQ(c.offset, -0.25f);
    EXPECT_EQ(text(c.channelName), "Pegel");
    EXPECT_FLOAT_EQ(c.rangeLow, 0.0f);
    EXPECT_FLOAT_EQ(c.rangeHigh, 4.0f);
}

TEST(ModelLines, Gw8ChannelsAboveNineKeepTheirFieldsInPlace) {
    paramtest::Block gw8(Model::GW8);
    PlainLineHost host;
    gw8.params.gw8().channelCount = 16;
    paramtest::feed(gw8.params, host, "APar/E/12/0/1/5/3/8/2/1.500/-0.250/Zwoelf/0.000/4.000");
    const Gw8ChannelRecord& c = gw8.params.gw8().channels[11];
    EXPECT_EQ(c.active, 1u);
    EXPECT_EQ(c.measurand, 5u);
    EXPECT_EQ(text(c.channelName), "Zwoelf");
}

}  // namespace
