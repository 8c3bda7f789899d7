// The line protocol against the logger simulator on a real pseudo-terminal:
// the handheld's interpreter and formatter on one side, CommLink in parameter
// mode between them, the simulated logger's parameter store on the other.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/VariedBlock.h"
#include "link/CommLink.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "sim/SimData.h"
#include "platform/sys/LocalText.h"
#include "sim/Simulator.h"
#include "support/ModelNames.h"
#include "support/RecordingPoster.h"

namespace {

using namespace params;
using namespace std::chrono_literals;
using testsupport::PostedItem;

constexpr ui::WindowId kOwner = 7;

// Replies of the interpreter go out on the link.
struct LinkHost : PlainLineHost {
    comm::CommLink* link = nullptr;
    void sendText(std::string_view bytes) override {
        PlainLineHost::sendText(bytes);
        link->sendText(bytes);
    }
};

class SimulatorParams : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.logger.model = GetParam();
        options.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
        link.ownerWindow = kOwner;
        ASSERT_TRUE(link.openPort(simulator->path(), 0));
        host.link = &link;
        host.clockSource = &clock;
        link.linkState = comm::LoginSent;
        link.sendText("hydro/pegel\r");
        ASSERT_TRUE(poster.waitForNotify(comm::LINK_LOGIN));
        seen = poster.size();
        link.linkState = comm::ParamAnswer;
        ModelParams none(GetParam());
        ASSERT_EQ(converse(none, "GoPar\r"), 1);
    }
    void TearDown() override { link.closePort(); }

    // The next parameter line the link handed over.
    std::optional<std::u16string> nextLine() {
        auto find = [&]() -> std::optional<std::u16string> {
            auto items = poster.items();
            for (; seen < items.size(); ++seen)
                if (items[seen].kind == PostedItem::Notify && items[seen].code == comm::LINK_PARAM_LINE)
                    return items[seen++].text;
            return std::nullopt;
        };
        std::optional<std::u16string> line;
        testsupport::waitUntil([&] { return (line = find()).has_value(); });
        return line;
    }

    // Interprets the logger's lines until the interpreter lets the session go
    // on (a put waits for the logger's "ok").
    int awaitGoOn(ModelParams& params) {
        for (;;) {
            auto answer = nextLine();
            if (!answer) {
                ADD_FAILURE() << "no answer";
                return -1;
            }
            if (interpretLine(params, *answer, host) == 1) return 1;
        }
    }
    int converse(ModelParams& params, std::string_view line) {
        link.sendText(line);
        return awaitGoOn(params);
    }

    // Queries every record of the read chain (every connection slot), with the
    // counts the logger record has just brought.
    void readAll(ModelParams& params) {
        for (Kind kind : params.table().readChain) {
            const RecordSpec* spec = params.table().record(kind);
            std::uint32_t n = recordsInUse(params.bytes(), *spec);  // connections and outputs: all
            for (std::uint32_t slot = 0; slot < n; ++slot) ASSERT_EQ(converse(params, queryLine(kind, slot + 1)), 1);
        }
    }

    sys::FixedClock clock{[] {
        sys::SystemTime t;
        t.year = 2007, t.month = 1, t.day = 1, t.minute = 30;
        return t;
    }(), sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight}};
    testsupport::RecordingPoster poster;
    comm::CommLink link{poster};
    std::unique_ptr<sim::Simulator> simulator;
    LinkHost host;
    std::size_t seen = 0;
};

TEST_P(SimulatorParams, ReadsTheSimulatedLoggersParameterSet) {
    ModelParams read(GetParam());
    readAll(read);
    const sim::ModelInfo& info = sim::modelInfo(GetParam());
    EXPECT_EQ(read.stationName(), u"Musterbach");
    ASSERT_FALSE(info.channels.empty());
    for (std::size_t i = 0; i < info.channels.size() && i < kChannelCapacity; ++i) {
        std::u16string name = GetParam() == Model::GW8 ? sys::readField(read.gw8().channels[i].channelName)
                                                       : sys::readField(read.block().channels[i].channelName);
        EXPECT_EQ(name, std::u16string(info.channels[i].name).substr(0, 25)) << i;
    }
    if (GetParam() != Model::GW8) {
        EXPECT_EQ(read.block().channelCount, info.channels.size());
    }
}

TEST_P(SimulatorParams, WhatIsWrittenIsReadBack) {
    ModelParams written(GetParam());
    paramtest::fillVaried(written, true);
    for (Kind kind : written.table().writeChain) {
        const RecordSpec* spec = written.table().record(kind);
        std::uint32_t n = recordsInUse(written.bytes(), *spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            std::size_t before = host.sent.size();
            ASSERT_EQ(sendRecord(written, static_cast<std::uint32_t>(kind), slot, host), 1);
            ASSERT_EQ(host.sent.size(), before + 1);
            ASSERT_EQ(awaitGoOn(written), 1) << host.sent.back();
        }
    }
    ModelParams read(GetParam());
    readAll(read);
    EXPECT_GT(paramtest::expectSameSentFields(written, read), 50);
}

TEST_P(SimulatorParams, DateAndTimeSetTheLoggersOwnClock) {
    ModelParams params(GetParam());
    host.summerTime = true;
    sendRecord(params, 12, 0, host);
    ASSERT_EQ(host.sent.back(), "PDaz/Z/31.12.2006/23:30:00\r");
    ASSERT_EQ(awaitGoOn(params), 1);
    ASSERT_EQ(converse(params, queryLine(Kind::DateTime, 1)), 1);
    EXPECT_EQ(host.controls[kCtlLoggerDate], u"31.12.2006");
    EXPECT_EQ(host.controls[kCtlLoggerTime], u"23:30:00");
    // The logger's data clock moved with it (logger seconds of 31.12.2006 23:30).
    EXPECT_EQ(simulator->withLogger([](sim::Logger& l) { return l.now(); }), 1167607800);
}

INSTANTIATE_TEST_SUITE_P(AllModels, SimulatorParams,
                         ::testing::Values(Model::RM7, Model::GW5x, Model::HV5x, Model::GW8),
                         testsupport::ModelTestName());

}  // namespace
