// A verified write of a full RM-7 parameter set (every array filled to its
// capacity) over a line paced at 38400 baud (3840 bytes a second each way):
// the puts, their return, the "ok"s and the read-back of every record written.
// Prints the time against the wire time of all bytes the write moved (the
// exchange is one line at a time, so the line never carries both ways at
// once), and against the wire time of the put lines alone. The write should
// take at most 2.2 times the wire time of its bytes. Best of a few rounds.
//
//     bench_ParamWriteBench [ROUNDS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "params/protocol/ModelParams.h"
#include "params/protocol/ParamSession.h"
#include "params/protocol/WireFormat.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "sim/ParamStore.h"
#include "sim/SimData.h"
#include "sim/Simulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using params::Model;
constexpr unsigned kBytesPerSecond = 3840;  // 38400 baud, 8N1

// The set a busy station's RM-7 holds: every array at its capacity, with texts.
void fullSet(params::ModelParams& p) {
    sim::ParamStore store(Model::RM7);
    store.describeLogger(sim::modelInfo(Model::RM7), sim::Station{"0815", "4711", u"Musterbach"});
    const auto from = store.params().bytes();
    std::copy(from.begin(), from.end(), p.bytes().begin());
    params::LoggerParams& b = p.block();
    b.passwordCount = 10;
    b.channelCount = 16;
    b.limitCount = 32;
    b.alarmCount = 16;
    b.eventInputCount = 4;
    b.timerCount = 4;
    b.calculationCount = 8;
    auto name = [](const char16_t* what, std::uint32_t i) { return std::u16string(what) + params::formatU32(i + 1); };
    for (std::uint32_t i = 0; i < 10; ++i) {
        sys::writeField(b.passwords[i].userName, name(u"Benutzer", i));
        sys::writeField(b.passwords[i].password, name(u"geheim", i));
    }
    for (std::uint32_t i = 0; i < 16; ++i) {
        sys::writeField(b.channels[i].channelName, name(u"Kanal ", i));
        sys::writeField(b.channels[i].sensorName, name(u"Sensor ", i));
        b.channels[i].decimals = i % 4;
        b.channels[i].scaling = params::ScalingRecord{4.0f, 0.0f, 20.0f, 10.0f + i, 0.5f};
    }
    for (std::uint32_t i = 0; i < 32; ++i) {
        sys::writeField(b.limits[i].limitName, name(u"Grenze ", i));
        b.limits[i].limit = 1.5f * i;
    }
    for (std::uint32_t i = 0; i < 16; ++i) {
        sys::writeField(b.alarms[i].alarmName, name(u"Alarm ", i));
        sys::writeField(b.alarms[i].messageText, name(u"Pegel zu hoch an Station Musterbach ", i));
        sys::writeField(b.alarms[i].phoneNumber, u"01711234567");
    }
    for (std::uint32_t i = 0; i < 4; ++i) sys::writeField(b.eventInputs[i].inputName, name(u"Eingang ", i));
    for (std::uint32_t i = 0; i < 4; ++i) sys::writeField(b.timers[i].timerName, name(u"Timer ", i));
    for (std::uint32_t i = 0; i < 8; ++i) {
        sys::writeField(b.calculations[i].calculationName, name(u"Kurve ", i));
        for (int k = 0; k < 16; ++k) b.calculations[i].points[k] = params::PointPair{0.25f * k, 1.5f * k * k};
    }
    p.formStationIdText();
}

class Window : public ui::Dialog, public params::ParamSessionHost {
public:
    Window() : Dialog(ui::DialogTemplate{0, u"bench", {0, 0, 240, 100}, {}}) {}
    void onUser(int code, const ui::Payload& payload) override {
        if (session) session->notify(*this, code, payload);
    }
    void onTimer(int id) override {
        if (session) session->timer(*this, id);
    }
    bool askLogin(ui::Dialog&, core::StationEntry&) override { return true; }
    void finished(params::ParamOutcome o) override { outcome = o; }
    params::ParamSession* session = nullptr;
    params::ParamOutcome outcome = params::ParamOutcome::None;
};

struct Round {
    double seconds = 0;
    std::uint64_t wireBytes = 0;  // both ways, during the write
    std::uint64_t putBytes = 0;   // the put lines alone
    bool ok = false;
};

Round writeOnce() {
    Round r;
    sim::SimOptions o;
    o.logger.model = Model::RM7;
    o.faults.bytesPerSecond = kBytesPerSecond;
    sim::Simulator simulator(o);
    if (!simulator.start()) return r;
    headless::Loop loop{headless::Loop::Clock::Real};
    comm::CommLink link{loop};
    core::AppContext ctx{};
    ctx.link = &link;
    Window window;
    params::SharedParams shared;
    params::ModelParams block(Model::RM7, shared);
    fullSet(block);
    params::ParamSessionState state;
    params::ParamSession session(block, state, ctx, link, window);
    window.session = &session;
    loop.open(window);
    link.setMainWindow(window.window());
    if (!link.openPort(sys::fromBytes(simulator.path()), 0)) return r;

    // Log in and enter parameter mode first (a one-record read), so that only the write is timed.
    state.readRequest = 1;
    state.transferScope = 1;
    session.start(window);
    loop.runUntil([&] { return window.outcome != params::ParamOutcome::None; }, std::chrono::minutes(1));
    if (window.outcome != params::ParamOutcome::Done) {
        std::fprintf(stderr, "Anmelden: %s\n", sys::toUtf8(session.failure()).c_str());
        return r;
    }
    fullSet(block);
    const std::size_t before = simulator.exchanges().size();
    const std::uint64_t fromLogger = simulator.bytesSent();
    window.outcome = params::ParamOutcome::None;
    state.writeRequest = 1;
    state.transferScope = 3;
    const auto t0 = Clock::now();
    session.start(window);
    loop.runUntil([&] { return window.outcome != params::ParamOutcome::None; }, std::chrono::minutes(10));
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.ok = window.outcome == params::ParamOutcome::Done;
    if (!r.ok) std::fprintf(stderr, "%s\n", sys::toUtf8(session.failure()).c_str());
    const auto exchanges = simulator.exchanges();
    for (std::size_t i = before; i < exchanges.size(); ++i) {
        r.wireBytes += exchanges[i].request.size() + 1;
        if (exchanges[i].request.starts_with("P")) r.putBytes += exchanges[i].request.size() + 1;
    }
    r.wireBytes += simulator.bytesSent() - fromLogger;
    session.logoff(window);
    loop.pump();
    link.closePort();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    Round best;
    for (int i = 0; i < rounds; ++i) {
        const Round r = writeOnce();
        if (!r.ok) {
            std::fprintf(stderr, "Der Schreibvorgang ist nicht gelungen.\n");
            return 1;
        }
        if (best.seconds == 0 || r.seconds < best.seconds) best = r;
    }
    const double wire = static_cast<double>(best.wireBytes) / kBytesPerSecond;
    const double puts = static_cast<double>(best.putBytes) / kBytesPerSecond;
    std::printf("verified write of a full RM-7 set at 38400 baud, best of %d\n", rounds);
    std::printf("time:                    %8.2f s\n", best.seconds);
    std::printf("bytes on the line:       %8llu (both ways; put lines %llu)\n",
                static_cast<unsigned long long>(best.wireBytes), static_cast<unsigned long long>(best.putBytes));
    std::printf("wire time of its bytes:  %8.2f s   ratio %.2f (at most 2.2)\n", wire, best.seconds / wire);
    std::printf("wire time of the puts:   %8.2f s   ratio %.2f\n", puts, best.seconds / puts);
    return best.seconds <= 2.2 * wire ? 0 : 1;
}
