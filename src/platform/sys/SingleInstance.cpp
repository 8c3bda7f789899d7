#include "platform/sys/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace sys {
namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kReply[] = "ok\n";

// The socket's address. A path too long for sun_path is reached through the
// folder's descriptor in /proc, which resolves to the same file.
bool socketAddress(const std::filesystem::path& path, int dirFd, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string name = path.string();
    if (name.size() >= sizeof addr.sun_path) {
        if (dirFd < 0) return false;
        name = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.filename().string();
        if (name.size() >= sizeof addr.sun_path) return false;
    }
    std::memcpy(addr.sun_path, name.c_str(), name.size() + 1);
    return true;
}

int millisLeft(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd until the deadline; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, millisLeft(deadline));
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR) return false;
    }
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    socketPath_ = root / ".stavrix.sock";
    dirFd_ = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    lockFd_ = ::open((root / ".stavrix.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return;  // Unguarded
    // A tool without windows holds the lock shared only for a moment while it
    // writes a file: waited for, up to half a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int r;
    for (;;) {
        r = ::flock(lockFd_, LOCK_EX | LOCK_NB);
        if (r == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || millisLeft(deadline) == 0) break;
        ::usleep(20 * 1000);
    }
    if (r != 0) {
        role_ = errno == EWOULDBLOCK ? Role::Other : Role::Unguarded;
        ::close(lockFd_);
        lockFd_ = -1;
        return;
    }
    role_ = Role::First;
    // Holding the lock, any socket file here is a crashed run's.
    ::unlink(socketPath_.c_str());
    sockaddr_un addr;
    if (!socketAddress(socketPath_, dirFd_, addr)) return;
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

SingleInstance::~SingleInstance() {
    if (thread_.joinable()) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (stopFd_ >= 0) ::close(stopFd_);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
    if (dirFd_ >= 0) ::close(dirFd_);
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

void SingleInstance::serve(std::function<void()> activate) {
    if (role_ != Role::First || listenFd_ < 0 || thread_.joinable()) return;
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) return;
    activate_ = std::move(activate);
    thread_ = std::thread([this] { listenLoop(); });
}

void SingleInstance::listenLoop() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A caller that says nothing within a second is dropped.
        char buf[16] = {};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        std::size_t got = 0;
        while (got < sizeof kRequest - 1 && waitFor(client, POLLIN, deadline)) {
            ssize_t n = ::read(client, buf + got, sizeof buf - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == sizeof kRequest - 1 && std::memcmp(buf, kRequest, got) == 0) {
            if (activate_) activate_();
            [[maybe_unused]] ssize_t n = ::send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

bool SingleInstance::activateFirst(std::chrono::milliseconds timeout) {
    if (role_ != Role::Other) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    sockaddr_un addr;
    if (!socketAddress(socketPath_, dirFd_, addr)) return false;
    // The running program may be between taking the lock and listening.
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            bool ok = ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(sizeof kRequest - 1);
            char buf[8] = {};
            std::size_t got = 0;
            while (ok && got < sizeof kReply - 1 && waitFor(fd, POLLIN, deadline)) {
                ssize_t n = ::read(fd, buf + got, sizeof buf - 1 - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            ::close(fd);
            return ok && got == sizeof kReply - 1 && std::memcmp(buf, kReply, got) == 0;
        }
        ::close(fd);
        if (millisLeft(deadline) == 0) return false;
        ::usleep(20 * 1000);
    }
}

SharedRootLock::SharedRootLock(const std::filesystem::path& root) {
    fd_ = ::open((root / ".stavrix.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;  // no lock file: the program has never run on the root
    int r;
    do r = ::flock(fd_, LOCK_SH | LOCK_NB);
    while (r != 0 && errno == EINTR);
    programRuns_ = r != 0 && errno == EWOULDBLOCK;
}

SharedRootLock::~SharedRootLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

}  // namespace sys
