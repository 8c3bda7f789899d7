#pragma once
// A telephone network for the simulator: several Hayes modems, each on its own
// pseudo-terminal, and behind them one simulated logger per telephone number.
// A call ("ATD number") reaches the logger of that number, which keeps its data
// and its download mark for the exchange's lifetime, so a second collection
// finds nothing new. Stations can be made to fail as real ones do:
//
//     busy=K         the first K calls of the run get "BUSY"
//     noanswer       every call ends in "NO CARRIER"
//     wrongstation   the logger answers as another station ("9" before its number)
//
// A number that is in a call on another modem is busy too, and a number nobody
// has is "NO CARRIER". With a line speed the bytes towards the program leave at
// that rate, as over a real modem line.
//
// The station file (stavrix-sim --exchange FILE) has one station a line:
//
//     NUMBER MODEL OWNER STATION [days=D] [busy=K] [noanswer] [wrongstation]
//
// MODEL is RM-7, GW-5x, GW-8 or HV-5x; blank lines and lines from "#" on are
// ignored.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "params/protocol/ParamModel.h"
#include "sim/Logger.h"
#include "sim/Modem.h"

namespace serial {
class Pty;
}

namespace sim {

struct ExchangeStation {
    std::string phone;  // the number dialled
    params::Model model = params::Model::RM7;
    std::string owner;
    std::string number;
    unsigned days = 2;
    unsigned busy = 0;
    bool noAnswer = false;
    bool wrongStation = false;
};

// The station file's text; nothing, with a German reason naming the line, when a
// line cannot be read or a number comes twice.
std::optional<std::vector<ExchangeStation>> parseExchange(std::string_view text, std::string* error);

struct ExchangeOptions {
    std::vector<ExchangeStation> stations;
    unsigned modems = 1;
    std::chrono::milliseconds connectDelay{2000};  // from "ATD" to the result
    unsigned bytesPerSecond = 0;  // towards the program; 0: as fast as the line takes it
    std::uint64_t seed = 1;       // the loggers' values (each station its own from it)
    const sys::Clock* clock = nullptr;
};

class PhoneExchange {
public:
    explicit PhoneExchange(ExchangeOptions options);
    ~PhoneExchange();
    PhoneExchange(const PhoneExchange&) = delete;
    PhoneExchange& operator=(const PhoneExchange&) = delete;

    // Creates the ptys and starts serving; false with a German reason otherwise.
    bool start(std::string* error = nullptr);
    void stop();
    // The modems' devices, one per modem.
    std::vector<std::string> paths() const;

    // ---- Tests and the benchmark ---------------------------------------------
    // Calls made to a number so far.
    unsigned calls(std::string_view phone) const;
    // The last reply of the number's logger to `request`; empty if none.
    std::string answerTo(std::string_view phone, std::string_view request) const;
    // Every reply of the number's logger to `request`, in order.
    std::vector<std::string> answersTo(std::string_view phone, std::string_view request) const;

private:
    struct Station;
    struct Line;

    void serve();
    void input(Line& line, std::string_view bytes);
    void output(Line& line, std::string bytes);
    void writePending(Line& line, std::chrono::steady_clock::time_point now);
    void hangUp(Line& line);
    DialResult dial(Line& line, const std::string& phone);
    const Station* find(std::string_view phone) const;
    void wake();

    ExchangeOptions options_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Station>> stations_;
    std::vector<std::unique_ptr<Line>> lines_;
    int wakeFd_ = -1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sim
