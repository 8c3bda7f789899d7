// The collection against the simulator's telephone exchange: several modems on
// ptys, a logger behind every number, stations that are busy, never answer or
// answer as another station. Short waits and an unpaced line keep it fast.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/Settings.h"
#include "datahandling/RawDataFormat.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/StationDirectory.h"
#include "platform/serial/Port.h"
#include "query/Collection.h"
#include "sim/PhoneExchange.h"
#include "support/TempRoot.h"

using namespace std::chrono_literals;
using query::CollectResult;

namespace {

struct Station {
    const char* phone;
    const char* owner;
    const char* number;
    const char* type;
};

std::string utf8(const sys::LocalText& t) { return sys::toUtf8(t); }

class Collection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(root.paths()));
        ctx.paths = root.paths();
        core::defaultSettings(ctx.settings);
        // Short waits: a retry, a port looked at again, a hang-up, the login.
        options.retryWait = 20ms;
        options.stationLimit = 10s;
        options.portRecheck = 20ms;
        options.hangUpPause = 50ms;
        options.connectWaitMs = 20;
    }

    // The directory: every station collected ("sammeln"), plus one on a cable only.
    void directory(const std::vector<Station>& stations) {
        std::vector<core::StationEntry> entries;
        for (const Station& s : stations) {
            core::StationEntry e{};
            sys::writeField(e.owner, sys::fromUtf8(s.owner));
            sys::writeField(e.number, sys::fromUtf8(s.number));
            sys::writeField(e.name, u"Pegel");
            sys::writeField(e.loggerType, sys::fromUtf8(s.type));
            sys::writeField(e.phone, sys::fromUtf8(s.phone));
            e.flags = core::kStationCollect;
            datahandling::defaultStationPaths(e);
            entries.push_back(e);
        }
        ASSERT_TRUE(datahandling::writeStationDirectory(ctx.paths, entries));
    }

    void exchange(const std::string& text, unsigned modems, std::chrono::milliseconds connectDelay = 10ms) {
        std::string error;
        auto stations = sim::parseExchange(text, &error);
        ASSERT_TRUE(stations) << error;
        sim::ExchangeOptions o;
        o.stations = *stations;
        o.modems = modems;
        o.connectDelay = connectDelay;
        net = std::make_unique<sim::PhoneExchange>(o);
        ASSERT_TRUE(net->start(&error)) << error;
        options.ports.clear();
        for (const auto& p : net->paths()) options.ports.push_back(sys::fromUtf8(p));
    }

    std::vector<query::StationReport> collect(query::CollectObserver* observer = nullptr) {
        std::string error;
        auto plan = query::planCollection(ctx.paths, options, &error);
        EXPECT_TRUE(plan) << error;
        if (!plan) return {};
        lastPlan = *plan;
        query::Collection c(ctx, options, *plan, observer);
        return c.run();
    }

    std::map<std::string, query::StationReport> byStation(const std::vector<query::StationReport>& reports) {
        std::map<std::string, query::StationReport> out;
        for (const auto& r : reports) out[query::stationName(r)] = r;
        return out;
    }

    // Between two collections, as between two calls of one: the exchange sees a
    // call end when the program's end of the pty is closed, and a port opened
    // again at once could pass for the same call.
    void lettingModemsHangUp() { std::this_thread::sleep_for(options.hangUpPause); }

    std::string collective() {
        return testsupport::readFile(ctx.paths.resolve(u"My Documents\\Solvadin\\Solvadin.rdt"));
    }
    std::string raw(const char* owner, const char* number) {
        return root.read(std::string("SVData/") + owner + "-" + number + ".rdt");
    }
    std::uint32_t mark(const char* owner, const char* number) {
        auto entries = datahandling::readStationDirectory(ctx.paths);
        auto i = datahandling::findStation(*entries, sys::fromUtf8(owner), sys::fromUtf8(number));
        return i ? (*entries)[*i].lastDownloadMark : 0;
    }

    testsupport::TempRoot root;
    core::AppContext ctx;
    query::CollectOptions options;
    query::CollectPlan lastPlan;
    std::unique_ptr<sim::PhoneExchange> net;
};

std::size_t occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// Data lines of a collective file as (station, block year, minute): a download
// fetched twice would show a pair twice.
std::multiset<std::tuple<std::string, int, std::int64_t>> dataLines(const std::string& bytes) {
    std::multiset<std::tuple<std::string, int, std::int64_t>> out;
    datahandling::RawLineReader reader;
    reader.openBytes(bytes);
    if (!reader.skipToFirstSoh()) return out;
    datahandling::RawHeader h;
    std::string_view line;
    while (reader.next(line)) {
        if (datahandling::classifyLine(line) == datahandling::LineKind::Header) datahandling::parseHeader(line, h);
        else if (datahandling::classifyLine(line) == datahandling::LineKind::Data)
            out.insert({utf8(h.owner) + "/" + utf8(h.number), h.year, datahandling::dataLineTime(line)});
    }
    return out;
}

TEST_F(Collection, EveryStationOnceWholeAndFailuresApart) {
    exchange("0301 RM-7 0815 4711\n"
             "0302 GW-5x 0815 4712 busy=2\n"
             "0303 RM-7 0815 4713 noanswer\n"
             "0304 GW-8 0815 4714 wrongstation days=1\n"
             "0305 HV-5x 0815 4716 days=3\n",
             2);
    directory({{"0301", "0815", "4711", "RM-7"},
               {"0302", "0815", "4712", "GW-5x"},
               {"0303", "0815", "4713", "RM-7"},
               {"0304", "0815", "4714", "GW-8"},
               {"", "0815", "4715", "RM-7"},
               {"0305", "0815", "4716", "HV-5x"}});

    auto first = byStation(collect());
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(lastPlan.cableOnly, std::vector<sys::LocalText>{u"0815/4715"});

    // Whole downloads: each raw file is what its logger sent, and the collective
    // file holds each of them once, nothing else.
    std::size_t total = 0;
    for (auto [phone, number] : {std::pair{"0301", "4711"}, {"0302", "4712"}, {"0305", "4716"}}) {
        SCOPED_TRACE(number);
        const query::StationReport& r = first[std::string("0815/") + number];
        EXPECT_EQ(r.result, CollectResult::NewData);
        EXPECT_EQ(utf8(r.reason), "neue Daten");
        const std::string sent = net->answerTo(phone, "Send/TP");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(raw("0815", number), sent);
        EXPECT_EQ(occurrences(collective(), sent), 1u);
        EXPECT_EQ(r.bytes, sent.size());
        EXPECT_EQ(r.records, dataLines(sent).size());
        EXPECT_LT(r.first, r.last);
        ASSERT_TRUE(r.clockOffsetSeconds);
        EXPECT_LE(std::abs(*r.clockOffsetSeconds), 60);
        EXPECT_NE(mark("0815", number), 0u);
        total += sent.size();
    }
    EXPECT_EQ(collective().size(), total);
    EXPECT_EQ(first["0815/4711"].tries, 1u);
    EXPECT_EQ(first["0815/4712"].tries, 3u);  // busy twice, then through

    // Failures keep their reasons and leave the stations' marks alone.
    EXPECT_EQ(first["0815/4713"].result, CollectResult::Failed);
    EXPECT_EQ(utf8(first["0815/4713"].reason), "kein Empfang (4 Versuche)");
    EXPECT_EQ(first["0815/4713"].tries, 4u);
    EXPECT_EQ(first["0815/4714"].result, CollectResult::Failed);
    EXPECT_EQ(utf8(first["0815/4714"].reason), "falsche Station");
    EXPECT_FALSE(first["0815/4714"].clockOffsetSeconds);
    EXPECT_EQ(mark("0815", "4713"), 0u);
    EXPECT_EQ(mark("0815", "4714"), 0u);

    // The loggers remember what went: a second run finds nothing new.
    const std::string before = collective();
    options.stations = {"0815/4711", "0815/4712", "0815/4716"};
    lettingModemsHangUp();
    for (const auto& r : collect()) {
        EXPECT_EQ(r.result, CollectResult::NoNewData) << query::stationName(r);
        EXPECT_EQ(utf8(r.reason), "keine neuen Daten");
        EXPECT_EQ(r.tries, 1u);
    }
    EXPECT_EQ(collective(), before);
}

// Stops the collection as soon as the first station is done.
struct StopAfterFirst : query::CollectObserver {
    query::Collection* collection = nullptr;
    void stationChanged(std::size_t, const sys::LocalText&, const query::StationReport* done) override {
        if (done && collection) collection->cancel();
    }
};

TEST_F(Collection, StoppedCollectionLosesAndDoublesNothingWhenRunAgain) {
    exchange("0301 RM-7 0815 4711\n0302 RM-7 0815 4712\n0303 GW-5x 0815 4713\n0304 RM-7 0815 4714\n", 2);
    directory({{"0301", "0815", "4711", "RM-7"},
               {"0302", "0815", "4712", "RM-7"},
               {"0303", "0815", "4713", "GW-5x"},
               {"0304", "0815", "4714", "RM-7"}});
    std::string error;
    auto plan = query::planCollection(ctx.paths, options, &error);
    ASSERT_TRUE(plan);
    StopAfterFirst stop;
    query::Collection c(ctx, options, *plan, &stop);
    stop.collection = &c;
    auto stopped = c.run();
    std::size_t done = 0;
    for (const auto& r : stopped) done += r.result == CollectResult::NewData;
    EXPECT_GE(done, 1u);
    EXPECT_LT(done, 4u);  // the rest was cut off or never called

    lettingModemsHangUp();
    auto again = collect();
    for (const auto& r : again) EXPECT_NE(r.result, CollectResult::Failed) << query::stationName(r);
    const auto lines = dataLines(collective());
    std::set<std::string> stations;
    for (const auto& l : lines) {
        EXPECT_EQ(lines.count(l), 1u) << std::get<0>(l) << " minute " << std::get<2>(l);
        stations.insert(std::get<0>(l));
    }
    EXPECT_EQ(stations.size(), 4u);
    for (auto [phone, number] : {std::pair{"0301", "4711"}, {"0302", "4712"}, {"0303", "4713"}, {"0304", "4714"}}) {
        // The last data each logger sent (and saw confirmed) are in the collective file, once.
        std::string data;
        for (const std::string& a : net->answersTo(phone, "Send/TP"))
            if (a.find('\x01') != std::string::npos) data = a;
        ASSERT_FALSE(data.empty()) << number;
        EXPECT_EQ(occurrences(collective(), data), 1u) << number;
    }
}

TEST_F(Collection, WaitsForAPortHeldByAnotherProgram) {
    exchange("0301 RM-7 0815 4711\n", 1);
    directory({{"0301", "0815", "4711", "RM-7"}});
    serial::Port other;
    ASSERT_TRUE(other.open(net->paths()[0], 0));
    struct Watch : query::CollectObserver {
        std::vector<bool> held;
        serial::Port* other = nullptr;
        void portHeld(const sys::LocalText&, bool h) override {
            held.push_back(h);
            if (h) other->close();  // the other program lets go
        }
    } watch;
    watch.other = &other;
    auto reports = collect(&watch);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CollectResult::NewData);
    EXPECT_EQ(reports[0].tries, 1u);  // waiting for the port is no try
    EXPECT_EQ(watch.held, (std::vector<bool>{true, false}));
}

TEST_F(Collection, TimeLimitEndsACallAndNamesItWithoutRetry) {
    exchange("0301 RM-7 0815 4711\n", 1, 5s);  // the call takes longer than allowed
    directory({{"0301", "0815", "4711", "RM-7"}});
    options.stationLimit = 100ms;
    options.traceDir = root.path() / "traces";
    auto reports = collect();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CollectResult::Failed);
    EXPECT_EQ(utf8(reports[0].reason), "Zeitlimit \u00FCberschritten");
    EXPECT_EQ(reports[0].tries, 1u);
    EXPECT_LT(reports[0].seconds, 2.0);
    // The trace of the station shows the dialling.
    const std::string trace = testsupport::readFile(root.path() / "traces" / "0815-4711.trace");
    EXPECT_NE(trace.find("ATD 0301"), std::string::npos) << trace;
}

TEST_F(Collection, PlanRefusesUnknownStationsAndSkipsCableOnes) {
    directory({{"0301", "0815", "4711", "RM-7"}, {"", "0815", "4715", "RM-7"}});
    std::string error;
    options.stations = {"0815/4715", "0815/4711", "0815/4711"};
    auto plan = query::planCollection(ctx.paths, options, &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->stations.size(), 1u);  // named twice, called once
    EXPECT_EQ(plan->cableOnly, std::vector<sys::LocalText>{u"0815/4715"});
    options.stations = {"0815/9999"};
    EXPECT_FALSE(query::planCollection(ctx.paths, options, &error));
    EXPECT_EQ(error, "Station 0815/9999 steht nicht im Stationsverzeichnis.");
}

}  // namespace
