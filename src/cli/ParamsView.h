#pragma once
// stavrix-cli params show and params diff: a parameter set in the editors'
// words, and the fields two sets (files, or a file and the logger) differ in.

#include "cli/Command.h"
#include "cli/LoggerConsole.h"

namespace cli {

extern const char* const kParamsViewUsage;
extern const char* const kParamsShowHelp;
extern const char* const kParamsDiffHelp;

// args[0] is "show" or "diff".
int paramsShow(Context& ctx);
int paramsDiff(Context& ctx);

// Runs the transfer the session's state asks for in `window` (which hands the
// session its notifications and timers) on the port of `run`, until `outcome`
// (set by the window's finished()) tells its end; returns a LoggerExit code.
int runParamSession(LoggerRun& run, params::Model model, params::ParamSession& session, ui::Dialog& window,
                    const params::ParamOutcome& outcome);

}  // namespace cli
