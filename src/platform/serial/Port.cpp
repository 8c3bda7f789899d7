#include "platform/serial/Port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/serial/PortName.h"
#include "platform/serial/Trace.h"
#include "platform/sys/LocalText.h"

namespace serial {
namespace {

using Clock = std::chrono::steady_clock;

// How often a real port's modem lines are looked at while waiting: Linux offers
// no way to wait for them together with the bytes.
constexpr int kLinePollMs = 50;

int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

OpenError classify(int err) {
    switch (err) {
    case ENOENT: case ENODEV: case ENXIO: case ENOTDIR: return OpenError::NoDevice;
    case EACCES: case EPERM: case EROFS: return OpenError::Permission;
    case EBUSY: case EWOULDBLOCK: return OpenError::Busy;
    default: return OpenError::Other;
    }
}

// Raw 8N1 with the speed and flow control of the mode; reads return at once.
void configure(termios& t, std::uint32_t lineMode) {
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | CS8 | HUPCL;
    t.c_cflag &= ~(PARENB | CSTOPB);
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN when empty, 0 only on hang-up
    t.c_cc[VTIME] = 0;
    speed_t speed = B9600;
    if (lineMode == kModeRtsCts) {
        speed = B38400;
        t.c_cflag |= CRTSCTS;
    } else {
        speed = lineMode == kMode1200 ? B1200 : B9600;
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
}

unsigned baudOf(speed_t s) {
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

bool ignorable(int err) { return err == EINVAL || err == ENOTTY; }

}  // namespace

std::u16string describe(const OpenResult& r) {
    std::string text;
    switch (r.error) {
    case OpenError::None: return {};
    case OpenError::BadName: text = "Unbekannte Schnittstelle: " + r.path; break;
    case OpenError::NoDevice: text = "Das Gerät " + r.path + " ist nicht vorhanden."; break;
    case OpenError::Permission:
        text = "Keine Berechtigung für " + r.path + ".\r\n" + describeAdvice(r.access);
        break;
    case OpenError::Busy: text = r.path + " wird von einem anderen Programm benutzt."; break;
    case OpenError::NotSerial: text = r.path + " ist keine serielle Schnittstelle."; break;
    case OpenError::Configure: text = r.path + " lässt sich nicht einstellen."; break;
    case OpenError::Other: text = r.path + ": " + std::strerror(r.sysError); break;
    }
    return sys::fromUtf8(text);
}

void Port::setWriteTimeouts(std::chrono::milliseconds constant, std::chrono::milliseconds perByte) {
    writeConstantMs_ = constant.count();
    writePerByteMs_ = perByte.count();
}

std::chrono::milliseconds Port::writeTimeout(std::size_t bytes) const {
    return std::chrono::milliseconds(writeConstantMs_ + writePerByteMs_ * static_cast<long long>(bytes));
}

Port::Port() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Port::~Port() {
    close();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::string Port::path() const {
    std::lock_guard lock(pathMutex_);
    return path_;
}

// Records why a port could not be opened; for a refused permission, what the
// user can do about it.
static OpenResult& refuse(OpenResult& r, OpenError e, int err) {
    r.error = e;
    r.sysError = err;
    if (e == OpenError::Permission) r.access = adviseAccess(accessFacts(r.path));
    return r;
}

// Opens the device `portName` names; -1 with the reason in `r` if it cannot.
static int openDevice(const std::string& portName, OpenResult& r) {
    r.path = devicePath(portName);
    if (r.path.empty()) {
        r.error = OpenError::BadName;
        r.path = portName;
        return -1;
    }
    int fd = ::open(r.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) refuse(r, classify(errno), errno);
    return fd;
}

OpenResult Port::open(const std::string& portName, std::uint32_t lineMode) {
    close();
    OpenResult r;
    int fd = openDevice(portName, r);
    if (fd < 0) return r;
    auto refused = [&](OpenError e, int err) { return refuse(r, e, err); };
    auto fail = [&](OpenError e, int err) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return refused(e, err);
    };
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) return fail(OpenError::NotSerial, errno);
    if (::ioctl(fd, TIOCEXCL) != 0 && !ignorable(errno)) return fail(classify(errno), errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !ignorable(errno)) return fail(classify(errno), errno);
    termios t = saved;
    configure(t, lineMode);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return fail(OpenError::Configure, errno);
    setControlLine(fd, TIOCM_DTR, true);
    setControlLine(fd, TIOCM_RTS, true);

    saved_ = saved;
    lineMode_ = lineMode;
    gone_ = false;
    auto lines = readModemLines(fd);
    hasModemLines_ = lines.has_value();
    lastLines_ = lines.value_or(ModemLines{});
    {
        std::lock_guard lock(pathMutex_);
        path_ = r.path;
    }
    fd_ = fd;
    return r;
}

bool Port::close() {
    int fd = fd_.load();
    if (fd < 0) return false;
    // What CTS held back would otherwise block the close. Once the queue has
    // drained nothing is left to drop: on a pty a flush would take back bytes the
    // far end has not read yet (the last "logoff").
    if (gone_ || !drain()) ::tcflush(fd, TCOFLUSH);
    setControlLine(fd, TIOCM_DTR, false);
    ::tcsetattr(fd, TCSANOW, &saved_);
    ::ioctl(fd, TIOCNXCL);
    fd_ = -1;
    ::close(fd);  // also lets go of the lock
    return true;
}

unsigned Port::lineEvents() {
    auto now = readModemLines(fd_.load());
    if (!now) return 0;
    unsigned ev = 0;
    if (now->cts != lastLines_.cts) ev |= kEventCts;
    if (now->dsr != lastLines_.dsr) ev |= kEventDsr;
    if (now->dcd != lastLines_.dcd) ev |= kEventDcd;
    if (now->ring && !lastLines_.ring) ev |= kEventRing;
    lastLines_ = *now;
    return ev;
}

unsigned Port::wait(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const int fd = fd_.load();
        const bool watchTty = fd >= 0 && !gone_;
        const bool pollLines = watchTty && hasModemLines_ && linesNeedPolling_;
        int slice = timeoutMs < 0 ? -1 : msLeft(deadline);
        if (pollLines && (slice < 0 || slice > kLinePollMs)) slice = kLinePollMs;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd, POLLIN, 0}};
        int n = ::poll(fds, watchTty ? 2 : 1, slice);
        if (n < 0 && errno != EINTR) return kEventGone;
        unsigned ev = 0;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count;
            [[maybe_unused]] auto got = ::read(wakeFd_, &count, sizeof count);
        }
        if (wakeRequested_.exchange(false)) ev |= kEventWoken;
        if (n > 0 && watchTty) {
            if (fds[1].revents & POLLIN) ev |= kEventRx;
            if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                gone_ = true;
                ev |= kEventGone;
            }
        }
        if (watchTty && hasModemLines_) ev |= lineEvents();
        if (ev) return ev;
        if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
    }
}

long Port::read(std::uint8_t* buffer, std::size_t size) {
    const int fd = fd_.load();
    if (fd < 0) return -1;
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n > 0) {
            traceBytes(Direction::Received, buffer, static_cast<std::size_t>(n));
            if (deviceTracing()) traceDeviceBytes(path(), Direction::Received, buffer, static_cast<std::size_t>(n));
            return static_cast<long>(n);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        gone_ = true;  // end of file (hang-up), EIO, ENXIO, ...
        return -1;
    }
}

std::size_t Port::write(const std::uint8_t* data, std::size_t size) {
    const int fd = fd_.load();
    if (fd < 0 || size == 0) return 0;
    const auto deadline = Clock::now() + writeTimeout(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int left = msLeft(deadline);
            if (left == 0) break;
            pollfd p{fd, POLLOUT, 0};
            int r = ::poll(&p, 1, left);
            if (r < 0 && errno != EINTR) break;
            if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) break;
            continue;
        }
        break;  // the line is gone; the receive side reports it
    }
    if (done) traceBytes(Direction::Sent, data, done);
    if (done && deviceTracing()) traceDeviceBytes(path(), Direction::Sent, data, done);
    return done;
}

bool Port::drain() {
    const int fd = fd_.load();
    if (fd < 0) return true;
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    const auto deadline = Clock::now() + writeTimeout(static_cast<std::size_t>(queued));
    while (queued > 0) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return true;
    }
    return true;
}

void Port::discardInput() {
    const int fd = fd_.load();
    if (fd >= 0) ::tcflush(fd, TCIFLUSH);
}

void Port::wake() {
    wakeRequested_ = true;
    signalLineChange();
}

void Port::signalLineChange() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto put = ::write(wakeFd_, &one, sizeof one);
}

std::optional<ModemLines> Port::modemLines() {
    const int fd = fd_.load();
    if (fd < 0) return std::nullopt;
    return readModemLines(fd);
}

std::optional<LineSettings> Port::lineSettings() const {
    termios t{};
    const int fd = fd_.load();
    if (fd < 0 || ::tcgetattr(fd, &t) != 0) return std::nullopt;
    LineSettings s;
    s.baud = baudOf(cfgetospeed(&t));
    s.rtsCts = (t.c_cflag & CRTSCTS) != 0;
    s.xonXoff = (t.c_iflag & IXON) && (t.c_iflag & IXOFF);
    return s;
}

std::optional<ModemLines> Port::readModemLines(int fd) {
    int bits = 0;
    if (fd < 0 || ::ioctl(fd, TIOCMGET, &bits) != 0) return std::nullopt;
    ModemLines l;
    l.cts = bits & TIOCM_CTS;
    l.dsr = bits & TIOCM_DSR;
    l.dcd = bits & TIOCM_CAR;
    l.ring = bits & TIOCM_RNG;
    return l;
}

void Port::setControlLine(int fd, int line, bool on) {
    // A pseudo-terminal has no control lines (EINVAL/ENOTTY); nothing to do then.
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

OpenResult checkDevice(const std::string& portName) {
    OpenResult r;
    struct stat st{};
    if (const std::string path = devicePath(portName);
        !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISCHR(st.st_mode)) {  // a file, a folder
        r.path = path;
        r.error = OpenError::NotSerial;
        return r;
    }
    const int fd = openDevice(portName, r);
    if (fd < 0) return r;
    if (!::isatty(fd)) {
        r.sysError = errno;
        r.error = OpenError::NotSerial;
    }
    ::close(fd);
    return r;
}

}  // namespace serial
