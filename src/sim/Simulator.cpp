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
// A hang-up waits this long after the last byte, so that the program has read
// what was on the line before it goes (a closed pty loses what is unread).
constexpr auto kHangUpSettle = 150ms;
}  // namespace

Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), logger_(options_.logger), modem_(options_.connectDelay),
      noise_(options_.faults.seed), noiseToLogger_(options_.faults.seed ^ 0x9E3779B97F4A7C15ull) {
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
    if (bytes.empty()) return;
    if (sent_ == pending_.size()) {
        pending_.clear();
        sent_ = 0;
        // A slow logger takes its time before it answers, too.
        if (options_.faults.slow.count() > 0) slowUntil_ = std::max(slowUntil_, Clock::now() + options_.faults.slow);
    }
    pending_ += garble(std::move(bytes));
}

// A noisy line: bytes lost and bytes changed, as the seeded generator says.
std::string Simulator::garble(std::string bytes) {
    const LineFaults& f = options_.faults;
    if (f.dropRate <= 0 && f.corruptRate <= 0) return bytes;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> flip(1, 255);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (chance(noise_) < f.dropRate) continue;
        if (chance(noise_) < f.corruptRate) c = static_cast<char>(static_cast<unsigned char>(c) ^ flip(noise_));
        out += c;
    }
    return out;
}

// The bytes the program sent, as a noisy line hands them to the logger.
std::string Simulator::garbleToLogger(std::string_view bytes) {
    const LineFaults& f = options_.faults;
    if (f.toLoggerDropRate <= 0 && f.toLoggerCorruptRate <= 0) return std::string(bytes);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> flip(1, 255);
    std::string out;
    for (char c : bytes) {
        if (chance(noiseToLogger_) < f.toLoggerDropRate) continue;
        if (chance(noiseToLogger_) < f.toLoggerCorruptRate)
            c = static_cast<char>(static_cast<unsigned char>(c) ^ flip(noiseToLogger_));
        out += c;
    }
    return out;
}

Clock::duration Simulator::wireTime(std::size_t bytes) const {
    const unsigned bps = options_.faults.bytesPerSecond;
    if (bps == 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(bytes) / bps));
}

// How many bytes may have left in all: a test's hold, a frozen logger, a line
// about to go.
std::optional<std::uint64_t> Simulator::sendLimit() const {
    std::optional<std::uint64_t> limit = holdAt_;
    auto lower = [&](std::optional<std::uint64_t> at) {
        if (at && (!limit || *at < *limit)) limit = at;
    };
    lower(options_.faults.silentAfter);
    if (!hungUp_) lower(options_.faults.hangUpAfter);
    return limit;
}

void Simulator::hangUpNow() {
    hungUp_ = true;
    hangUpDue_.reset();
    if (options_.modem) {
        std::string said = modem_.dropCarrier();
        logger_.lineDown();
        nextPeriodic_ = {};
        pending_.clear();
        sent_ = 0;
        pending_ = said;  // the modem's words are not garbled away
    } else {
        pulled_ = true;  // what was not sent yet is lost with the line
        pending_.clear();
        sent_ = 0;
    }
}

void Simulator::input(std::string_view raw) {
    const auto now = Clock::now();
    const std::string garbled = garbleToLogger(raw);
    const std::string_view bytes = garbled;
    // On a paced line the logger's answer cannot start before the request
    // has come in whole, nor before what it is still sending has left.
    if (options_.faults.bytesPerSecond > 0) paceNext_ = std::max(paceNext_, now + wireTime(raw.size()));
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
    const auto slow = options_.faults.slow;
    for (;;) {
        std::size_t end = pending_.size();
        if (const auto limit = sendLimit())
            end = std::min<std::uint64_t>(end, sent_ + (*limit - std::min(*limit, totalSent_)));
        if (options_.faults.bytesPerSecond > 0 && sent_ < end) {
            // No faster than the line: what its time since the last byte allows.
            const auto now = Clock::now();
            if (now < paceNext_) break;
            if (paceNext_ + std::chrono::milliseconds(5) < now) paceNext_ = now;  // the line was idle
            const double due = std::chrono::duration<double>(now - paceNext_).count() * options_.faults.bytesPerSecond;
            end = std::min<std::size_t>(end, sent_ + 1 + static_cast<std::size_t>(due));
        }
        if (slow.count() > 0 && sent_ < end) {
            // One line at a time, each after a pause.
            if (Clock::now() < slowUntil_) break;
            const std::size_t cr = pending_.find('\r', sent_);
            if (cr != std::string::npos && cr + 1 < end) end = cr + 1;
        }
        if (fd_ < 0 || sent_ >= end) break;
        ssize_t n = ::write(fd_, pending_.data() + sent_, end - sent_);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            totalSent_ += static_cast<std::uint64_t>(n);
            if (options_.faults.bytesPerSecond > 0) paceNext_ += wireTime(static_cast<std::size_t>(n));
            if (slow.count() > 0 && pending_[sent_ - 1] == '\r') slowUntil_ = Clock::now() + slow;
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
    if (hangUpDue_ && (!due || *hangUpDue_ < *due)) due = hangUpDue_;
    if (sent_ < pending_.size() && slowUntil_ > Clock::now() && (!due || slowUntil_ < *due)) due = slowUntil_;
    if (sent_ < pending_.size() && paceNext_ > Clock::now() && (!due || paceNext_ < *due)) due = paceNext_;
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
        const auto limit = sendLimit();
        const bool held = (limit && totalSent_ >= *limit) ||
                          (options_.faults.slow.count() > 0 && Clock::now() < slowUntil_) ||
                          (options_.faults.bytesPerSecond > 0 && Clock::now() < paceNext_);
        const bool more = sent_ < pending_.size() && !held;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, short(POLLIN | (more ? POLLOUT : 0)), 0}};
        int timeout = fd_ < 0 ? -1 : pollTimeoutMs();
        if (held && fd_ >= 0 && sent_ < pending_.size()) {
            // Held by a slow logger or a paced line: wake when that is over,
            // even if it passed since `held` was looked at.
            const auto until = std::max(options_.faults.slow.count() > 0 ? slowUntil_ : Clock::time_point{},
                                        options_.faults.bytesPerSecond > 0 ? paceNext_ : Clock::time_point{});
            const auto wait = std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count());
            if (until != Clock::time_point{} && (timeout < 0 || wait < timeout)) timeout = static_cast<int>(wait);
        }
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
        if (const auto& at = options_.faults.hangUpAfter; at && !hungUp_ && totalSent_ >= *at) {
            if (!hangUpDue_) hangUpDue_ = now + kHangUpSettle;
            else if (now >= *hangUpDue_) {
                hangUpNow();
                if (up_) writePending();
                continue;  // a pulled line is closed at the top of the loop
            }
        }
        changed_.notify_all();
    }
}

}  // namespace sim
