#pragma once
// A Hayes modem in front of the simulated logger. In command mode it echoes what
// it receives and answers "AT..." lines with "OK", or "ERROR" for commands it
// does not know; "ATD..." dials and, after the connect delay, answers "CONNECT
// 9600" (the logger talks from then on) or BUSY / NO CARRIER / NO DIALTONE as
// told. Results are framed by CR LF as a modem in verbose mode sends them.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class DialResult { Connect, Busy, NoCarrier, NoDialtone };

class Modem {
public:
    using Clock = std::chrono::steady_clock;

    struct Output {
        std::string toProgram;
        std::string toLogger;  // online: what the logger receives
    };

    explicit Modem(std::chrono::milliseconds connectDelay = std::chrono::milliseconds(2000))
        : connectDelay_(connectDelay) {}

    Output receive(std::string_view bytes, Clock::time_point now);
    // A dial that has come to its end; returns its result text (empty otherwise).
    std::string poll(Clock::time_point now);
    std::optional<Clock::time_point> nextDue() const;

    bool online() const { return state_ == State::Online; }
    // The carrier is lost: "NO CARRIER" (empty unless online) and command mode.
    std::string dropCarrier();
    // DTR fell (the port was closed): hang up without a word.
    void hangUp();

    void setDialResult(DialResult r) { result_ = r; }
    // A telephone network behind the modem: asked at every "ATD" with the number
    // dialled (blanks and a leading T or P taken away), it decides how the call
    // ends. Without it every call ends as setDialResult says.
    void setDialler(std::function<DialResult(const std::string& number)> dialler) { dialler_ = std::move(dialler); }
    // The number of the last call.
    const std::string& dialled() const { return dialled_; }
    void setConnectDelay(std::chrono::milliseconds d) { connectDelay_ = d; }

private:
    enum class State { Command, Dialling, Online };

    std::string command(const std::string& line, Clock::time_point now);

    State state_ = State::Command;
    DialResult result_ = DialResult::Connect;
    std::function<DialResult(const std::string&)> dialler_;
    std::string dialled_;
    std::chrono::milliseconds connectDelay_;
    Clock::time_point dialDone_{};
    bool echo_ = true;
    std::string line_;
};

}  // namespace sim
