// The simulated logger's parameter store, alone and in conversation with the
// handheld's interpreter and formatter.

#include "sim/ParamStore.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/Charset.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "platform/sys/LocalText.h"
#include "support/ModelNames.h"

namespace {

using namespace params;
using Lines = std::vector<std::string>;

sys::SystemTime at(int y, int mo, int d, int h, int mi) {
    sys::SystemTime t;
    t.year = static_cast<std::uint16_t>(y), t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d), t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    return t;
}

TEST(ParamStore, AnswersQueriesFromItsStore) {
    sim::ParamStore store(Model::RM7);
    LoggerParams& b = store.params().block();
    b.channels[2].active = 1;
    b.channels[2].measurand = 5;
    sys::writeField(b.channels[2].channelName, u"Zürich");
    b.serialNumber = 4711;
    EXPECT_EQ(store.handleLine("QPar/E/3/0\r"), Lines{"APar/E/3/0/1/5/0/0/0/0/0/0/Z\x9f" "rich/0.000/0/0/0/"});
    EXPECT_EQ(store.handleLine("QTst/S/1/0\r"), Lines{"ATst/S/1/0/4711//"});
    EXPECT_EQ(store.handleLine("QPar/E/17/0\r"), Lines{"NoParams"});
    EXPECT_EQ(store.handleLine("QPar/X/1/0\r"), Lines{"Unbk"});
    EXPECT_EQ(store.handleLine("logoff\r"), Lines{});  // not part of the parameter exchange
    EXPECT_EQ(sim::ParamStore(Model::GW8).handleLine("QTst/S/1/0\r"), Lines{"NoParams"});
}

TEST(ParamStore, TakesPutsReturnsThemAndAnswersOk) {
    sim::ParamStore store(Model::RM7);
    const char* put = "PPar/T/1/0/1/9/15/2/07:30/Sp\x9f" "len\r";
    EXPECT_EQ(store.handleLine(put), Lines{"PPar/T/1/0/1/9/15/2/07:30/Sp\x9f" "len"});
    EXPECT_EQ(store.params().block().timers[0].shift, 730u);
    EXPECT_EQ(sys::readField(store.params().block().timers[0].timerName), u"Spülen");
    EXPECT_EQ(store.handleLine("ok\r"), Lines{"ok"});
}

TEST(ParamStore, ReadsPutsAsTheLoggerDoes) {
    sim::ParamStore hv(Model::HV5x);
    hv.handleLine("PPar/A/1/0/1/0761234/2/Text/1/0/0/Name/7:5/18:30\r");
    EXPECT_EQ(hv.params().block().alarms[0].lockFrom, 7 * 60 + 5u);
    sim::ParamStore gw5(Model::GW5x);
    gw5.params().block().inputCount = 8;  // the logger's own inputs
    gw5.handleLine("PPar/L/1/0/Name/1.000/3/4/2/1/5/2/0/HRoff/0123/0/0/Info\r");
    EXPECT_EQ(gw5.params().block().inputCount, 8u);
    EXPECT_EQ(gw5.params().block().passwordCount, 3u);
}

TEST(ParamStore, KeepsSetValuesAndItsClock) {
    sys::FixedClock clock(at(2007, 1, 1, 0, 30), {});
    sim::ParamStore store(Model::GW8, clock);
    EXPECT_EQ(store.handleLine("PSet/M/2/3/1.250\r"), Lines{"PSet/M/2/3/1.250"});
    EXPECT_EQ(store.handleLine("QSet/M/2/0\r"), Lines{"ASet/M/2/0/2/0/1.250"});
    store.handleLine("PDaz/Z/31.12.2006/23:30:00\r");
    clock.set(at(2007, 1, 1, 0, 40));
    EXPECT_EQ(store.handleLine("QDaz/Z/1/0\r"), Lines{"ADaz/Z/31.12.2006/23:40:00"});
}

TEST(ParamStore, ReportsInitialisationAndDeletion) {
    sim::ParamStore store(Model::RM7);
    Lines seen;
    store.onInitOrDelete = [&](std::string_view line) { seen.emplace_back(line); };
    EXPECT_EQ(store.handleLine("PZak/M/1/0/ABCDE/1234\r"), Lines{"PZak/M/1/0/ABCDE/1234"});
    EXPECT_EQ(store.handleLine("PZak/R/ABCDE/1234/x\r"), Lines{"PZak/R/ABCDE/1234/x"});
    EXPECT_EQ(seen, (Lines{"PZak/M/1/0/ABCDE/1234", "PZak/R/ABCDE/1234/x"}));
}

// One line of the handheld to the store; the store's replies go through the
// handheld's interpreter, whose own replies ("ok") go back, until both are
// quiet. Returns the interpreter's last result.
int exchange(sim::ParamStore& store, ModelParams& handheld, PlainLineHost& host, const std::string& line) {
    int result = -1;
    std::deque<std::string> pending{line};
    while (!pending.empty()) {
        Lines replies = store.handleLine(pending.front());
        pending.pop_front();
        for (const std::string& reply : replies) {
            host.sent.clear();
            result = interpretLine(handheld, core::loggerBytesToLocal(reply), host);
            pending.insert(pending.end(), host.sent.begin(), host.sent.end());
        }
    }
    return result;
}

class StoreConversation : public ::testing::TestWithParam<Model> {};

TEST_P(StoreConversation, WhatTheHandheldWritesItReadsBack) {
    const Model model = GetParam();
    SharedParams shared;
    ModelParams written(model, shared);
    const bool gw8 = model == Model::GW8;
    if (gw8) {
        Gw8Params& g = written.gw8();
        sys::writeField(g.stationName, u"Quelle");
        g.passwordCount = 1, g.channelCount = 2;
        sys::writeField(g.passwords[0].userName, u"meier");
        sys::writeField(g.channels[1].channelName, u"Pegel");
        g.channels[1].offset = -0.25f;
    } else {
        LoggerParams& b = written.block();
        sys::writeField(b.stationName, u"Brücke");
        b.passwordCount = 1, b.channelCount = 2, b.timerCount = 1;
        sys::writeField(b.passwords[0].userName, u"meier");
        sys::writeField(b.channels[1].channelName, u"Pegel");
        b.channels[1].scaling.offset = -0.25f;
        b.timers[0].shift = 730;
    }

    sim::ParamStore store(model);
    PlainLineHost host;
    for (Kind kind : written.table().writeChain) {
        const RecordSpec* spec = written.table().record(kind);
        std::uint32_t n = kind == Kind::Connection ? 1 : recordsInUse(written.bytes(), *spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            auto put = formatPut(written, static_cast<std::uint32_t>(kind), slot, sys::systemClock(), false);
            ASSERT_TRUE(put) << static_cast<int>(kind);
            EXPECT_EQ(exchange(store, written, host, *put), 1) << *put;
        }
    }

    ModelParams read(model, shared);
    for (Kind kind : read.table().readChain) {
        // Counts come with the logger record, so they are known when a kind is queried.
        const RecordSpec* spec = read.table().record(kind);
        std::uint32_t n = spec->countOffset < 0 ? 1 : recordsInUse(read.bytes(), *spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) EXPECT_EQ(exchange(store, read, host, queryLine(kind, slot + 1)), 1);
    }
    EXPECT_EQ(read.stationName(), written.stationName());
    if (gw8) {
        EXPECT_EQ(sys::readField(read.gw8().passwords[0].userName), u"meier");
        EXPECT_EQ(sys::readField(read.gw8().channels[1].channelName), u"Pegel");
        EXPECT_EQ(read.gw8().channels[1].offset, -0.25f);
    } else {
        const LoggerParams& b = read.block();
        EXPECT_EQ(b.passwordCount, 1u);
        EXPECT_EQ(sys::readField(b.passwords[0].userName), u"meier");
        EXPECT_EQ(sys::readField(b.channels[1].channelName), u"Pegel");
        EXPECT_EQ(b.channels[1].scaling.offset, -0.25f);
        EXPECT_EQ(b.timers[0].shift, 730u);
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, StoreConversation,
                         ::testing::Values(Model::RM7, Model::GW5x, Model::HV5x, Model::GW8),
                         testsupport::ModelTestName());

}  // namespace

namespace {

// A logger that stores a put only after the program's "ok": returned at once,
// taken with the "ok", dropped when anything else comes instead.
TEST(ParamStore, StoreOnOkTakesAPutOnlyWithItsOk) {
    sim::ParamStore store(Model::RM7);
    store.setStoreOnOk(true);
    const std::string put = "PPar/O/2/0/Pumpe/07:30/08:00/1/0";
    EXPECT_EQ(store.handleLine(put), Lines{put});
    EXPECT_EQ(sys::readField(store.params().block().digitalOutputs[1].outputName), u"");
    EXPECT_EQ(store.handleLine("ok"), Lines{"ok"});
    EXPECT_EQ(sys::readField(store.params().block().digitalOutputs[1].outputName), u"Pumpe");

    EXPECT_EQ(store.handleLine("PPar/O/3/0/Sirene/07:30/08:00/1/0"), Lines{"PPar/O/3/0/Sirene/07:30/08:00/1/0"});
    EXPECT_EQ(store.handleLine("QPar/O/3/0").size(), 1u);  // not the "ok": the put is dropped
    EXPECT_EQ(store.handleLine("ok"), Lines{"ok"});
    EXPECT_EQ(sys::readField(store.params().block().digitalOutputs[2].outputName), u"");
    EXPECT_EQ(store.handleLine("PPar/X/1/0/1"), Lines{"Unbk"});  // refused as before
}

}  // namespace
