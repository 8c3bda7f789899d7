#include "support/PtyPeer.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace testsupport {

using Clock = std::chrono::steady_clock;

PtyPeer::PtyPeer() {
    if (!pty_.ok()) throw std::runtime_error("no pseudo-terminal");
}

void PtyPeer::send(std::string_view bytes) {
    const auto deadline = Clock::now() + 10s;
    while (!bytes.empty() && Clock::now() < deadline) {
        ssize_t n = ::write(pty_.masterFd(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{pty_.masterFd(), POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

namespace {

// Reads what is there into `into`; waits up to `ms` for the first byte.
void readSome(int fd, std::string& into, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<std::size_t>(n));
}

int msUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

std::string PtyPeer::receive(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (pending_.size() < count && Clock::now() < deadline)
        readSome(pty_.masterFd(), pending_, msUntil(deadline));
    std::string out = pending_.substr(0, std::min(count, pending_.size()));
    pending_.erase(0, out.size());
    return out;
}

std::string PtyPeer::receiveLine(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::size_t cr;
    while ((cr = pending_.find('\r')) == std::string::npos && Clock::now() < deadline)
        readSome(pty_.masterFd(), pending_, msUntil(deadline));
    if (cr == std::string::npos) return std::exchange(pending_, {});
    std::string line = pending_.substr(0, cr);
    pending_.erase(0, cr + 1);
    return line;
}

std::string PtyPeer::drain() {
    readSome(pty_.masterFd(), pending_, 0);
    return std::exchange(pending_, {});
}

}  // namespace testsupport
