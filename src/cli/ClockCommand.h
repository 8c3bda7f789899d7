#pragma once
// stavrix-cli logger clock [--set]: the logger's clock against the computer's.

#include "cli/Command.h"

namespace cli {

extern const char* const kLoggerClockUsage;
extern const char* const kLoggerClockHelp;
// args[0] is "clock".
int loggerClock(Context& ctx);

}  // namespace cli
