#pragma once
// A serial port on a Linux tty, as the logger link needs it: exclusive open of an
// existing device, the three line modes, DTR and RTS, non-blocking reads, writes
// that give up after their time-out, and a wait for received bytes and modem-line
// changes that closing the port wakes at once.
//
// One thread waits and reads (the receive thread), another writes; open and close
// happen while no thread waits (the owner stops the receive thread first), except
// that the receive thread may close and reopen the port itself.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <termios.h>

#include "platform/serial/DeviceAccess.h"

namespace serial {

// Line modes: 0 is 38400 baud 8N1 with RTS/CTS; 100 is 1200 baud 8N1 with XON/XOFF;
// any other value is 9600 baud 8N1 with XON/XOFF.
inline constexpr std::uint32_t kModeRtsCts = 0;
inline constexpr std::uint32_t kMode1200 = 100;

// Events returned by Port::wait. The first five have the values of the comm
// event mask the link's design speaks of.
enum : unsigned {
    kEventRx = 0x0001,     // bytes can be read
    kEventCts = 0x0008,    // CTS changed
    kEventDsr = 0x0010,    // DSR changed
    kEventDcd = 0x0020,    // carrier detect changed
    kEventRing = 0x0100,   // ring indicator came on
    kEventWoken = 0x1000,  // wake() was called
    kEventGone = 0x2000,   // the line is gone (device removed, peer closed, read failed)
};

struct ModemLines {
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
    bool ring = false;
    bool operator==(const ModemLines&) const = default;
};

// What the device is set to, as read back from it.
struct LineSettings {
    unsigned baud = 0;
    bool rtsCts = false;
    bool xonXoff = false;
};

enum class OpenError { None, BadName, NoDevice, Permission, Busy, NotSerial, Configure, Other };

struct OpenResult {
    OpenError error = OpenError::None;
    int sysError = 0;      // errno of the failed step
    std::string path;      // the device path tried
    AccessAdvice access;   // with Permission: what would let the user in
    explicit operator bool() const { return error == OpenError::None; }
};

// The reason a user can act on, in German, e.g. "Das Gerät /dev/ttyS3 ist nicht
// vorhanden." Empty for success.
std::u16string describe(const OpenResult& result);

// Whether `portName` names a terminal device, without keeping it open: NoDevice
// when it does not exist, NotSerial when it is no terminal (a file, a folder);
// Permission and Busy say that it exists but cannot be looked at now.
OpenResult checkDevice(const std::string& portName);

class Port {
public:
    Port();
    virtual ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Opens `portName` (see devicePath) for reading and writing, exclusively,
    // applies `lineMode`, raises DTR and then RTS. An open port is closed first.
    OpenResult open(const std::string& portName, std::uint32_t lineMode);
    // Sends what is still queued (bounded by the write time-out), lowers DTR,
    // restores the device's former settings and closes it. False if it was closed.
    bool close();
    bool isOpen() const { return fd_.load() >= 0; }
    std::uint32_t lineMode() const { return lineMode_.load(); }
    std::string path() const;

    // Waits until bytes arrive, a modem line changes, the line is gone, wake() is
    // called or `timeoutMs` passes (-1: no limit); returns the kEvent* bits, 0 on
    // time-out. A closed port only waits for wake().
    unsigned wait(int timeoutMs = -1);
    // Reads what is there, up to `size` bytes: the count, 0 when nothing is there
    // yet, -1 when the line is gone.
    long read(std::uint8_t* buffer, std::size_t size);
    // Writes all bytes unless the write time-out (1000 ms + 10 ms a byte) passes or
    // the line is gone first; returns the number written.
    std::size_t write(const std::uint8_t* data, std::size_t size);
    // The write time-out is `constant` + `perByte` for every byte (1000 ms and
    // 10 ms unless changed).
    void setWriteTimeouts(std::chrono::milliseconds constant, std::chrono::milliseconds perByte);
    // Waits until queued output has left, at most the write time-out of what is
    // queued; false if it had not by then.
    bool drain();
    // Discards received bytes not yet read.
    void discardInput();
    // Wakes a wait() in another thread.
    void wake();
    // True once a read or wait saw the line gone; cleared by open().
    bool gone() const { return gone_.load(); }

    // The modem status lines, or nothing for a port without them (a
    // pseudo-terminal): CTS/DSR are then unknown and the carrier counts as present.
    std::optional<ModemLines> modemLines();
    std::optional<LineSettings> lineSettings() const;

protected:
    // Reads the modem lines of the open device; nothing when it has none.
    virtual std::optional<ModemLines> readModemLines(int fd);
    // Raises or lowers one control line (TIOCM_DTR or TIOCM_RTS).
    virtual void setControlLine(int fd, int line, bool on);
    // Makes a waiting wait() look at the modem lines again.
    void signalLineChange();
    // A port whose line changes are signalled needs no periodic look at them.
    bool linesNeedPolling_ = true;

private:
    unsigned lineEvents();
    std::chrono::milliseconds writeTimeout(std::size_t bytes) const;

    std::atomic<int> fd_{-1};
    int wakeFd_ = -1;
    std::atomic<bool> wakeRequested_{false};
    std::atomic<bool> gone_{false};
    std::atomic<std::uint32_t> lineMode_{0};
    std::atomic<bool> hasModemLines_{false};
    std::atomic<long long> writeConstantMs_{1000};
    std::atomic<long long> writePerByteMs_{10};
    ModemLines lastLines_;  // used by the waiting thread (and by open)
    termios saved_{};
    mutable std::mutex pathMutex_;
    std::string path_;
};

}  // namespace serial
