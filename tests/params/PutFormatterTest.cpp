// The put formatter: every put format of every model, from one sample block.

#include "params/protocol/PutFormatter.h"

#include <gtest/gtest.h>

#include "ParamTestSupport.h"

namespace {

using namespace params;

// A block with a recognisable value in every field that goes on the wire.
void fillSample(LoggerParams& b) {
    sys::writeField(b.stationName, u"Pegelstation");
    b.horizon = 412.25f;
    b.passwordCount = 3;
    b.channelCount = 4;
    b.limitCount = 2;
    b.eventInputCount = 1;
    b.alarmCount = 5;
    b.timerCount = 2;
    b.inputCount = 8;
    sys::writeField(b.phoneNumber, u"0123456");
    b.calculationCount = 1;
    b.momUpdate = 30;
    sys::writeField(b.stationInfo, u"Info");

    ConnectionRecord& v = b.connections[1];
    v.pcBaud = 3, v.modemBaud = 5, v.unused8 = 99, v.reserved1 = 7, v.linkType = 2, v.reserved2 = 8;
    v.redialCount = 4, v.redialDelay = 5, v.connectTime = 60;
    sys::writeField(v.modemName, u"Name");
    sys::writeField(v.modemLine2, u"L2");
    sys::writeField(v.modemLine3, u"L3");
    sys::writeField(v.modemLine4, u"L4");
    sys::writeField(v.modemLine5, u"L5");
    sys::writeField(v.modemLine6, u"L6");
    sys::writeField(v.smsCentre, u"SMS");
    sys::writeField(v.pagerCentre, u"Pager");
    v.baud3 = 1, v.baud4 = 2, v.dataKind1 = 0, v.dataKind2 = 2;
    b.connections[0] = v;

    PasswordRecord& p = b.passwords[1];
    p.accessLevel = 1;
    sys::writeField(p.userName, u"meier");
    sys::writeField(p.password, u"geheim");

    ChannelRecord& c = b.channels[2];
    c.active = 1, c.measurand = 5, c.variant = 0, c.input = 1, c.measureType = 1, c.interval = 8;
    c.alarmInterval = 0, c.decimals = 2, c.hysteresis = 0.5f, c.calculation = 0, c.serialPort = 0, c.minFlag = 1;
    sys::writeField(c.channelName, u"Pegel");
    sys::writeField(c.sensorName, u"PT-100");
    c.scaling = ScalingRecord{4.0f, 20.0f, 0.0f, 100.0f, -1.25f};

    LimitRecord& g = b.limits[0];
    g.active = 1, g.channelA = 2, g.operation = 3, g.operandB = 4, g.reference = 1, g.limit = 5.5f;
    g.resetValue = 4.75f, g.damping = 6, g.resetDamping = 7, g.alarmChannel = 1, g.digitalOutput = 2;
    g.alarmIntervalOn = 1, g.reserved1 = 11, g.timer = 1, g.pulses = 12, g.reserved2 = 13, g.outputSeconds = 14;
    sys::writeField(g.limitName, u"Hoch");

    AlarmRecord& a = b.alarms[0];
    a.active = 1, a.reportAs = 2, a.repeat = 3, a.reserved = 4, a.fallbackChannel = 2;
    a.lockFrom = 450, a.lockUntil = 18 * 60 + 5;
    sys::writeField(a.phoneNumber, u"0761234");
    sys::writeField(a.messageText, u"Hochwasser");
    sys::writeField(a.alarmName, u"Alarm 1");

    EventInputRecord& d = b.eventInputs[0];
    d.active = 1, d.damping = 2, d.resetAfter = 3, d.alarmChannel = 1, d.digitalOutput = 2;
    d.alarmRecording = 1, d.reserved1 = 5, d.reserved2 = 6, d.flushing = 1;
    sys::writeField(d.inputName, u"Tuer");

    DigitalOutputRecord& o = b.digitalOutputs[3];
    o.lockFrom = 450, o.lockUntil = 480, o.invertLogic = 1, o.reserved = 9;
    sys::writeField(o.outputName, u"Pumpe");

    TimerRecord& t = b.timers[0];
    t.active = 1, t.repetition = 9, t.duration = 15, t.digitalOutput = 2, t.shift = 730, t.alarmChannel = 3;
    sys::writeField(t.timerName, u"Spuelen");

    CalculationRecord& q = b.calculations[0];
    sys::writeField(q.calculationName, u"Kurve");
    q.calcCode = 3;
    q.points[0] = {1.5f, 2.25f};
    q.points[1] = {100000.0f, 0.001f};
}

struct PutCase {
    Model model;
    std::uint32_t kind, slot;
    const char* line;  // without its "\r"; null: nothing is sent
};

class Puts : public ::testing::TestWithParam<PutCase> {};

TEST_P(Puts, FormatAsTheModelSends) {
    const PutCase& c = GetParam();
    paramtest::Block blk(c.model);
    fillSample(blk.b());
    blk.shared.setValue.pending = 12.345f;
    blk.shared.initTargetText = u"ABCDE/1234";
    PlainLineHost host;
    EXPECT_EQ(sendRecord(blk.params, c.kind, c.slot, host), 1);
    if (!c.line) {
        EXPECT_TRUE(host.sent.empty()) << host.sent.front();
        return;
    }
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], std::string(c.line) + "\r");
}

// Always 16 point pairs; pairs of zeros too.
const std::string kQ = [] {
    std::string line = "PPar/Q/1/0/Kurve/3/1.5\t2.25/100000\t0.001";
    for (int k = 2; k < 16; ++k) line += "/0\t0";
    return line;
}();

INSTANTIATE_TEST_SUITE_P(Rm7, Puts, ::testing::Values(
    PutCase{Model::RM7, 1, 0, "PPar/L/1/0/Pegelstation/412.250/3/4/2/1/5/2/8/HRoff/0123456/1/30/Info"},
    PutCase{Model::RM7, 2, 1, "PPar/V/2/0/3/5/7/2/8/4/5/60/Name/L2/L3/L4/L5/L6/SMS/Pager/1/2/0/2"},
    PutCase{Model::RM7, 3, 1, "PPwt/P/2/0/1/meier/geheim"},
    PutCase{Model::RM7, 4, 2, "PPar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/0/0/PT-100"},
    PutCase{Model::RM7, 5, 2, "PPar/M/3/0/4.000/0.000/20.000/100.000/-1.250"},
    PutCase{Model::RM7, 6, 0, "PPar/G/1/0/1/2/3/4/1/5.500/4.750/6/7/1/2/1/Hoch/11/1/12/13/14"},
    PutCase{Model::RM7, 7, 0, "PPar/A/1/0/1/0761234/2/Hochwasser/3/4/2/Alarm 1/07:30/18:05"},
    PutCase{Model::RM7, 8, 0, "PPar/D/1/0/1/2/3/1/2/1/Tuer/5/6/1"},
    PutCase{Model::RM7, 9, 0, "PPar/T/1/0/1/9/15/2/07:30/Spuelen"},
    PutCase{Model::RM7, 10, 3, "PPar/O/4/0/Pumpe/07:30/08:00/1/9"},
    PutCase{Model::RM7, 11, 0, kQ.c_str()},
    PutCase{Model::RM7, 400, 2, "PSet/M/3/3/12.345"},
    PutCase{Model::RM7, 20, 0, "PZak/M/1/0/ABCDE/1234"},
    PutCase{Model::RM7, 3, 10, nullptr},   // beyond the capacity
    PutCase{Model::RM7, 10, 4, nullptr},
    PutCase{Model::RM7, 2, 4, nullptr},
    PutCase{Model::RM7, 15, 0, nullptr},   // hardware is read only
    PutCase{Model::RM7, 0, 0, nullptr},
    PutCase{Model::RM7, 13, 0, nullptr}));

INSTANTIATE_TEST_SUITE_P(Gw5xHv5x, Puts, ::testing::Values(
    PutCase{Model::GW5x, 1, 0, "PPar/L/1/0/Pegelstation/412.250/3/4/2/1/5/2/0/HRoff/0123456/0/0/Info"},
    PutCase{Model::HV5x, 1, 0, "PPar/L/1/0/Pegelstation/412.250/3/4/2/1/5/2/0/HRoff/0123456/0/0/Info"},
    PutCase{Model::GW5x, 2, 0, "PPar/V/1/0/3/5/7/2/8/4/5/60/Name/L2/L3/L4/L5/L6/SMS"},
    PutCase{Model::HV5x, 2, 0, "PPar/V/1/0/3/5/7/2/8/4/5/60/Name/L2/L3/L4/L5/L6/SMS"},
    PutCase{Model::GW5x, 2, 1, nullptr},
    PutCase{Model::GW5x, 4, 2, "PPar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/0/0/PT-100"},
    PutCase{Model::HV5x, 4, 2, "PPar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/PT-100"},
    PutCase{Model::GW5x, 7, 0, "PPar/A/1/0/1/0761234/2/Hochwasser/3/4/2/Alarm 1/07:30/18:05"},
    PutCase{Model::HV5x, 7, 0, "PPar/A/1/0/1/0761234/2/Hochwasser/3/4/2/Alarm 1/7:30/18:5"},
    PutCase{Model::HV5x, 6, 0, "PPar/G/1/0/1/2/3/4/1/5.500/4.750/6/7/1/2/1/Hoch/11/1/12/13/14"},
    PutCase{Model::GW5x, 9, 0, "PPar/T/1/0/1/9/15/2/07:30/Spuelen"},
    PutCase{Model::GW5x, 8, 0, nullptr},
    PutCase{Model::GW5x, 10, 0, nullptr},
    PutCase{Model::HV5x, 11, 0, nullptr}));

TEST(PutFormatter, Gw8LoggerAndChannelLines) {
    paramtest::Block gw8(Model::GW8);
    Gw8Params& g = gw8.params.gw8();
    sys::writeField(g.stationName, u"Quelle");
    g.horizon = 99.5f;
    g.passwordCount = 2;
    g.channelCount = 12;
    Gw8ChannelRecord& c = g.channels[11];
    c.active = 1, c.measurand = 5, c.variant = 3, c.interval = 8, c.decimals = 2;
    c.rangeValue = 1.5f, c.offset = -0.25f, c.rangeLow = 7.0f, c.rangeHigh = 9.0f;
    sys::writeField(c.channelName, u"Pegel");
    sys::writeField(g.passwords[0].userName, u"meier");
    PlainLineHost host;
    for (std::uint32_t kind : {1u, 4u, 3u, 2u, 5u, 6u, 9u}) sendRecord(gw8.params, kind, kind == 4 ? 11 : 0, host);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"PPar/L/1/0/Quelle/99.500/2/12\r",
                                                   "PPar/E/12/0/1/5/3/8/2/1.500/-0.250/Pegel\r",
                                                   "PPwt/P/1/0/0/meier/\r"}));
}

TEST(PutFormatter, DateAndTimeComeFromTheClockMovedBackInSummer) {
    paramtest::Block blk(Model::RM7);
    sys::SystemTime local;
    local.year = 2007, local.month = 1, local.day = 1, local.hour = 0, local.minute = 30;
    sys::FixedClock clock(local, sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight});
    PlainLineHost host;
    host.clockSource = &clock;
    host.summerTime = true;
    sendRecord(blk.params, 12, 0, host);
    host.summerTime = false;
    sendRecord(blk.params, 12, 0, host);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"PDaz/Z/31.12.2006/23:30:00\r", "PDaz/Z/01.01.2007/00:30:00\r"}));
}

TEST(PutFormatter, TextsGoInTheLoggersCharacterSetAndCannotSplitTheLine) {
    paramtest::Block blk(Model::RM7);
    LoggerParams& b = blk.b();
    sys::writeField(b.stationName, u"Zürich");
    sys::writeField(b.stationInfo, u"Au/Inn\r");
    PlainLineHost host;
    sendRecord(blk.params, 1, 0, host);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], "PPar/L/1/0/Z\x9f" "rich/0.000/0/0/0/0/0/0/0/HRoff//0/0/Au-Inn \r");
}

TEST(PutFormatter, QueryLines) {
    EXPECT_EQ(queryLine(Kind::Logger, 1), "QPar/L/1/0\r");
    EXPECT_EQ(queryLine(Kind::Password, 3), "QPwt/P/3/0\r");
    EXPECT_EQ(queryLine(Kind::Scaling, 12), "QPar/M/12/0\r");
    EXPECT_EQ(queryLine(Kind::DateTime, 1), "QDaz/Z/1/0\r");
    EXPECT_EQ(queryLine(Kind::Hardware, 1), "QTst/S/1/0\r");
    EXPECT_EQ(queryLine(Kind::SetValue, 2), "QSet/M/2/0\r");
}

}  // namespace
