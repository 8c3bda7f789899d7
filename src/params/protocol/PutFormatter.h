#pragma once
// The put formatter: one record of the model's block as a put line, and the
// query lines of the session.

#include <cstdint>
#include <optional>
#include <string>

#include "params/protocol/LineHost.h"
#include "params/protocol/ModelParams.h"

namespace params {

// The put line of `kind` (a request code) for record slot `slot`, in logger
// bytes and ending with "\r": texts converted to the logger's character set
// (the date and time line is plain ASCII). Nothing for codes the model does not
// send, and for slots beyond the record's capacity. The date and time line
// carries the clock's local time, moved back to standard time when
// `summerTime` is set.
std::optional<std::string> formatPut(const ModelParams& params, std::uint32_t kind, std::uint32_t slot,
                                     const sys::Clock& clock, bool summerTime);

// Formats the put line and sends it through the host. Always 1.
int sendRecord(ModelParams& params, std::uint32_t kind, std::uint32_t slot, LineHost& host);

// "Q" + group + "/" + letter + "/" + number + "/0\r", e.g. "QPar/E/3/0\r".
std::string queryLine(Kind kind, std::uint32_t number);

}  // namespace params
