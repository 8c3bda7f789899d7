#pragma once
// What the shell asks of the serial link: closing it before the settings
// dialog (so a new port takes effect) and at exit.

#include "core/AppContext.h"

namespace app {

// Closes the serial port if it is open; nothing otherwise.
void closeLink(core::AppContext& ctx);

}  // namespace app
