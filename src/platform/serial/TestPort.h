#pragma once
// A Port for tests: bytes flow through the device it opens (a real
// pseudo-terminal), while the modem lines CTS, DSR, DCD and RING are whatever the
// test sets, and every change wakes a waiting receive thread as a real line
// change would. It also records how DTR and RTS were driven.

#include <mutex>
#include <string>
#include <vector>

#include "platform/serial/Port.h"

namespace serial {

class TestPort : public Port {
public:
    TestPort();

    void setLines(const ModemLines& lines);
    void setCts(bool on);
    void setDsr(bool on);
    void setDcd(bool on);
    ModemLines lines() const;

    bool dtr() const;
    bool rts() const;
    // Every control-line change in order: "DTR+", "RTS+", "DTR-", ...
    std::vector<std::string> controlLog() const;

protected:
    std::optional<ModemLines> readModemLines(int fd) override;
    void setControlLine(int fd, int line, bool on) override;

private:
    mutable std::mutex mutex_;
    ModemLines lines_;
    bool dtr_ = false;
    bool rts_ = false;
    std::vector<std::string> log_;
};

}  // namespace serial
