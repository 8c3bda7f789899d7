#include "platform/serial/TestPort.h"

#include <sys/ioctl.h>

namespace serial {

TestPort::TestPort() { linesNeedPolling_ = false; }

void TestPort::setLines(const ModemLines& lines) {
    {
        std::lock_guard lock(mutex_);
        lines_ = lines;
    }
    signalLineChange();
}

void TestPort::setCts(bool on) {
    ModemLines l = lines();
    l.cts = on;
    setLines(l);
}

void TestPort::setDsr(bool on) {
    ModemLines l = lines();
    l.dsr = on;
    setLines(l);
}

void TestPort::setDcd(bool on) {
    ModemLines l = lines();
    l.dcd = on;
    setLines(l);
}

ModemLines TestPort::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool TestPort::dtr() const {
    std::lock_guard lock(mutex_);
    return dtr_;
}

bool TestPort::rts() const {
    std::lock_guard lock(mutex_);
    return rts_;
}

std::vector<std::string> TestPort::controlLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::optional<ModemLines> TestPort::readModemLines(int) { return lines(); }

void TestPort::setControlLine(int fd, int line, bool on) {
    Port::setControlLine(fd, line, on);
    std::lock_guard lock(mutex_);
    (line == TIOCM_DTR ? dtr_ : rts_) = on;
    log_.push_back(std::string(line == TIOCM_DTR ? "DTR" : "RTS") + (on ? "+" : "-"));
}

}  // namespace serial
