// The answer interpreter for RM-7: recognition of every kind of line, where
// the fields go, and what it tells the session and the foreground dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ParamTestSupport.h"

namespace {

using namespace params;
using paramtest::text;

class Rm7Lines : public ::testing::Test {
protected:
    paramtest::Block block{Model::RM7};
    PlainLineHost host;
    LoggerParams& b() { return block.b(); }
    int feed(std::string_view line) { return paramtest::feed(block.params, host, line); }
};

constexpr const char* kChannelAnswer = "APar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/0/0/PT-100";

TEST_F(Rm7Lines, ChannelAnswerStoresEveryFieldInWireOrder) {
    b().channelCount = 4;
    EXPECT_EQ(feed(kChannelAnswer), 1);
    const ChannelRecord& c = b().channels[2];
    EXPECT_EQ(c.active, 1u);
    EXPECT_EQ(c.measurand, 5u);
    EXPECT_EQ(c.variant, 0u);
    EXPECT_EQ(c.input, 1u);
    EXPECT_EQ(c.measureType, 1u);
    EXPECT_EQ(c.interval, 8u);
    EXPECT_EQ(c.alarmInterval, 0u);
    EXPECT_EQ(c.decimals, 2u);
    EXPECT_EQ(text(c.channelName), "Pegel");
    EXPECT_FLOAT_EQ(c.hysteresis, 0.5f);
    EXPECT_EQ(c.calculation, 0u);
    EXPECT_EQ(c.serialPort, 0u);
    EXPECT_EQ(c.minFlag, 0u);
    EXPECT_EQ(text(c.sensorName), "PT-100");
    EXPECT_EQ(host.currentChecks, 1);  // no read pending: "Aktuell"
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(Rm7Lines, AnswerBeyondTheCountIsDroppedAndTheSessionGoesOn) {
    b().channelCount = 2;
    LoggerParams before = b();
    EXPECT_EQ(feed(kChannelAnswer), 1);
    EXPECT_EQ(std::memcmp(&before, &b(), sizeof before), 0);
    EXPECT_EQ(host.currentChecks, 0);
}

TEST_F(Rm7Lines, CountsAboveTheCapacityNeverReachBeyondTheArray) {
    b().passwordCount = 200;
    LoggerParams before = b();
    EXPECT_EQ(feed("APwt/P/11/0/0/mueller/x"), 1);
    EXPECT_EQ(std::memcmp(&before, &b(), sizeof before), 0);
    EXPECT_EQ(feed("APwt/P/10/0/2/mueller/x"), 1);
    EXPECT_EQ(text(b().passwords[9].userName), "mueller");
    EXPECT_EQ(feed("APwt/P/4294967297/0/2/huber/x"), 1);  // a number too large for 32 bits
    EXPECT_EQ(text(b().passwords[9].userName), "mueller");
}

TEST_F(Rm7Lines, RecordNumberZeroMeansTheFirstRecord) {
    b().channelCount = 1;
    feed("APar/E/0/0/1/7/0/1/1/8/0/2/Null/0.500/0/0/0/S");
    EXPECT_EQ(text(b().channels[0].channelName), "Null");
    feed("APar/E/1/0/1/7/0/1/1/8/0/2/Eins/0.500/0/0/0/S");
    EXPECT_EQ(text(b().channels[0].channelName), "Eins");
}

TEST_F(Rm7Lines, ConnectionAnswersForNumbersOneToFour) {
    sys::writeField(b().stationName, u"Brücke");
    EXPECT_EQ(feed("APar/V/4/0/3/5/0/1/0/2/5/60/Modem/L2/L3/L4/L5/L6/SMS/Pager/1/2/0/2"), 1);
    const ConnectionRecord& c = b().connections[3];
    EXPECT_EQ(c.pcBaud, 3u);
    EXPECT_EQ(c.connectTime, 60u);
    EXPECT_EQ(text(c.modemName), "Modem");  // profile line 1 first on the wire
    EXPECT_EQ(text(c.modemLine2), "L2");
    EXPECT_EQ(text(c.pagerCentre), "Pager");
    EXPECT_EQ(c.dataKind2, 2u);
    EXPECT_EQ(sys::toUtf8(host.controls[kCtlStationName]), "Brücke");

    LoggerParams before = b();
    EXPECT_EQ(feed("APar/V/5/0/3/5/0/1/0/2/5/60/Modem/L2/L3/L4/L5/L6/SMS/Pager/1/2/0/2"), 1);
    EXPECT_EQ(std::memcmp(&before, &b(), sizeof before), 0);
    feed("APar/V/0/0/1");
    EXPECT_EQ(b().connections[0].pcBaud, 1u);
}

TEST_F(Rm7Lines, LoggerAnswerTakesTheCountsInWireOrderAndSkipsHRoff) {
    sys::writeField(b().ownerCode, u"ABCDE");
    sys::writeField(b().stationNumber, u"1234");
    host.read = 1;
    host.scope = 2;
    EXPECT_EQ(feed("APar/L/1/0/Br\x9f" "cke/412.250/3/4/2/1/5/2/8/HRoff/0123456/1/30/Info"), 1);
    EXPECT_EQ(text(b().stationName), "Brücke");
    EXPECT_FLOAT_EQ(b().horizon, 412.25f);
    EXPECT_EQ(b().passwordCount, 3u);
    EXPECT_EQ(b().channelCount, 4u);
    EXPECT_EQ(b().limitCount, 2u);
    EXPECT_EQ(b().eventInputCount, 1u);  // D comes before A on the wire
    EXPECT_EQ(b().alarmCount, 5u);
    EXPECT_EQ(b().timerCount, 2u);
    EXPECT_EQ(b().inputCount, 8u);
    EXPECT_EQ(text(b().phoneNumber), "0123456");
    EXPECT_EQ(b().calculationCount, 1u);
    EXPECT_EQ(b().momUpdate, 30u);
    EXPECT_EQ(text(b().stationInfo), "Info");
    EXPECT_EQ(block.params.stationIdText, u"ABCDE/1234");
    EXPECT_EQ(host.read, 0u);  // the logger record alone ends the read
    EXPECT_EQ(host.currentChecks, 1);
    EXPECT_EQ(sys::toUtf8(host.controls[kCtlStationName]), "Brücke");
}

TEST_F(Rm7Lines, LoggerAnswerInAFullReadLeavesTheReadGoing) {
    host.read = 1;
    host.scope = 3;
    feed("APar/L/1/0/S/0/0/0/0/0/0/0/0/HRoff//0/0/");
    EXPECT_EQ(host.read, 1u);
    EXPECT_EQ(host.currentChecks, 0);
    EXPECT_EQ(feed("APar/L/2/0/Other"), 1);  // not the logger record
    EXPECT_EQ(text(b().stationName), "S");
}

TEST_F(Rm7Lines, LoggerAnswerClearsTheSlotsBeyondTheNewCounts) {
    b().passwordCount = 7;
    for (int i = 0; i < 7; ++i) {
        sys::writeField(b().passwords[i].userName, u"user");
        b().passwords[i].accessLevel = 2;
    }
    b().calculationCount = 8;
    b().calculations[5].calcCode = 9;
    b().channels[15].active = 1;
    b().timers[3].alarmChannel = 4;
    b().timers[3].shift = 730;
    feed("APar/L/1/0/S/0/3/0/0/0/0/0/0/HRoff//5/0/");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text(b().passwords[i].userName), "user") << i;
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(text(b().passwords[i].userName), "") << i;
        EXPECT_EQ(b().passwords[i].accessLevel, 0u) << i;
    }
    EXPECT_EQ(b().calculations[5].calcCode, 0u);
    EXPECT_EQ(b().channels[15].active, 0u);
    EXPECT_EQ(b().channels[15].measureType, 1u);  // a cleared channel is "Momentanwert"
    EXPECT_EQ(b().timers[3].shift, 0u);
    EXPECT_EQ(b().timers[3].alarmChannel, 4u);  // not on the wire, not cleared
}

TEST_F(Rm7Lines, HardwareAnswerIsShownInTheSerialAndCalibrationLines) {
    EXPECT_EQ(feed("ATst/S/1/0/4711/RM-7 V2.1/2006-03"), 1);
    EXPECT_EQ(b().serialNumber, 4711u);
    EXPECT_EQ(text(b().hardwareText), "RM-7 V2.1");
    EXPECT_EQ(text(b().calibrationText), "2006-03");
    EXPECT_EQ(sys::toUtf8(host.controls[kCtlHardware]), "SN:4711 / RM-7 V2.1");
    EXPECT_EQ(sys::toUtf8(host.controls[kCtlCalibration]), "Kal. 2006-03");
}

TEST_F(Rm7Lines, ClockAnswerIsShownAsItCame) {
    host.read = 12;
    EXPECT_EQ(feed("ADaz/Z/31.12.2006/23:30:00"), 1);
    EXPECT_EQ(host.controls[kCtlLoggerDate], u"31.12.2006");
    EXPECT_EQ(host.controls[kCtlLoggerTime], u"23:30:00");
    EXPECT_EQ(host.currentChecks, 0);  // a read is still pending
}

TEST_F(Rm7Lines, SetValueAnswerTakesTheThirdField) {
    b().channelCount = 2;
    EXPECT_EQ(feed("ASet/M/2/0/2/0/1.250"), 1);
    EXPECT_FLOAT_EQ(block.shared.setValue.current, 1.25f);
    EXPECT_EQ(feed("ASet/M/3/0/3/0/9.000"), 1);  // beyond the channels in use
    EXPECT_FLOAT_EQ(block.shared.setValue.current, 1.25f);
}

TEST_F(Rm7Lines, LockTimesAndTimerShiftAreConverted) {
    b().alarmCount = 1;
    b().timerCount = 1;
    feed("APar/A/1/0/1/0761234/2/Hochwasser/1/0/0/Alarm 1/07:30/18:05");
    EXPECT_EQ(b().alarms[0].lockFrom, 450u);
    EXPECT_EQ(b().alarms[0].lockUntil, 18 * 60 + 5u);
    feed("APar/O/2/0/Pumpe/07:30/7:3/1/0");
    EXPECT_EQ(b().digitalOutputs[1].lockFrom, 450u);
    EXPECT_EQ(b().digitalOutputs[1].lockUntil, 450u);  // "7:3" reads as 7:30
    feed("APar/T/1/0/1/9/15/2/07:30/Spuelen");
    EXPECT_EQ(b().timers[0].shift, 730u);
    EXPECT_EQ(text(b().timers[0].timerName), "Spuelen");
}

TEST_F(Rm7Lines, TimersAreLimitedByTheTimerCount) {
    b().channelCount = 0;
    b().timerCount = 2;
    feed("APar/T/2/0/1/9/15/2/07:30/Zwei");
    EXPECT_EQ(text(b().timers[1].timerName), "Zwei");
    feed("APar/T/3/0/1/9/15/2/07:30/Drei");
    EXPECT_EQ(text(b().timers[2].timerName), "");
}

TEST_F(Rm7Lines, MinFlagIsZeroWithoutASerialPort) {
    b().channelCount = 1;
    feed("APar/E/1/0/1/5/0/1/1/8/0/2/K/0.500/0/0/1/S");
    EXPECT_EQ(b().channels[0].minFlag, 0u);
    feed("APar/E/1/0/1/5/0/1/1/8/0/2/K/0.500/0/2/1/S");
    EXPECT_EQ(b().channels[0].minFlag, 1u);
}

TEST_F(Rm7Lines, LongTextsAreCutAndASixtyCharacterFieldShiftsTheRest) {
    b().channelCount = 1;
    b().alarmCount = 1;
    feed("APar/E/1/0/1/5/0/1/1/8/0/2/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123/0.500/0/0/0/S");
    EXPECT_EQ(text(b().channels[0].channelName), "ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 of 30
    std::string message = std::string(49, 'M') + "X" + "0000000004";     // 60 characters
    feed("APar/A/1/0/1/0761234/2/" + message + "/5/6/7/Name/07:30/08:00");
    const AlarmRecord& a = b().alarms[0];
    EXPECT_EQ(text(a.messageText), std::string(49, 'M'));
    EXPECT_EQ(a.repeat, 4u);           // characters 51..60
    EXPECT_EQ(a.reserved, 5u);         // every later field one place on
    EXPECT_EQ(a.fallbackChannel, 6u);
    EXPECT_EQ(text(a.alarmName), "7");
}

TEST_F(Rm7Lines, EmptyAndNonNumericFieldsAreZero) {
    b().limitCount = 1;
    feed("APar/G/1/0//x1/3/2/1/abc/-/8");
    EXPECT_EQ(b().limits[0].active, 0u);
    EXPECT_EQ(b().limits[0].channelA, 0u);
    EXPECT_EQ(b().limits[0].operation, 3u);
    EXPECT_EQ(b().limits[0].limit, 0.0f);
    EXPECT_EQ(b().limits[0].damping, 8u);
}

TEST_F(Rm7Lines, CalculationAnswersAreStoredWithinTheCount) {
    b().calculationCount = 1;
    EXPECT_EQ(feed("APar/Q/1/0/Kurve/3/1.5\t2/-0.25\t4e3"), 1);
    const CalculationRecord& q = b().calculations[0];
    EXPECT_EQ(sys::readField(q.calculationName), u"Kurve");
    EXPECT_EQ(q.calcCode, 3u);
    EXPECT_EQ(q.points[0].x, 1.5f);
    EXPECT_EQ(q.points[0].y, 2.0f);
    EXPECT_EQ(q.points[1].x, -0.25f);
    EXPECT_EQ(q.points[1].y, 4000.0f);
    EXPECT_EQ(q.points[2].x, 0.0f);
    LoggerParams before = b();
    EXPECT_EQ(feed("APar/Q/2/0/Zweite/4"), 1);  // beyond the count
    EXPECT_EQ(std::memcmp(&before, &b(), sizeof before), 0);
}

TEST_F(Rm7Lines, KeyWords) {
    struct Case {
        const char* line;
        int result;
        bool endsTransfer;
        bool message;
    } cases[] = {
        {"ok", 1, false, false},
        {"NoParams", 1, false, false},
        {"something else", 1, false, false},
        {"", 1, false, false},
        {"Note", 1, false, false},
        {"Unbk", 0, true, false},
        {"Not in Service", 0, true, true},
        {"Not ready", 0, true, true},
    };
    for (const Case& c : cases) {
        PlainLineHost h;
        h.read = 4;
        h.write = 6;
        EXPECT_EQ(paramtest::feed(block.params, h, c.line), c.result) << c.line;
        EXPECT_EQ(h.read == 0 && h.write == 0, c.endsTransfer) << c.line;
        EXPECT_EQ(h.arrowCursors, c.endsTransfer ? 1 : 0) << c.line;
        ASSERT_EQ(h.messages.size(), c.message ? 1u : 0u) << c.line;
        if (c.message) {
            EXPECT_EQ(sys::toUtf8(h.messages[0]), c.line);
        }
        EXPECT_TRUE(h.sent.empty()) << c.line;
    }
}

TEST_F(Rm7Lines, ReturnedPutsAreConfirmedWithOk) {
    const char* lines[] = {"PPar/L/1/0/x", "PPar/V/1/0/x", "PPar/E/2/0/x", "PPar/M/2/0/x", "PPar/G/1/0/x",
                           "PPar/A/1/0/x", "PPar/D/1/0/x", "PPar/O/1/0/x", "PPar/Q/1/0/x", "PPar/T/1/0/x",
                           "PSet/M/1/3/1.000", "PDaz/Z/01.01.2007/00:30:00"};
    for (const char* line : lines) {
        for (std::uint32_t write : {0u, 6u}) {
            PlainLineHost h;
            h.write = write;
            EXPECT_EQ(paramtest::feed(block.params, h, line), 0) << line;
            ASSERT_EQ(h.sent.size(), 1u) << line;
            EXPECT_EQ(h.sent[0], "ok\r");
            EXPECT_EQ(h.currentChecks, write == 0 ? 1 : 0) << line;
            EXPECT_EQ(h.write, write);
            EXPECT_TRUE(h.commands.empty());
        }
    }
}

TEST_F(Rm7Lines, ConfirmedPasswordIsReadBack) {
    host.write = 0;
    EXPECT_EQ(feed("PPwt/P/1/0/0/meier/geheim"), 0);
    EXPECT_EQ(host.sent, std::vector<std::string>{"ok\r"});
    EXPECT_EQ(host.reload, 1u);
    EXPECT_EQ(host.commands, std::vector<int>{kCmdFromLogger});

    PlainLineHost pending;
    pending.write = 3;
    paramtest::feed(block.params, pending, "PPwt/P/1/0/0/meier/geheim");
    EXPECT_EQ(pending.reload, 1u);
    EXPECT_TRUE(pending.commands.empty());
}

TEST_F(Rm7Lines, ConfirmedSetValueAsksTheChannelEditorToReload) {
    feed("PSet/M/1/3/1.000");
    EXPECT_EQ(host.reload, 1u);
}

TEST_F(Rm7Lines, InitialisationAndDeletionLinesAreConfirmed) {
    host.write = 20;
    EXPECT_EQ(feed("PZak/R/ABCDE/1234"), 0);
    EXPECT_EQ(host.write, 20u);
    EXPECT_EQ(feed("PZak/M/1/0/ABCDE/1234"), 0);
    EXPECT_EQ(host.write, 0u);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ok\r", "ok\r"}));
    EXPECT_EQ(host.currentChecks, 0);
}

TEST_F(Rm7Lines, LinesThatOnlyLookLikePutsGoOn) {
    EXPECT_EQ(feed("PPar/L/2/0/x"), 1);
    EXPECT_EQ(feed("PTst/S/1/0/x"), 1);
    EXPECT_TRUE(host.sent.empty());
}

}  // namespace
