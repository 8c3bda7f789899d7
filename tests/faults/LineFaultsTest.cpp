// The simulator's line faults seen from the program's end of the pty, without
// the program: a noisy line repeats itself for the same seed, and a slow logger
// pauses before each line it sends.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/Simulator.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The program's end of the simulator's pty, raw.
class Line {
public:
    explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios t{};
        ::tcgetattr(fd_, &t);
        cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~Line() { ::close(fd_); }
    bool ok() const { return fd_ >= 0; }
    void send(const std::string& s) { EXPECT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // Everything that comes until the line has been quiet for `quiet`; each
    // byte with the time it arrived.
    std::string receive(std::chrono::milliseconds quiet, std::vector<Clock::time_point>* times = nullptr) {
        std::string got;
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(quiet.count())) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
            if (times) times->insert(times->end(), static_cast<std::size_t>(n), Clock::now());
        }
        return got;
    }

private:
    int fd_;
};

sim::SimOptions withFaults(const sim::LineFaults& faults) {
    sim::SimOptions o;
    o.faults = faults;
    return o;
}

// The login and the momentary values over a line with `faults`.
std::string conversation(const sim::LineFaults& faults) {
    sim::Simulator simulator(withFaults(faults));
    EXPECT_TRUE(simulator.start());
    Line line(simulator.path());
    EXPECT_TRUE(line.ok());
    line.send("/\r");
    std::string got = line.receive(150ms);
    line.send("Send\r");
    got += line.receive(150ms);
    return got;
}

}  // namespace

TEST(LineFaults, NoisyLineRepeatsItselfForTheSameSeed) {
    const std::string clean = conversation({});
    ASSERT_GT(clean.size(), 100u);
    sim::LineFaults noisy;
    noisy.dropRate = 0.05;
    noisy.corruptRate = 0.05;
    noisy.seed = 7;
    const std::string first = conversation(noisy);
    EXPECT_EQ(conversation(noisy), first);
    EXPECT_LT(first.size(), clean.size());
    noisy.seed = 8;
    EXPECT_NE(conversation(noisy), first);
    // Only corrupted: as long as the clean one, and different in some bytes.
    sim::LineFaults garbled;
    garbled.corruptRate = 0.05;
    const std::string g = conversation(garbled);
    EXPECT_EQ(g.size(), clean.size());
    EXPECT_NE(g, clean);
}

TEST(LineFaults, SlowLoggerPausesBeforeEachLine) {
    sim::LineFaults faults;
    faults.slow = 60ms;
    sim::Simulator simulator(withFaults(faults));
    ASSERT_TRUE(simulator.start());
    Line line(simulator.path());
    line.send("/\r");
    ASSERT_NE(line.receive(300ms).find("login"), std::string::npos);
    const auto asked = Clock::now();
    line.send("Send\r");
    std::vector<Clock::time_point> times;
    const std::string answer = line.receive(300ms, &times);
    ASSERT_GE(std::count(answer.begin(), answer.end(), '\r'), 3);
    // The first line after a pause, and each further line after another.
    EXPECT_GE(times.front() - asked, 55ms);
    for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
        if (answer[i] != '\r') continue;
        EXPECT_GE(times[i + 1] - times[i], 55ms) << "after the line ending at " << i;
    }
}

TEST(LineFaults, HangUpAfterBytesClosesTheLineAfterWhatWasSent) {
    sim::LineFaults faults;
    faults.hangUpAfter = 10;
    sim::Simulator simulator(withFaults(faults));
    ASSERT_TRUE(simulator.start());
    Line line(simulator.path());
    line.send("/\r");
    EXPECT_EQ(line.receive(1s), "login 0815");  // then the pty is closed: no more, and no hang
    EXPECT_EQ(simulator.bytesSent(), 10u);
}

TEST(LineFaults, ModemHangUpSaysNoCarrier) {
    sim::SimOptions o;
    o.modem = true;
    o.connectDelay = 0ms;
    o.faults.hangUpAfter = 40;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    Line line(simulator.path());
    line.send("ATD 123\r");
    std::string got = line.receive(200ms);
    line.send("/\r");
    got += line.receive(400ms);
    ASSERT_GE(got.size(), 40u);
    EXPECT_EQ(got.substr(40), "\r\nNO CARRIER\r\n");
}
