#pragma once
// The byte trace (--trace FILE): every byte sent and received on a serial port,
// with a timestamp and its direction, as hex and as text. It is the one thing a
// user can send along when a logger misbehaves. Every Port writes to it while it
// is started; it is safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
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

// A trace of one port of its own (a collection keeps one per station), in the
// same form as the run's trace; safe to use from any thread.
class TraceFile {
public:
    ~TraceFile();
    // Opens `path` for appending; false when it cannot be opened.
    bool open(const std::string& path);
    void write(Direction direction, const std::uint8_t* data, std::size_t size);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

// A device of its own trace: bytes of the port open on `devicePath` also go to
// `trace` (null: no longer). Ports look it up by the path they opened.
void traceDevice(const std::string& devicePath, std::shared_ptr<TraceFile> trace);
// Whether any device has a trace of its own.
bool deviceTracing();
// Appends one entry to the trace of the device, if it has one.
void traceDeviceBytes(const std::string& devicePath, Direction direction, const std::uint8_t* data,
                      std::size_t size);

// One entry as it is written: "<timestamp> TX|RX  <hex of up to 16 bytes>  <text>",
// further lines of 16 bytes indented under the first. Printable ASCII shows as
// itself in the text column, every other byte as ".".
std::string formatTraceEntry(const std::string& timestamp, Direction direction,
                             const std::uint8_t* data, std::size_t size);

}  // namespace serial
