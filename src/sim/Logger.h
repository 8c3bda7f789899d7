#pragma once
// The simulated data logger: the device side of every conversation, as a pure
// protocol engine. It takes the bytes the program sends and returns the bytes
// the logger answers; the Simulator carries them over a pseudo-terminal.
//
// Logged off, any line is a login attempt: "user/password" is answered with
// "login owner/number/name/version" (or "logoff" when refused). Logged in it
// answers "Send" (momentary values), "Send/TP" and "Send/TK/<mark>" (raw data
// blocks), "Send/Info", "Send/Stat/K" (each ending with EOT), "Send/PM/<s>" (a
// periodic line every s seconds until "logoff"), stores "Hand/" and "Text/"
// lines with "ok", and enters parameter mode on "GoPar"/"GoPrg". In parameter
// mode each line goes to the parameter handler (by default the model's
// ParamStore); "PZak/R/" (initialisation, in any state) and "PZak/M/" (data
// deletion) are handled here. Unknown requests get "Unbk". "Send/TP" sends what
// was measured since the last transfer the program answered (with its "logoff"
// or a further request); a transfer whose line goes first is sent again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/protocol/ParamModel.h"
#include "platform/sys/Clock.h"
#include "sim/SimData.h"

namespace sim {

class ParamStore;

struct LoggerOptions {
    params::Model model = params::Model::RM7;
    std::string owner = "0815";
    std::string number = "4711";
    std::u16string stationName = u"Musterbach";
    std::u16string user;      // empty: every login is taken
    std::u16string password;
    std::uint64_t seed = 1;
    unsigned days = 2;              // stored data reach back this far
    unsigned intervalMinutes = 15;  // one measurement every interval
    unsigned channels = 0;          // the first so many channels of the model are fitted (0: all)
    const sys::Clock* clock = nullptr;  // default: the system clock
    // Parameter mode on request: the first request beginning with `faultAt` is
    // answered with `faultAnswer` ("NoParams", "Unbk", "Not in Service")
    // instead; after `silentAfter` lines (0: never) the logger answers nothing
    // more until it is logged off.
    std::string faultAnswer;
    std::string faultAt;
    unsigned silentAfter = 0;
};

// Parameter mode: one line of the program (logger bytes, no CR) to the lines to
// answer (no CR). An empty answer sends nothing.
using ParamHandler = std::function<std::vector<std::string>(std::string_view line)>;

// One request line and everything the logger sent in reply to it.
struct Exchange {
    std::string request;
    std::string answer;
};

class Logger {
public:
    explicit Logger(LoggerOptions options);
    ~Logger();

    // Bytes of the program; returns the logger's reply bytes.
    std::string receive(std::string_view bytes);

    // The periodic stream: seconds between lines, 0 when none runs.
    unsigned periodicSeconds() const { return periodicSeconds_; }
    std::string periodicLine();

    // The line went down (modem hung up, port closed): logged off, stream ended.
    void lineDown();

    void setParamHandler(ParamHandler handler) { paramHandler_ = std::move(handler); }
    ParamStore& paramStore() { return *store_; }

    const ModelInfo& model() const { return model_; }
    const Station& station() const { return station_; }
    bool loggedIn() const { return mode_ != Mode::LoggedOff; }
    bool inParameterMode() const { return mode_ == Mode::Parameters; }
    // The logger's clock (logger seconds) and its stored data.
    std::int64_t now() const;
    std::int64_t dataStart() const { return dataStart_; }

    const std::vector<Exchange>& exchanges() const { return exchanges_; }
    const std::vector<std::string>& storedLines() const { return stored_; }

private:
    enum class Mode { LoggedOff, LoggedIn, Parameters };

    std::string handleLine(const std::string& line);
    std::string loggedOff(const std::string& line);
    std::string loggedIn(const std::string& line);
    std::string parameters(const std::string& line);
    std::string initOrDelete(const std::string& line);
    std::string rawData(std::int64_t from);
    bool loginMatches(const std::string& line) const;
    std::string identity() const;

    LoggerOptions options_;
    const ModelInfo model_;  // the model, with the channels fitted
    const sys::Clock& clock_;
    Station station_;
    std::unique_ptr<ParamStore> store_;
    ParamHandler paramHandler_;
    Mode mode_ = Mode::LoggedOff;
    std::string line_;
    bool confirmPending_ = false;
    std::int64_t clockOffset_ = 0;
    std::int64_t dataStart_ = 0;
    std::int64_t lastTransfer_ = 0;
    std::optional<std::int64_t> transferDone_;  // "Send/TP" answered, not yet confirmed by a logoff
    unsigned periodicSeconds_ = 0;
    unsigned parameterLines_ = 0;
    bool faultDone_ = false;
    std::vector<Exchange> exchanges_;
    std::vector<std::string> stored_;
};

}  // namespace sim
