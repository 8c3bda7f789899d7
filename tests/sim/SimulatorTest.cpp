// The simulated logger and modem: what they answer, the exact raw data format,
// and the simulator serving a real pseudo-terminal.

#include <gtest/gtest.h>

#include "platform/serial/Port.h"
#include "platform/sys/Clock.h"
#include "sim/Logger.h"
#include "sim/Modem.h"
#include "sim/SimData.h"
#include "sim/Simulator.h"
#include "support/RecordingPoster.h"

namespace {

using namespace sim;
using namespace std::chrono_literals;

// 5 March 2024 14:30, a Tuesday.
constexpr sys::SystemTime kTuesday{2024, 3, 2, 5, 14, 30, 0, 0};

int decode(std::string_view digits) {
    long long v = 0, span = 1;
    for (char c : digits) {
        v = v * 224 + (static_cast<unsigned char>(c) - 32);
        span *= 224;
    }
    return static_cast<int>(v - (span / 2 - 1));
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0, cr;
    while ((cr = text.find('\r', start)) != std::string_view::npos) {
        out.emplace_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    if (start < text.size()) out.emplace_back(text.substr(start));
    return out;
}

class LoggerTest : public ::testing::Test {
protected:
    LoggerOptions options(params::Model model = params::Model::RM7) {
        LoggerOptions o;
        o.model = model;
        o.user = u"hydro";
        o.password = u"pegel";
        o.days = 1;
        o.intervalMinutes = 60;
        o.clock = &clock;
        return o;
    }
    sys::FixedClock clock{kTuesday, {}};
};

TEST(CompactNumber, DigitsAndBias) {
    EXPECT_EQ(compactNumber(-25087, 2), "  ");
    EXPECT_EQ(compactNumber(0, 2), "\x8F\xFF");
    EXPECT_EQ(compactNumber(1, 2), "\x90 ");
    EXPECT_EQ(compactNumber(1, 1), "\x90");    // channel 1
    EXPECT_EQ(compactNumber(16, 1), "\x9F");   // channel 16
    EXPECT_EQ(compactNumber(99999, 2), compactNumber(25088, 2));  // clamped
    for (int v : {-5619711, -1, 0, 93030, 527039, 5619712}) EXPECT_EQ(decode(compactNumber(v, 3)), v);
}

TEST_F(LoggerTest, LoginIsCheckedAndAnsweredWithTheIdentity) {
    Logger logger(options());
    EXPECT_EQ(logger.receive("AT\r"), "logoff\r");
    EXPECT_EQ(logger.receive("hydro/falsch\r"), "logoff\r");
    EXPECT_EQ(logger.receive("Send\r"), "logoff\r");
    EXPECT_EQ(logger.receive("hydro/pegel\r\n"), "login 0815/4711/Musterbach/VRM7 3.12\r");
    EXPECT_TRUE(logger.loggedIn());
    EXPECT_EQ(logger.receive("Send/Gibtsnicht\r"), "Unbk\r");
    EXPECT_EQ(logger.receive("logoff\r"), "");
    EXPECT_FALSE(logger.loggedIn());

    LoggerOptions open = options(params::Model::GW8);
    open.user.clear();
    open.password.clear();
    Logger anyone(open);
    EXPECT_EQ(anyone.receive("wer/auch/immer\r"), "login 0815/4711/Musterbach/VGW8 2.05\r");
}

TEST_F(LoggerTest, RawDataBlocksInTheExactFormat) {
    Logger logger(options());
    logger.receive("hydro/pegel\r");
    const std::string answer = logger.receive("Send/TP\r");
    // 5 March 2024 14:30, one day back, hourly: 4 March 15:00 .. 23:00 and 5 March 00:00 .. 14:00.
    ASSERT_EQ(answer.back(), '\x04');
    const std::string day1 =
        "\x01R7 2024  91620    480\t0815\t4711\t512.000\t0\t0\tMusterbach\r"
        "QK1\t0\t2\t1\t1\t2\t0.000\t10.000\tPegel\r"
        "QK2\t0\t3\t2\t2\t1\t-5.000\t40.000\tWassertemperatur\r"
        "QK3\t0\t23\t9\t1\t2\t0.000\t15.000\tBatterie\r\x02";
    ASSERT_EQ(answer.substr(0, day1.size()), day1);
    // (31 + 29 + 3) days and 15 hours: minute 91620; the block runs to 23:00.
    auto blocks = lines(answer.substr(day1.size()));
    ASSERT_EQ(blocks.size(), 9u + 1u + 3u + 15u + 1u);  // D lines, ETX+header, Q lines, STX+D lines, ETX+EOT
    for (int i = 0; i < 9; ++i) {
        const std::string& d = blocks[static_cast<std::size_t>(i)];
        ASSERT_EQ(d.size(), 4u + 3 * 4);
        EXPECT_EQ(d[0], 'D');
        EXPECT_EQ(decode(d.substr(1, 3)), 91620 + 60 * i);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(decode(d.substr(4 + 4 * ch, 1)), ch + 1);
            EXPECT_EQ(decode(d.substr(5 + 4 * ch, 1)), 0);
        }
    }
    EXPECT_EQ(blocks[9].substr(0, 24), "\x03\x01R7 2024  92160    840\t");
    EXPECT_EQ(blocks.back(), "\x03\x04");
    // Deterministic for a seed; another seed measures otherwise.
    Logger again(options());
    again.receive("hydro/pegel\r");
    EXPECT_EQ(again.receive("Send/TP\r"), answer);
    LoggerOptions other = options();
    other.seed = 2;
    Logger seeded(other);
    seeded.receive("hydro/pegel\r");
    EXPECT_NE(seeded.receive("Send/TP\r"), answer);
    // Since the last transfer nothing new was measured.
    EXPECT_EQ(logger.receive("Send/TP\r"), "\x04");
    sys::SystemTime later = kTuesday;
    later.hour = 16;
    later.minute = 0;
    clock.set(later);
    EXPECT_EQ(lines(logger.receive("Send/TP\r")).size(), 4u + 2u + 1u);  // 15:00 and 16:00
}

TEST_F(LoggerTest, DownloadFromAMinuteMark) {
    Logger logger(options());
    logger.receive("hydro/pegel\r");
    // 5 March 12:00 is minute 92160 + 720.
    auto blocks = lines(logger.receive("Send/TK/92880\r"));
    ASSERT_EQ(blocks.size(), 4u + 3u + 1u);  // header, Q lines + STX, 12:00..14:00, ETX+EOT
    EXPECT_EQ(blocks[4].substr(0, 2), "\x02" "D");
    EXPECT_EQ(decode(blocks[4].substr(2, 3)), 92880);
    // A mark later in the year than now lies in the last year: everything stored.
    EXPECT_EQ(logger.receive("Send/TK/500000\r"), logger.receive("Send/TK/0\r"));
}

TEST_F(LoggerTest, MomentaryValuesInfoStatisticsAndPeriodicLines) {
    Logger logger(options(params::Model::GW8));
    logger.receive("hydro/pegel\r");
    auto mom = lines(logger.receive("Send\r"));
    ASSERT_EQ(mom.size(), 2u + 4u + 1u);
    EXPECT_EQ(mom[0], "Station 0815/4711 Musterbach");
    EXPECT_EQ(mom[1], "05.03.2024 14:30");
    EXPECT_EQ(mom[2].substr(0, 16), "K1: Grundwasser ");
    EXPECT_EQ(mom[4].substr(0, 18), "K3: Leitf\x8Ahigkeit ");  // the logger's own code for the umlaut
    EXPECT_EQ(mom.back(), "\x04");

    auto info = lines(logger.receive("Send/Info\r"));
    EXPECT_EQ(info[1], "Typ: GW-8 VGW8 2.05");
    EXPECT_EQ(info.back(), "\x04");

    auto stat = lines(logger.receive("Send/Stat/K\r"));
    ASSERT_EQ(stat.size(), 4u * 15u + 1u);
    std::vector<std::string> fields;
    std::string f;
    for (char c : stat[15 + 1]) {  // channel 2, yesterday
        if (c == '/') fields.push_back(std::exchange(f, {}));
        else f += c;
    }
    fields.push_back(f);
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[0], "TK1");  // channels counted from 0, the number at position 2
    EXPECT_EQ(fields[2], "3");
    EXPECT_EQ(fields[3], "1");
    EXPECT_EQ(fields[4], "1");
    EXPECT_EQ(fields[5], "04.03.2024");
    EXPECT_EQ(fields[11], "24");

    const std::string first = logger.receive("Send/PM/5\r");
    EXPECT_EQ(logger.periodicSeconds(), 5u);
    std::vector<std::string> cols;
    std::string col;
    for (char c : first.substr(0, first.size() - 1)) {
        if (c == '\t') cols.push_back(std::exchange(col, {}));
        else col += c;
    }
    cols.push_back(col);
    ASSERT_EQ(cols.size(), 2u + 3u * 4u);
    EXPECT_EQ(cols[0], "PM");
    EXPECT_EQ(cols[2], "1");   // measurand of group 0
    EXPECT_EQ(cols[11], "5");  // measurand of group 3 (pH)
    logger.receive("logoff\r");
    EXPECT_EQ(logger.periodicSeconds(), 0u);
}

TEST_F(LoggerTest, StoresHandAndTextLines) {
    Logger logger(options());
    logger.receive("hydro/pegel\r");
    EXPECT_EQ(logger.receive("Hand/2\t1\t511.050\tPegel\t05.03.2024 14:30:00, Gemessen:1.250 von HM\r"), "ok\r");
    EXPECT_EQ(logger.receive("Text/05.03.2024 14:31:00:Alles gut von HM\r"), "ok\r");
    EXPECT_EQ(logger.storedLines().size(), 2u);
}

TEST_F(LoggerTest, ParameterModeInitialisationAndDeletion) {
    Logger logger(options());
    std::vector<std::string> seen;
    logger.setParamHandler([&](std::string_view line) {
        seen.emplace_back(line);
        return std::vector<std::string>{"NoParams"};
    });
    // Initialisation works without a login, with "ok" after the program's "ok".
    EXPECT_EQ(logger.receive("PZak/R/1/0/WWA/1234/01.06.2024/08:00:00\r"),
              "PZak/R/1/0/WWA/1234/01.06.2024/08:00:00\r");
    EXPECT_EQ(logger.receive("ok\r"), "ok\r");
    EXPECT_EQ(logger.now(), 1717228800);  // the logger's clock follows
    EXPECT_EQ(logger.receive("hydro/pegel\r"), "login WWA/1234/Musterbach/VRM7 3.12\r");
    EXPECT_EQ(logger.receive("GoPrg\r"), "ok\r");
    EXPECT_EQ(logger.receive("AT\r"), "parmod\r");
    EXPECT_EQ(logger.receive("QPar/L/1/0\r"), "NoParams\r");
    EXPECT_EQ(seen, std::vector<std::string>{"QPar/L/1/0"});
    EXPECT_EQ(logger.receive("PZak/M/1/0/WWA/9999\r"), "Falsche Stations-Nummer: Logger ist WWA/1234\r");
    EXPECT_EQ(logger.receive("PZak/M/1/0/WWA/1234\r"), "PZak/M/1/0/WWA/1234\r");
    EXPECT_EQ(logger.receive("ok\r"), "ok\r");
    EXPECT_GT(logger.dataStart(), logger.now());
    logger.receive("logoff\r");
    logger.receive("hydro/pegel\r");
    EXPECT_EQ(logger.receive("Send/TP\r"), "\x04");  // the data are gone
}

TEST_F(LoggerTest, DefaultParameterHandlerIsTheModelsStore) {
    Logger logger(options(params::Model::GW5x));
    logger.receive("hydro/pegel\rGoPar\r");
    EXPECT_EQ(logger.receive("QPar/L/1/0\r").substr(0, 11), "APar/L/1/0/");
    EXPECT_EQ(logger.receive("QPar/Z/1/0\r"), "Unbk\r");
}

TEST(Modem, HayesCommandsAndDialResults) {
    const auto t0 = Modem::Clock::now();
    Modem modem(100ms);
    EXPECT_EQ(modem.receive("AT&MU1\r", t0).toProgram, "AT&MU1\r\r\nERROR\r\n");  // echoed, unknown
    EXPECT_EQ(modem.receive("ATE0\r", t0).toProgram, "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(modem.receive("ATZ S0=1 &F\r", t0).toProgram, "\r\nOK\r\n");
    EXPECT_EQ(modem.receive("hallo\r", t0).toProgram, "\r\nERROR\r\n");
    EXPECT_EQ(modem.receive("ATD 0123\r", t0).toProgram, "");
    EXPECT_EQ(modem.poll(t0 + 99ms), "");
    EXPECT_EQ(modem.nextDue(), t0 + 100ms);
    EXPECT_EQ(modem.poll(t0 + 100ms), "\r\nCONNECT 9600\r\n");
    EXPECT_TRUE(modem.online());
    EXPECT_EQ(modem.receive("AT\r", t0).toLogger, "AT\r");  // online: all for the logger
    EXPECT_EQ(modem.dropCarrier(), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(modem.dropCarrier(), "");

    struct Case { DialResult result; const char* text; } cases[] = {
        {DialResult::Busy, "\r\nBUSY\r\n"}, {DialResult::NoCarrier, "\r\nNO CARRIER\r\n"}};
    for (auto& c : cases) {
        modem.setDialResult(c.result);
        modem.receive("ATD1\r", t0);
        EXPECT_EQ(modem.poll(t0 + 1s), c.text);
        EXPECT_FALSE(modem.online());
    }
    modem.setDialResult(DialResult::NoDialtone);
    EXPECT_EQ(modem.receive("ATD1\r", t0).toProgram, "\r\nNO DIALTONE\r\n");
}

// The simulator on its pty, seen from a plain port.
class SimulatorTest : public ::testing::Test {
protected:
    void start(SimOptions o) {
        o.logger.clock = &clock;
        simulator = std::make_unique<Simulator>(std::move(o));
        ASSERT_TRUE(simulator->start());
        ASSERT_TRUE(port.open(simulator->path(), 0));
    }
    void send(std::string_view text) {
        port.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // Reads until `end` arrived (or the limit).
    std::string receiveUntil(std::string_view end) {
        std::string got;
        std::uint8_t buf[4096];
        testsupport::waitUntil([&] {
            port.wait(10);
            long n;
            while ((n = port.read(buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), n);
            return got.size() >= end.size() && got.compare(got.size() - end.size(), end.size(), end) == 0;
        });
        return got;
    }
    sys::FixedClock clock{kTuesday, {}};
    std::unique_ptr<Simulator> simulator;
    serial::Port port;
};

TEST_F(SimulatorTest, ServesThePtyAndLogsOffWhenThePortCloses) {
    start(SimOptions{});
    send("u/p\r");
    EXPECT_EQ(receiveUntil("\r"), "login 0815/4711/Musterbach/VRM7 3.12\r");
    send("Send/TP\r");
    const std::string data = receiveUntil("\x04");
    EXPECT_EQ(data, simulator->answerTo("Send/TP"));
    EXPECT_GT(data.size(), 2000u);
    port.close();  // DTR falls: the logger logs off
    ASSERT_TRUE(testsupport::waitUntil([&] { return !simulator->withLogger([](Logger& l) { return l.loggedIn(); }); }));
    ASSERT_TRUE(port.open(simulator->path(), 0));
    send("Send\r");
    EXPECT_EQ(receiveUntil("\r"), "logoff\r");
}

TEST_F(SimulatorTest, ModemInFrontAndCarrierLoss) {
    SimOptions o;
    o.modem = true;
    o.connectDelay = 0ms;
    start(o);
    send("AT\r");
    EXPECT_EQ(receiveUntil("OK\r\n"), "AT\r\r\nOK\r\n");
    send("ATD 0123\r");
    EXPECT_EQ(receiveUntil("9600\r\n"), "ATD 0123\r\r\nCONNECT 9600\r\n");
    send("u/p\r");
    EXPECT_EQ(receiveUntil("\r"), "login 0815/4711/Musterbach/VRM7 3.12\r");
    simulator->dropCarrier();
    EXPECT_EQ(receiveUntil("NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    send("AT\r");  // back in command mode
    EXPECT_EQ(receiveUntil("OK\r\n"), "AT\r\r\nOK\r\n");
}

TEST_F(SimulatorTest, PeriodicLinesKeepComing) {
    SimOptions o;
    o.second = 1ms;
    start(o);
    send("u/p\rSend/PM/2\r");
    receiveUntil("\r");  // the login
    std::string stream;
    for (int i = 0; i < 3; ++i) stream += receiveUntil("\r");
    EXPECT_EQ(stream.substr(0, 3), "PM\t");
    EXPECT_GE(std::count(stream.begin(), stream.end(), '\r'), 3);
}

TEST_F(SimulatorTest, HeldOutputAndAPulledLine) {
    SimOptions o;
    o.logger.days = 30;
    start(o);
    send("u/p\r");
    receiveUntil("\r");
    simulator->holdOutput(1000);
    send("Send/TP\r");
    ASSERT_TRUE(testsupport::waitUntil([&] { return simulator->bytesSent() >= 1000 + 37; }));
    EXPECT_EQ(simulator->bytesSent(), 1000u + 37u);  // the login line, then no more than allowed
    simulator->pullLine();
    EXPECT_TRUE(port.wait(5000) & serial::kEventGone);
}

}  // namespace
