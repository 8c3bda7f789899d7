#pragma once
// The byte trace (--trace FILE): every byte sent and received on a serial port,
// with a timestamp and its direction, as hex and as text. It is the one thing a
// user can send along when a logger misbehaves. Every Port writes to it while it
// is started; it is safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace serial {

enum class Direction { Sent, Received };

// Starts writing the trace to `path` (appending). Returns false when the file
// cannot be opened; the trace is then off.
bool startTrace(const std::string& path);
void stopTrace();
bool tracing();

// Appends one entry; does nothing while the trace is off.
void traceBytes(Direction direction, const std::uint8_t* data, std::size_t size);

// One entry as it is written: "<timestamp> TX|RX  <hex of up to 16 bytes>  <text>",
// further lines of 16 bytes indented under the first. Printable ASCII shows as
// itself in the text column, every other byte as ".".
std::string formatTraceEntry(const std::string& timestamp, Direction direction,
                             const std::uint8_t* data, std::size_t size);

}  // namespace serial
