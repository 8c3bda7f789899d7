#pragma once
// What the command-line parameter transfers share: the options, the run's
// context with the station (from the directory, or the logger on the cable),
// a window without display that the session runs in, and the exit codes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "core/AppContext.h"
#include "link/CommLink.h"
#include "params/protocol/ParamSession.h"
#include "platform/headless/Loop.h"

namespace cli {

// Exit codes of "params read|write" and "logger init|delete".
enum LoggerExit {
    kLoggerOk = 0,
    kLoggerNoFile = 1,        // station not in the directory, parameter file unreadable
    kLoggerUsage = 2,
    kLoggerPort = 3,          // the serial port cannot be opened
    kLoggerNoModem = 4,
    kLoggerNoConnection = 5,  // dialling failed
    kLoggerNoAnswer = 6,      // no logger answered, or it fell silent (30 s)
    kLoggerWrongStation = 7,
    kLoggerBadPassword = 8,
    kLoggerLineLost = 9,      // the line went
    kLoggerNotWritten = 10,   // the parameter file cannot be written
    kLoggerWrongType = 11,
    kLoggerCancelled = 12,    // not confirmed
    kLoggerDisturbed = 13,    // answers garbled, a put returned otherwise, no clean "ok"
    kLoggerRefused = 14,      // the logger refused a record ("NoParams", "Unbk", "Not in Service")
    kLoggerDiffers = 15,      // the check after the write found other values in the logger
};
int exitCodeOf(params::ParamOutcome outcome);
extern const char* const kLoggerExitHelp;

struct LoggerOptions {
    std::optional<params::Model> model;
    std::string port, station, file, owner, number, summerTime;
    bool yes = false;
    bool noVerify = false, includeUnread = false, force = false, otherStation = false;
};
// Reads --model, --port, --station, --owner, --number, --summer-time, --yes,
// --no-verify, --include-unread, --force, --other-station, --into and one
// plain argument; returns an error text or "".
std::string parseLoggerOptions(const std::vector<std::string>& args, std::size_t from, LoggerOptions& o);

// The run: paths, settings, the port of --port, the station of --station (its
// telephone number and login) or a blank one for the cable; the loop on the
// real clock with messages on stderr; the link.
class LoggerRun {
public:
    // Questions (another station) are asked on the terminal unless --yes.
    LoggerRun(const Context& cctx, const LoggerOptions& o);
    ~LoggerRun();

    // False with the exit code in `exit` when the station is unknown.
    bool loadStation(int& exit);
    core::AppContext ctx;
    headless::Loop loop{headless::Loop::Clock::Real};
    comm::CommLink link{loop};
    // Answers questions: `yes` answers every question with its first button.
    bool yes = false;
    // Questions are answered with their first button without being shown.
    bool quietQuestions = false;
    // The question whether to go on with another station than the set's is
    // answered yes (--other-station); otherwise no, whatever --yes says.
    bool otherStation = false;

private:
    std::string station_;
};

// Asks on the terminal; true for "j" or "ja".
bool confirmOnTerminal(const std::string& question);

// The window the session runs in: never shown; progress texts on stderr.
class SessionConsole : public ui::Dialog, public params::ParamSessionHost {
public:
    SessionConsole();
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;
    bool askLogin(ui::Dialog&, core::StationEntry&) override { return true; }
    void statusShown(std::u16string_view text) override;
    void finished(params::ParamOutcome o) override { outcome = o; }

    params::ParamSession* session = nullptr;
    params::ParamOutcome outcome = params::ParamOutcome::None;
};

}  // namespace cli
