#pragma once
// The logger simulator: a Logger (and optionally a Modem in front of it) served
// on a new pseudo-terminal, or on a given device, by a thread of its own. Tests
// use it as the far end of a real serial line; stavrix-sim runs it as a program.
//
//     sim::Simulator simulator({.logger = {.model = params::Model::GW8}});
//     simulator.start();
//     link.openPort(simulator.path(), 1);
//
// When the program closes its end of the pty (DTR falls) the modem hangs up and
// the logger logs off, as a real one would.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/Logger.h"
#include "sim/Modem.h"

namespace serial {
class Pty;
}

namespace sim {

// Faults of the line towards the program, for trying what the program does with
// a logger that is cut off, freezes, garbles or dawdles. Byte counts are bytes
// sent to the program since the simulator started (login line, modem texts and
// all); drop and corrupt draw from a generator seeded with `seed`, so a run can
// be repeated byte for byte.
struct LineFaults {
    // After so many bytes the line goes: with a modem its carrier falls ("NO
    // CARRIER"), without one the pty is closed. Bytes sent are given a moment to
    // be read first, as on a real line.
    std::optional<std::uint64_t> hangUpAfter;
    // After so many bytes the logger freezes: nothing more leaves it.
    std::optional<std::uint64_t> silentAfter;
    double dropRate = 0;     // chance that a byte is lost on the way
    double corruptRate = 0;  // chance that a byte arrives as another
    // The same on the way to the logger (a generator of its own, seeded from `seed`).
    double toLoggerDropRate = 0;
    double toLoggerCorruptRate = 0;
    std::uint64_t seed = 1;
    std::chrono::milliseconds slow{0};  // pause before each line the logger sends
    // A line of this speed (bytes per second; 0: as fast as the pty): the
    // logger takes a line once its bytes would have arrived, and its own bytes
    // leave no faster.
    unsigned bytesPerSecond = 0;
    bool any() const {
        return hangUpAfter || silentAfter || dropRate > 0 || corruptRate > 0 || toLoggerDropRate > 0 ||
               toLoggerCorruptRate > 0 || slow.count() > 0;
    }
};

struct SimOptions {
    LoggerOptions logger;
    LineFaults faults;
    bool modem = false;  // a Hayes modem stands in front
    DialResult dialResult = DialResult::Connect;
    std::chrono::milliseconds connectDelay{2000};  // from "ATD" to the result
    std::chrono::milliseconds second{1000};        // one second of the periodic stream
    std::string device;  // serve this device instead of a new pty
};

class Simulator {
public:
    explicit Simulator(SimOptions options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the pty (or opens the device) and starts serving; false with a
    // German reason in `error` when that fails.
    bool start(std::string* error = nullptr);
    void stop();
    // The device the program opens (the pty's slave side).
    std::string path() const { return path_; }

    // ---- Tests --------------------------------------------------------------
    void setDialResult(DialResult r);
    // The modem loses the carrier: "NO CARRIER", command mode, logger logged off.
    void dropCarrier();
    // The cable is pulled: the pty goes away; bytes not yet sent are lost.
    void pullLine();
    // Sends at most `bytes` more bytes, then holds the rest back until released.
    void holdOutput(std::size_t bytes);
    void releaseOutput();
    // Bytes written to the line since the start.
    std::uint64_t bytesSent() const;
    // Everything the logger answered, request by request.
    std::vector<Exchange> exchanges() const;
    // The logger's reply to the last request `request`; empty if none.
    std::string answerTo(std::string_view request) const;
    std::vector<std::string> storedLines() const;
    // Waits (real-time limit) until the logger got the line `request`.
    bool waitForRequest(std::string_view request, std::chrono::milliseconds limit) const;
    // Waits until everything answered so far has been written to the line.
    bool waitUntilSent(std::chrono::milliseconds limit) const;
    void setParamHandler(ParamHandler handler);
    // Runs `f` on the logger with the simulator's lock held.
    template <class F>
    auto withLogger(F&& f) {
        std::lock_guard lock(mutex_);
        return f(logger_);
    }

private:
    void serve();
    void input(std::string_view bytes);
    void output(std::string bytes);
    void lineDown();
    void writePending();
    std::string garble(std::string bytes);
    std::string garbleToLogger(std::string_view bytes);
    std::chrono::steady_clock::duration wireTime(std::size_t bytes) const;
    std::optional<std::uint64_t> sendLimit() const;
    void hangUpNow();
    void wake();
    int pollTimeoutMs();

    SimOptions options_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Logger logger_;
    Modem modem_;
    std::unique_ptr<serial::Pty> pty_;
    std::string path_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool ownsPty_ = false;
    bool stopping_ = false;
    bool pulled_ = false;
    bool up_ = true;  // the program's end is open (for a pty)
    std::string pending_;  // written as the line takes it, from sent_ on
    std::size_t sent_ = 0;
    std::uint64_t totalSent_ = 0;
    std::optional<std::uint64_t> holdAt_;
    std::chrono::steady_clock::time_point nextPeriodic_{};
    // Line faults: the generator for drop and corrupt, when the hang-up is due,
    // whether it happened, and when the next line of a slow logger may leave.
    std::mt19937_64 noise_;
    std::mt19937_64 noiseToLogger_;
    // A paced line: when the next byte may leave.
    std::chrono::steady_clock::time_point paceNext_{};
    std::optional<std::chrono::steady_clock::time_point> hangUpDue_;
    bool hungUp_ = false;
    std::chrono::steady_clock::time_point slowUntil_{};
    std::thread thread_;
};

}  // namespace sim
