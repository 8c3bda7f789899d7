// stavrix-cli logger clock against the simulator (in this process) whose clock
// runs a known number of seconds off the computer's: the deviation shown
// before and after --set.

#include <gtest/gtest.h>

#include <regex>

#include "params/protocol/ParamTime.h"
#include "sim/Simulator.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

namespace {

// The system clock moved by a number of seconds.
class OffsetClock final : public sys::Clock {
public:
    explicit OffsetClock(std::int64_t seconds) : seconds_(seconds) {}
    sys::SystemTime localTime() const override {
        return params::addSeconds(sys::systemClock().localTime(), seconds_);
    }
    sys::TimeZone timeZone() const override { return sys::systemClock().timeZone(); }

private:
    std::int64_t seconds_;
};

// The seconds of every "Abweichung:" line, in order.
std::vector<long> deviations(const std::string& out) {
    std::vector<long> found;
    static const std::regex line("Abweichung: ([+-]?[0-9]+) s\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back(std::stol((*it)[1].str()));
    return found;
}

struct Case {
    params::Model model;
    std::int64_t offset;
};

class ClockCommand : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ClockCommand, ShowsTheDeviationAndSetsTheClock) {
    OffsetClock clock(GetParam().offset);
    sim::SimOptions o;
    o.logger.model = GetParam().model;
    o.logger.clock = &clock;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    testsupport::TempRoot temp;
    const std::string model(params::modelTable(GetParam().model).name);
    const std::vector<std::string> common{"logger", "clock", "--model", model, "--port", simulator.path(),
                                          "--summer-time", "no"};

    auto read = testsupport::runCli(temp.path().string(), common);
    ASSERT_EQ(read.exitCode, 0) << read.err;
    auto before = deviations(read.out);
    ASSERT_EQ(before.size(), 1u) << read.out;
    EXPECT_NEAR(before[0], GetParam().offset, 1) << read.out;
    EXPECT_NE(read.err.find("mehr als eine Minute"), std::string::npos) << read.err;

    auto args = common;
    args.push_back("--set");
    auto set = testsupport::runCli(temp.path().string(), args);
    ASSERT_EQ(set.exitCode, 0) << set.err;
    auto both = deviations(set.out);
    ASSERT_EQ(both.size(), 2u) << set.out;
    EXPECT_NEAR(both[0], GetParam().offset, 1);
    EXPECT_NEAR(both[1], 0, 1) << set.out;
    EXPECT_NE(set.out.find("Uhr des Loggers gestellt."), std::string::npos);
    // Nothing else was sent: no initialisation.
    const auto requests = simulator.withLogger([](sim::Logger& l) {
        std::string all;
        for (const auto& e : l.exchanges()) all += e.request + "\n";
        return all;
    });
    EXPECT_EQ(requests.find("PZak"), std::string::npos);
    EXPECT_NE(requests.find("PDaz/Z/"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ClockCommand,
                         ::testing::Values(Case{params::Model::RM7, 600}, Case{params::Model::GW8, -3725}),
                         [](const auto& info) { return info.param.offset > 0 ? std::string("Ahead") : "Behind"; });
