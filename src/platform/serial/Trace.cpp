#include "platform/serial/Trace.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace serial {
namespace {

std::mutex traceMutex;
std::FILE* traceFile = nullptr;  // guarded by traceMutex
std::atomic<bool> traceOn{false};

std::string now() {
    using namespace std::chrono;
    auto t = system_clock::now();
    std::time_t secs = system_clock::to_time_t(t);
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

}  // namespace

bool startTrace(const std::string& path) {
    std::lock_guard lock(traceMutex);
    if (traceFile) std::fclose(traceFile);
    traceFile = std::fopen(path.c_str(), "ae");
    traceOn = traceFile != nullptr;
    if (traceFile) std::fprintf(traceFile, "%s --  trace started\n", now().c_str());
    if (traceFile) std::fflush(traceFile);
    return traceFile != nullptr;
}

void stopTrace() {
    std::lock_guard lock(traceMutex);
    traceOn = false;
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
}

bool tracing() { return traceOn.load(std::memory_order_relaxed); }

std::string formatTraceEntry(const std::string& timestamp, Direction direction,
                             const std::uint8_t* data, std::size_t size) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string indent(timestamp.size() + 4, ' ');
    std::string out;
    for (std::size_t row = 0; row < size || (row == 0 && size == 0); row += 16) {
        out += row == 0 ? timestamp + (direction == Direction::Sent ? " TX " : " RX ") : indent;
        std::string text;
        for (std::size_t i = 0; i < 16; ++i) {
            if (row + i < size) {
                std::uint8_t b = data[row + i];
                out += ' ';
                out += hex[b >> 4];
                out += hex[b & 15];
                text += (b >= 0x20 && b < 0x7F) ? char(b) : '.';
            } else {
                out += "   ";
            }
        }
        out += "  ";
        out += text;
        out += '\n';
        if (size == 0) break;
    }
    return out;
}

void traceBytes(Direction direction, const std::uint8_t* data, std::size_t size) {
    if (!tracing()) return;
    std::string entry = formatTraceEntry(now(), direction, data, size);
    std::lock_guard lock(traceMutex);
    if (!traceFile) return;
    std::fputs(entry.c_str(), traceFile);
    std::fflush(traceFile);
}

}  // namespace serial

namespace serial {

TraceFile::~TraceFile() {
    if (file_) std::fclose(file_);
}

bool TraceFile::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "ae");
    if (file_) {
        std::fprintf(file_, "%s --  trace started\n", now().c_str());
        std::fflush(file_);
    }
    return file_ != nullptr;
}

namespace {
std::mutex deviceMutex;
std::map<std::string, std::shared_ptr<TraceFile>> deviceTraces;  // guarded by deviceMutex
std::atomic<bool> anyDeviceTrace{false};
}  // namespace

void traceDevice(const std::string& devicePath, std::shared_ptr<TraceFile> trace) {
    std::lock_guard lock(deviceMutex);
    if (trace) deviceTraces[devicePath] = std::move(trace);
    else deviceTraces.erase(devicePath);
    anyDeviceTrace = !deviceTraces.empty();
}

bool deviceTracing() { return anyDeviceTrace.load(std::memory_order_relaxed); }

void traceDeviceBytes(const std::string& devicePath, Direction direction, const std::uint8_t* data,
                      std::size_t size) {
    if (!anyDeviceTrace.load(std::memory_order_relaxed)) return;
    std::shared_ptr<TraceFile> trace;
    {
        std::lock_guard lock(deviceMutex);
        auto it = deviceTraces.find(devicePath);
        if (it == deviceTraces.end()) return;
        trace = it->second;
    }
    trace->write(direction, data, size);
}

void TraceFile::write(Direction direction, const std::uint8_t* data, std::size_t size) {
    std::string entry = formatTraceEntry(now(), direction, data, size);
    std::lock_guard lock(mutex_);
    if (!file_) return;
    std::fwrite(entry.data(), 1, entry.size(), file_);
    std::fflush(file_);
}

}  // namespace serial
