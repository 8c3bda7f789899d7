#pragma once
// The answer interpreter: one line of the logger in parameter mode (already in
// local characters, without its line end) into the model's block.

#include <string_view>

#include "params/protocol/LineHost.h"
#include "params/protocol/ModelParams.h"

namespace params {

// Recognises the line by its prefix, stores what it carries into `params`, may
// reply "ok\r", change the request values and update the foreground dialog
// through `host`. Returns 1 when the session may send its next line, 0 when it
// must wait for the logger's "ok" or has been stopped.
int interpretLine(ModelParams& params, std::u16string_view line, LineHost& host);

}  // namespace params
