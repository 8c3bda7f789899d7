#include "sim/Simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/Pty.h"

namespace sim {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
// While the program's end of the pty is closed the master reports a hang-up
// without end; it is looked at again this often.
constexpr int kDownPollMs = 10;
}  // namespace

Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), logger_(options_.logger), modem_(options_.connectDelay) {
    modem_.setDialResult(options_.dialResult);
}

Simulator::~Simulator() {
    stop();
    if (fd_ >= 0 && !ownsPty_) ::close(fd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool Simulator::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (thread_.joinable()) return true;
    if (options_.device.empty()) {
        pty_ = std::make_unique<serial::Pty>();
        if (!pty_->ok()) return fail(std::string("Kann kein Pseudo-Terminal anlegen: ") + std::strerror(errno));
        fd_ = pty_->masterFd();
        path_ = pty_->slavePath();
        ownsPty_ = true;
    } else {
        fd_ = ::open(options_.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return fail("Kann " + options_.device + " nicht \u00f6ffnen: " + std::strerror(errno));
        termios t{};
        if (::tcgetattr(fd_, &t) == 0) {
            cfmakeraw(&t);
            t.c_cflag |= CLOCAL | CREAD;
            ::tcsetattr(fd_, TCSANOW, &t);
        }
        path_ = options_.device;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void Simulator::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
}

void Simulator::wake() {
    std::uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

// ---- Tests ------------------------------------------------------------------------

void Simulator::setDialResult(DialResult r) {
    std::lock_guard lock(mutex_);
    modem_.setDialResult(r);
}

void Simulator::dropCarrier() {
    {
        std::lock_guard lock(mutex_);
        std::string said = modem_.dropCarrier();
        logger_.lineDown();
        nextPeriodic_ = {};
        pending_.clear();  // what the modem had not sent yet is lost with the carrier
        sent_ = 0;
        output(std::move(said));
    }
    wake();
}

void Simulator::pullLine() {
    {
        std::lock_guard lock(mutex_);
        pulled_ = true;
    }
    wake();
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [this] { return fd_ < 0; });
}

void Simulator::holdOutput(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    holdAt_ = totalSent_ + bytes;
}

void Simulator::releaseOutput() {
    {
        std::lock_guard lock(mutex_);
        holdAt_.reset();
    }
    wake();
}

std::uint64_t Simulator::bytesSent() const {
    std::lock_guard lock(mutex_);
    return totalSent_;
}

std::vector<Exchange> Simulator::exchanges() const {
    std::lock_guard lock(mutex_);
    return logger_.exchanges();
}

std::string Simulator::answerTo(std::string_view request) const {
    std::lock_guard lock(mutex_);
    const auto& all = logger_.exchanges();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->request == request) return it->answer;
    return {};
}

std::vector<std::string> Simulator::storedLines() const {
    std::lock_guard lock(mutex_);
    return logger_.storedLines();
}

bool Simulator::waitForRequest(std::string_view request, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        const auto& all = logger_.exchanges();
        return std::any_of(all.begin(), all.end(), [&](const Exchange& e) { return e.request == request; });
    });
}

bool Simulator::waitUntilSent(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return sent_ == pending_.size(); });
}

void Simulator::setParamHandler(ParamHandler handler) {
    std::lock_guard lock(mutex_);
    logger_.setParamHandler(std::move(handler));
}

// ---- Serving (the simulator's thread; mutex_ held except while polling) ------------

void Simulator::output(std::string bytes) {
    if (sent_ == pending_.size()) {
        pending_.clear();
        sent_ = 0;
    }
    pending_ += bytes;
}

void Simulator::input(std::string_view bytes) {
    const auto now = Clock::now();
    if (options_.modem) {
        const bool wasOnline = modem_.online();
        Modem::Output out = modem_.receive(bytes, now);
        output(std::move(out.toProgram));
        if (!out.toLogger.empty()) output(logger_.receive(out.toLogger));
        if (wasOnline && !modem_.online()) logger_.lineDown();
    } else {
        output(logger_.receive(bytes));
    }
    if (logger_.periodicSeconds() == 0) nextPeriodic_ = {};
    else if (nextPeriodic_ == Clock::time_point{}) nextPeriodic_ = now + options_.second * logger_.periodicSeconds();
}

void Simulator::lineDown() {
    up_ = false;
    modem_.hangUp();
    logger_.lineDown();
    nextPeriodic_ = {};
    pending_.clear();
    sent_ = 0;
}

void Simulator::writePending() {
    for (;;) {
        std::size_t end = pending_.size();
        if (holdAt_) end = std::min<std::uint64_t>(end, sent_ + (*holdAt_ - std::min(*holdAt_, totalSent_)));
        if (fd_ < 0 || sent_ >= end) break;
        ssize_t n = ::write(fd_, pending_.data() + sent_, end - sent_);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            totalSent_ += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // full for now (EAGAIN), or the line is down
        }
    }
}

int Simulator::pollTimeoutMs() {
    std::optional<Clock::time_point> due = modem_.nextDue();
    if (nextPeriodic_ != Clock::time_point{} && (!due || nextPeriodic_ < *due)) due = nextPeriodic_;
    int ms = -1;
    if (due) ms = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count()));
    if (!up_ && (ms < 0 || ms > kDownPollMs)) ms = kDownPollMs;
    return ms;
}

void Simulator::serve() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pulled_ && fd_ >= 0) {
            if (ownsPty_) pty_->closeMaster();
            else ::close(fd_);
            fd_ = -1;
            changed_.notify_all();
        }
        const bool watch = fd_ >= 0 && up_;
        const bool held = holdAt_ && totalSent_ >= *holdAt_;
        const bool more = sent_ < pending_.size() && !held;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, short(POLLIN | (more ? POLLOUT : 0)), 0}};
        const int timeout = fd_ < 0 ? -1 : pollTimeoutMs();
        lock.unlock();
        int n = ::poll(fds, watch ? 2 : 1, timeout);
        lock.lock();
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t v;
            [[maybe_unused]] auto r = ::read(wakeFd_, &v, sizeof v);
        }
        if (fd_ < 0) continue;
        if (!up_) {
            // Is the program's end open again?
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP)) up_ = true;
        }
        if (watch && n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[4096];
            ssize_t got;
            while ((got = ::read(fd_, buf, sizeof buf)) > 0) input({buf, static_cast<std::size_t>(got)});
            const bool closed = (fds[1].revents & POLLHUP) || (got < 0 && errno == EIO);
            if (closed && ownsPty_) lineDown();  // the program closed its end
        }
        const auto now = Clock::now();
        output(modem_.poll(now));
        if (nextPeriodic_ != Clock::time_point{} && now >= nextPeriodic_) {
            output(logger_.periodicLine());
            nextPeriodic_ += options_.second * logger_.periodicSeconds();
        }
        if (up_) writePending();
        changed_.notify_all();
    }
}

}  // namespace sim
