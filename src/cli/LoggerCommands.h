#pragma once
// stavrix-cli params read|write (the parameter session without windows); the
// "logger" command registers itself.

#include "cli/Command.h"
#include "cli/LoggerConsole.h"

namespace cli {

extern const char* const kParamsTransferUsage;
// "params read" (write false) and "params write".
int paramsTransfer(Context& ctx, bool write);

}  // namespace cli
