#include "sim/Logger.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/Charset.h"
#include "params/protocol/ParamTime.h"
#include "sim/ParamStore.h"

namespace sim {
namespace {

constexpr char kEot = '\x04';

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Logger seconds of a calendar time (days since 1601 as the parameter protocol
// counts them, moved to 1970).
std::int64_t secondsOf(const sys::SystemTime& t) {
    constexpr double kDays1601To1970 = 134774.0;
    return std::llround((params::systemTimeToDays(t) - kDays1601To1970) * 86400.0);
}

// The calendar time of logger seconds.
sys::SystemTime timeOf(std::int64_t seconds) {
    constexpr double kDays1601To1970 = 134774.0;
    return params::daysToSystemTime(static_cast<double>(seconds) / 86400.0 + kDays1601To1970);
}

// "dd.mm.yyyy" and "hh:mm:ss" to logger seconds; -1 when unreadable.
std::int64_t parseDateTime(std::string_view date, std::string_view time) {
    unsigned d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(std::string(date).c_str(), "%u.%u.%u", &d, &mo, &y) != 3) return -1;
    std::sscanf(std::string(time).c_str(), "%u:%u:%u", &h, &mi, &s);
    auto u16 = [](unsigned v) { return static_cast<std::uint16_t>(v); };
    return secondsOf(sys::SystemTime{u16(y), u16(mo), 0, u16(d), u16(h), u16(mi), u16(s), 0});
}

std::vector<std::string> splitSlash(std::string_view s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = s.find('/', start);
        parts.emplace_back(s.substr(start, slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

ModelInfo fitted(ModelInfo model, unsigned channels) {
    if (channels > 0 && channels < model.channels.size()) model.channels.resize(channels);
    return model;
}

}  // namespace

Logger::Logger(LoggerOptions options)
    : options_(std::move(options)),
      model_(fitted(modelInfo(options_.model), options_.channels)),
      clock_(options_.clock ? *options_.clock : sys::systemClock()),
      station_{options_.owner, options_.number, options_.stationName},
      store_(std::make_unique<ParamStore>(options_.model, clock_)) {
    paramHandler_ = [this](std::string_view line) { return store_->handleLine(line); };
    store_->describeLogger(model_, station_);
    store_->useLoggerClock([this] { return timeOf(now()); },
                           [this](const sys::SystemTime& t) { clockOffset_ += secondsOf(t) - now(); });
    dataStart_ = now() - static_cast<std::int64_t>(options_.days) * 86400;
    lastTransfer_ = dataStart_;
}

Logger::~Logger() = default;

std::int64_t Logger::now() const { return secondsOf(clock_.localTime()) + clockOffset_; }

std::string Logger::receive(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n' || c == '\0') continue;
        if (c != '\r') {
            if (line_.size() < 1024) line_ += c;
            continue;
        }
        std::string line = std::move(line_);
        line_.clear();
        std::string answer = handleLine(line);
        exchanges_.push_back({line, answer});
        out += answer;
    }
    return out;
}

void Logger::lineDown() {
    mode_ = Mode::LoggedOff;
    periodicSeconds_ = 0;
    confirmPending_ = false;
    transferDone_.reset();
    line_.clear();
}

std::string Logger::identity() const {
    return station_.owner + "/" + station_.number + "/" + loggerText(station_.name) + "/" + model_.versionText;
}

bool Logger::loginMatches(const std::string& line) const {
    if (options_.user.empty() && options_.password.empty())
        return line.find('/') != std::string::npos && !startsWith(line, "Send") && !startsWith(line, "PZak");
    return line == loggerText(options_.user) + "/" + loggerText(options_.password);
}

std::string Logger::handleLine(const std::string& line) {
    if (confirmPending_ && line == "ok") {
        confirmPending_ = false;
        return "ok\r";
    }
    if (startsWith(line, "PZak/R/") || (mode_ == Mode::Parameters && startsWith(line, "PZak/M/")))
        return initOrDelete(line);
    switch (mode_) {
        case Mode::LoggedOff: return loggedOff(line);
        case Mode::LoggedIn: return loggedIn(line);
        case Mode::Parameters: return parameters(line);
    }
    return {};
}

std::string Logger::loggedOff(const std::string& line) {
    if (line.empty() || line == "logoff") return {};
    if (!loginMatches(line)) return "logoff\r";
    mode_ = Mode::LoggedIn;
    return "login " + identity() + "\r";
}

std::string Logger::loggedIn(const std::string& line) {
    const std::int64_t t = now();
    // A transfer counts as done once the program says anything after it (its
    // logoff, as a rule); a line that goes first leaves the data to be sent again.
    if (transferDone_) lastTransfer_ = *std::exchange(transferDone_, std::nullopt);
    if (line == "logoff") {
        lineDown();
        return {};
    }
    if (line == "Send") return momentaryLines(model_, station_, options_.seed, t) + kEot;
    if (line == "Send/TP") {
        std::string answer = rawData(lastTransfer_);
        transferDone_ = t + 1;  // what was measured up to now has gone, once the program logs off
        return answer;
    }
    if (startsWith(line, "Send/TK/")) {
        // A minute mark of this year; a mark still to come this year lies in the last one.
        const std::int64_t mark = std::atoll(line.c_str() + 8);
        std::tm tm{};
        std::time_t tt = static_cast<std::time_t>(t);
        gmtime_r(&tt, &tm);
        std::tm jan{};
        jan.tm_year = tm.tm_year;
        jan.tm_mday = 1;
        std::int64_t from = static_cast<std::int64_t>(timegm(&jan)) + mark * 60;
        if (from > t) {
            jan.tm_year -= 1;
            from = static_cast<std::int64_t>(timegm(&jan)) + mark * 60;
        }
        return rawData(from);
    }
    if (line == "Send/Info") {
        const std::int64_t values = (t - dataStart_) / 60 / std::max(1u, options_.intervalMinutes);
        return infoLines(model_, station_, t, static_cast<std::size_t>(values)) + kEot;
    }
    if (line == "Send/Stat/K") return statisticsLines(model_, options_.seed, t, options_.intervalMinutes) + kEot;
    if (startsWith(line, "Send/PM/")) {
        const long seconds = std::atol(line.c_str() + 8);
        periodicSeconds_ = seconds < 1 ? 1u : static_cast<unsigned>(seconds);
        return periodicLine();
    }
    if (startsWith(line, "Hand/") || startsWith(line, "Text/")) {
        stored_.push_back(line);
        return "ok\r";
    }
    if (line == "GoPar" || line == "GoPrg") {
        mode_ = Mode::Parameters;
        parameterLines_ = 0;
        return "ok\r";
    }
    if (loginMatches(line)) return "login " + identity() + "\r";
    return "Unbk\r";
}

std::string Logger::parameters(const std::string& line) {
    if (line == "logoff") {
        lineDown();
        return {};
    }
    if (options_.silentAfter != 0 && ++parameterLines_ > options_.silentAfter) return {};  // frozen
    if (!faultDone_ && !options_.faultAt.empty() && startsWith(line, options_.faultAt)) {
        faultDone_ = true;
        return options_.faultAnswer + "\r";
    }
    if (line == "GoPar" || line == "GoPrg") return "ok\r";
    if (startsWith(line, "AT")) return "parmod\r";  // still in parameter mode from before
    std::string out;
    for (const auto& reply : paramHandler_(line)) out += reply + "\r";
    return out;
}

// "PZak/R/1/0/owner/number/dd.mm.yyyy/hh:mm:ss" makes the logger the station
// named and sets its clock; "PZak/M/1/0/owner/number" deletes the stored data
// when it names this station. Both are returned, and "ok" follows the
// program's "ok".
std::string Logger::initOrDelete(const std::string& line) {
    const std::vector<std::string> f = splitSlash(line);
    if (f.size() < 6) return "Unbk\r";
    if (f[1] == "R") {
        station_.owner = f[4];
        station_.number = f[5];
        if (f.size() >= 8) {
            const std::int64_t set = parseDateTime(f[6], f[7]);
            if (set >= 0) clockOffset_ += set - now();
        }
    } else {
        if (f[4] != station_.owner || f[5] != station_.number)
            return "Falsche Stations-Nummer: Logger ist " + station_.owner + "/" + station_.number + "\r";
        dataStart_ = lastTransfer_ = now() + 1;  // everything measured so far
    }
    confirmPending_ = true;
    return line + "\r";
}

std::string Logger::rawData(std::int64_t from) {
    if (from < dataStart_) from = dataStart_;
    return rawDataBlocks(model_, station_, options_.seed, from, now(), options_.intervalMinutes) + kEot;
}

std::string Logger::periodicLine() { return sim::periodicLine(model_, options_.seed, now()); }

}  // namespace sim
