#include "sim/PhoneExchange.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/serial/Pty.h"

namespace sim {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// While a program's end of a pty is closed its master reports a hang-up without
// end; the line is looked at again this often.
constexpr int kDownPollMs = 10;
// A paced line hands the pty this many milliseconds of bytes at a time.
constexpr int kPaceSliceMs = 10;

bool unsignedValue(std::string_view text, unsigned most, unsigned& out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    out = static_cast<unsigned>(std::stoul(std::string(text)));
    return out <= most;
}

}  // namespace

std::optional<std::vector<ExchangeStation>> parseExchange(std::string_view text, std::string* error) {
    std::vector<ExchangeStation> stations;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<std::vector<ExchangeStation>> {
        if (error) *error = "Zeile " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w.size() < 4) return fail("erwartet NUMMER MODELL DATENHERR STATION [Optionen]");
        ExchangeStation s;
        s.phone = w[0];
        const auto model = params::modelByName(w[1]);
        if (!model) return fail("unbekanntes Loggermodell " + w[1] + " (RM-7, GW-5x, GW-8, HV-5x)");
        s.model = *model;
        s.owner = w[2];
        s.number = w[3];
        if (s.phone.size() < 2 || s.phone.size() > 30) return fail("Telefonnummer " + s.phone + " ungültig");
        if (s.owner.size() > 6 || s.number.size() > 5) return fail("Datenherr oder Stationsnummer zu lang");
        for (std::size_t i = 4; i < w.size(); ++i) {
            const std::string& o = w[i];
            if (o.rfind("days=", 0) == 0) {
                if (!unsignedValue(std::string_view(o).substr(5), 3660, s.days)) return fail("ungültig: " + o);
            } else if (o.rfind("busy=", 0) == 0) {
                if (!unsignedValue(std::string_view(o).substr(5), 1000, s.busy)) return fail("ungültig: " + o);
            } else if (o == "noanswer") {
                s.noAnswer = true;
            } else if (o == "wrongstation") {
                s.wrongStation = true;
            } else {
                return fail("unbekannte Angabe " + o);
            }
        }
        for (const auto& other : stations)
            if (other.phone == s.phone) return fail("Nummer " + s.phone + " kommt zweimal vor");
        stations.push_back(std::move(s));
    }
    return stations;
}

struct PhoneExchange::Station {
    ExchangeStation config;
    std::unique_ptr<Logger> logger;
    unsigned calls = 0;
    Line* inCall = nullptr;
};

struct PhoneExchange::Line {
    std::unique_ptr<serial::Pty> pty;
    int fd = -1;
    Modem modem;
    Station* called = nullptr;     // the station of the call being dialled
    Station* connected = nullptr;  // the station on the line once connected
    bool up = true;                // the program's end is open
    std::string pending;
    std::size_t sent = 0;
    Clock::time_point paceDue{};   // a paced line sends its next slice then
    explicit Line(std::chrono::milliseconds connectDelay) : modem(connectDelay) {}
};

PhoneExchange::PhoneExchange(ExchangeOptions options) : options_(std::move(options)) {
    std::uint64_t n = 0;
    for (const ExchangeStation& s : options_.stations) {
        auto station = std::make_unique<Station>();
        station->config = s;
        LoggerOptions lo;
        lo.model = s.model;
        lo.owner = s.owner;
        lo.number = s.wrongStation ? "9" + s.number : s.number;
        lo.stationName = u"Station " + std::u16string(s.number.begin(), s.number.end());
        lo.seed = options_.seed * 1000003 + ++n;
        lo.days = s.days;
        lo.clock = options_.clock;
        station->logger = std::make_unique<Logger>(lo);
        stations_.push_back(std::move(station));
    }
}

PhoneExchange::~PhoneExchange() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool PhoneExchange::start(std::string* error) {
    if (thread_.joinable()) return true;
    for (unsigned i = 0; i < std::max(1u, options_.modems); ++i) {
        auto line = std::make_unique<Line>(options_.connectDelay);
        line->pty = std::make_unique<serial::Pty>();
        if (!line->pty->ok()) {
            if (error) *error = std::string("Kann kein Pseudo-Terminal anlegen: ") + std::strerror(errno);
            lines_.clear();
            return false;
        }
        line->fd = line->pty->masterFd();
        Line* l = line.get();
        line->modem.setDialler([this, l](const std::string& phone) { return dial(*l, phone); });
        lines_.push_back(std::move(line));
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void PhoneExchange::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
}

void PhoneExchange::wake() {
    std::uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
}

std::vector<std::string> PhoneExchange::paths() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l->pty->slavePath());
    return out;
}

const PhoneExchange::Station* PhoneExchange::find(std::string_view phone) const {
    for (const auto& s : stations_)
        if (s->config.phone == phone) return s.get();
    return nullptr;
}

unsigned PhoneExchange::calls(std::string_view phone) const {
    std::lock_guard lock(mutex_);
    const Station* s = find(phone);
    return s ? s->calls : 0;
}

std::vector<std::string> PhoneExchange::answersTo(std::string_view phone, std::string_view request) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (const Station* s = find(phone))
        for (const Exchange& e : s->logger->exchanges())
            if (e.request == request) out.push_back(e.answer);
    return out;
}

std::string PhoneExchange::answerTo(std::string_view phone, std::string_view request) const {
    auto all = answersTo(phone, request);
    return all.empty() ? std::string() : all.back();
}

// ---- Serving (the exchange's thread; mutex_ held except while polling) ------------

DialResult PhoneExchange::dial(Line& line, const std::string& phone) {
    line.called = nullptr;
    Station* s = nullptr;
    for (const auto& st : stations_)
        if (st->config.phone == phone) s = st.get();
    if (!s) return DialResult::NoCarrier;  // nobody has that number
    ++s->calls;
    if (s->calls <= s->config.busy || s->inCall) return DialResult::Busy;
    if (s->config.noAnswer) return DialResult::NoCarrier;
    line.called = s;
    s->inCall = &line;  // the line is taken from now on
    return DialResult::Connect;
}

void PhoneExchange::output(Line& line, std::string bytes) {
    if (bytes.empty()) return;
    if (line.sent == line.pending.size()) {
        line.pending.clear();
        line.sent = 0;
    }
    line.pending += bytes;
}

void PhoneExchange::hangUp(Line& line) {
    line.modem.hangUp();
    if (line.connected) line.connected->logger->lineDown();
    for (Station* s : {line.called, line.connected})
        if (s && s->inCall == &line) s->inCall = nullptr;
    line.called = line.connected = nullptr;
    line.pending.clear();
    line.sent = 0;
}

void PhoneExchange::input(Line& line, std::string_view bytes) {
    // A command to the modem while the logger of the call has logged off: the
    // program that made the call has gone and another one has the port (its end
    // was closed and opened again before the exchange looked), so the call is over.
    if (line.modem.online() && line.connected && !line.connected->logger->loggedIn() && bytes.size() >= 2 &&
        (bytes.substr(0, 2) == "AT" || bytes.substr(0, 2) == "at"))
        hangUp(line);
    Modem::Output out = line.modem.receive(bytes, Clock::now());
    output(line, std::move(out.toProgram));
    if (!out.toLogger.empty() && line.connected) output(line, line.connected->logger->receive(out.toLogger));
}

void PhoneExchange::writePending(Line& line, Clock::time_point now) {
    while (line.up && line.sent < line.pending.size()) {
        std::size_t end = line.pending.size();
        if (options_.bytesPerSecond > 0) {
            if (now < line.paceDue) return;
            const std::size_t slice = std::max<std::size_t>(1, options_.bytesPerSecond * kPaceSliceMs / 1000);
            end = std::min(end, line.sent + slice);
        }
        const ssize_t n = ::write(line.fd, line.pending.data() + line.sent, end - line.sent);
        if (n > 0) {
            line.sent += static_cast<std::size_t>(n);
            if (options_.bytesPerSecond > 0)
                line.paceDue = now + std::chrono::microseconds(1000000LL * n / options_.bytesPerSecond);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // full for now, or the program's end is closed
        }
    }
}

void PhoneExchange::serve() {
    std::unique_lock lock(mutex_);
    const std::size_t count = lines_.size();
    std::vector<pollfd> fds(count + 1);
    while (!stopping_) {
        const auto now = Clock::now();
        std::optional<Clock::time_point> due;
        auto sooner = [&](Clock::time_point t) {
            if (!due || t < *due) due = t;
        };
        bool anyDown = false;
        fds[0] = {wakeFd_, POLLIN, 0};
        for (std::size_t i = 0; i < count; ++i) {
            Line& l = *lines_[i];
            if (auto d = l.modem.nextDue()) sooner(*d);
            bool more = l.sent < l.pending.size();
            if (more && options_.bytesPerSecond > 0 && now < l.paceDue) {
                sooner(l.paceDue);
                more = false;
            }
            anyDown = anyDown || !l.up;
            // A line whose program end is closed is only looked at by the timer.
            fds[i + 1] = {l.up ? l.fd : -1, short(POLLIN | (more ? POLLOUT : 0)), 0};
        }
        int timeout = -1;
        if (due) timeout = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(*due - now).count()));
        if (anyDown && (timeout < 0 || timeout > kDownPollMs)) timeout = kDownPollMs;
        lock.unlock();
        const int n = ::poll(fds.data(), fds.size(), timeout);
        lock.lock();
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t v;
            [[maybe_unused]] auto r = ::read(wakeFd_, &v, sizeof v);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Line& l = *lines_[i];
            if (!l.up) {
                // Is the program's end open again?
                pollfd p{l.fd, POLLIN, 0};
                if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP)) l.up = true;
                continue;
            }
            const short ev = fds[i + 1].revents;
            if (n > 0 && (ev & (POLLIN | POLLHUP | POLLERR))) {
                std::string got;
                char buf[4096];
                ssize_t r;
                while ((r = ::read(l.fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(r));
                const bool closedNow = r == 0 || (r < 0 && errno == EIO);
                if (!(ev & POLLHUP) && !closedNow) {
                    input(l, got);
                } else if (closedNow) {
                    // The program's last words, then its end closed (DTR fell): the call ends.
                    input(l, got);
                    l.up = false;
                    hangUp(l);
                    continue;
                } else {
                    // Closed and opened again already: the call ended, and what
                    // came is the next program's.
                    hangUp(l);
                    input(l, got);
                }
            }
            const std::string said = l.modem.poll(Clock::now());
            if (!said.empty()) {
                output(l, said);
                if (l.modem.online()) {
                    l.connected = l.called;
                } else if (l.called) {
                    l.called->inCall = nullptr;
                    l.called = nullptr;
                }
            }
            writePending(l, Clock::now());
        }
    }
}

}  // namespace sim
