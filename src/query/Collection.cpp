#include "query/Collection.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <system_error>

#include "datahandling/StationDirectory.h"
#include "link/CommLink.h"
#include "platform/headless/Loop.h"
#include "platform/serial/Port.h"
#include "platform/serial/PortName.h"
#include "platform/serial/Trace.h"
#include "platform/sys/Paths.h"
#include "query/QuerySession.h"

namespace query {

using Clock = std::chrono::steady_clock;

namespace {

template <std::size_t N>
sys::LocalText field(const char16_t (&f)[N]) { return sys::readField(f, N); }

sys::LocalText identity(const core::StationEntry& e) { return field(e.owner) + u"/" + field(e.number); }

sys::LocalText number(std::uint64_t n) { return sys::fromBytes(std::to_string(n)); }

// Messages of the loop's own windows.
constexpr int kSessionEnded = 30001;  // payload.number: the port
constexpr int kCancel = 30002;
// Timers.
constexpr int kDispatchTimer = 30010;  // controller: a retry or a port is due
constexpr int kLimitTimer = 30011;     // port: the station's time is up

const ui::DialogTemplate kHidden{0, u"Sammelabfrage", {0, 0, 240, 268}, {
    ui::tpl::edit(comm::kLineDisplay, {0, 20, 240, 20}, ui::ReadOnly),
    ui::tpl::list(comm::kAnswerList, {0, 44, 240, 200}),
}};

// The sessions' message boxes are kept as text for the reasons, never shown
// (and not collected: a long night would pile them up).
class CollectLoop : public headless::Loop {
public:
    CollectLoop() : headless::Loop(headless::Loop::Clock::Real) {}
    ui::Answer messageBox(ui::WindowId owner, const ui::MessageBox& box) override {
        lastMessage[owner] = box.text;
        return ui::answersOf(box.buttons).front();
    }
    std::map<ui::WindowId, sys::LocalText> lastMessage;
};

std::int64_t localSecondsNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<std::int64_t>(t) + tm.tm_gmtoff;
}

}  // namespace

std::optional<CollectPlan> planCollection(const core::AppPaths& paths, const CollectOptions& options,
                                          std::string* error) {
    auto entries = datahandling::readStationDirectory(paths);
    if (!entries) {
        if (error) *error = "Keine Stations-Informationen gefunden!";
        return std::nullopt;
    }
    CollectPlan plan;
    auto take = [&](core::StationEntry e) {
        if (datahandling::lacksPaths(e)) datahandling::defaultStationPaths(e);
        if (field(e.phone).size() < 2) plan.cableOnly.push_back(identity(e));
        else plan.stations.push_back(e);
    };
    if (options.stations.empty()) {
        for (const auto& e : *entries)
            if (!field(e.owner).empty() || !field(e.number).empty()) take(e);
        return plan;
    }
    for (const std::string& name : options.stations) {
        const std::size_t slash = name.find('/');
        std::optional<std::size_t> found;
        if (slash != std::string::npos)
            found = datahandling::findStation(*entries, sys::fromUtf8(name.substr(0, slash)),
                                              sys::fromUtf8(name.substr(slash + 1)));
        if (!found) {
            if (error) *error = "Station " + name + " steht nicht im Stationsverzeichnis.";
            return std::nullopt;
        }
        const bool twice = std::any_of(plan.stations.begin(), plan.stations.end(), [&](const core::StationEntry& e) {
            return datahandling::sameStation(e, (*entries)[*found]);
        });
        if (!twice) take((*entries)[*found]);
    }
    return plan;
}

// ---- One collection run -------------------------------------------------------------

struct Collection::Run {
    struct Port;

    // The window that hands out the work: session ends, retries and ports that
    // are due, and a cancel from another thread arrive here.
    struct Controller : ui::Dialog {
        Run& run;
        explicit Controller(Run& r) : Dialog(kHidden), run(r) {}
        void onUser(int code, const ui::Payload& payload) override {
            if (code == kSessionEnded) run.sessionEnded(static_cast<std::size_t>(payload.number));
            else if (code == kCancel) run.cancelAll();
        }
        void onTimer(int id) override {
            if (id == kDispatchTimer) {
                killTimer(kDispatchTimer);
                run.dispatch();
            }
        }
    };

    // One modem port: its link, the context of the station it calls, and the
    // session, in a window of its own that nobody sees.
    struct Port : ui::Dialog, SessionHost {
        Run& run;
        std::size_t index;
        sys::LocalText name;
        std::string device;
        core::AppContext ctx;
        comm::CommLink link;
        QuerySession session;
        std::optional<std::size_t> station;  // the station being called
        bool timedOut = false;
        bool openFailed = false;  // the port did not open for this call
        bool held = false;    // another program has the port
        bool broken = false;  // the port cannot be opened at all
        sys::LocalText brokenReason;
        Clock::time_point freeAt{};  // looked at again then

        Port(Run& r, std::size_t i, sys::LocalText portName)
            : Dialog(kHidden), run(r), index(i), name(std::move(portName)),
              device(serial::devicePath(sys::toUtf8(name))), ctx(r.base), link(r.loop),
              session(SessionKind::StationData, ctx, link, *this) {
            ctx.link = &link;
            ctx.runPort = name;
            session.connectWaitMs = r.options.connectWaitMs;
        }
        ui::Dialog& dialog() override { return *this; }
        void onTimer(int id) override {
            if (id == kLimitTimer) {
                killTimer(kLimitTimer);
                if (!station || !session.running()) return;
                timedOut = true;
                session.close();
                run.loop.post(run.controller.window(), kSessionEnded, {static_cast<std::int64_t>(index), {}});
                return;
            }
            session.timer(id);
        }
        void onUser(int code, const ui::Payload& payload) override { session.notify(code, payload); }
        void finished(Outcome) override {
            // Handled once the session has unwound.
            run.loop.post(run.controller.window(), kSessionEnded, {static_cast<std::int64_t>(index), {}});
        }
    };

    struct StationState {
        StationReport report;
        bool done = false;
        bool running = false;
        Clock::time_point due{};  // not called again before
        Clock::time_point started{};
    };

    Run(const core::AppContext& b, const CollectOptions& o, CollectPlan& p, CollectObserver* obs)
        : base(b), options(o), plan(p), observer(obs), controller(*this) {}

    const core::AppContext& base;
    const CollectOptions& options;
    CollectPlan& plan;
    CollectObserver* observer;
    CollectLoop loop;
    Controller controller;
    std::vector<std::unique_ptr<Port>> ports;
    std::vector<StationState> states;
    std::size_t left = 0;
    bool cancelled = false;

    void changed(std::size_t i, const sys::LocalText& text) {
        if (observer) observer->stationChanged(i, text, states[i].done ? &states[i].report : nullptr);
    }

    void start() {
        loop.open(controller);
        std::vector<sys::LocalText> names = options.ports;
        if (names.empty()) names.push_back(core::activePortName(base));
        for (std::size_t i = 0; i < names.size(); ++i) {
            ports.push_back(std::make_unique<Port>(*this, i, names[i]));
            loop.open(*ports.back());
            ports.back()->link.setMainWindow(ports.back()->window());
        }
        states.resize(plan.stations.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            states[i].report.owner = field(plan.stations[i].owner);
            states[i].report.number = field(plan.stations[i].number);
            changed(i, u"wartet");
        }
        left = states.size();
        dispatch();
    }

    bool finished() const { return left == 0 || (cancelled && std::none_of(ports.begin(), ports.end(), [](auto& p) {
                                                      return p->station.has_value();
                                                  })); }

    // Hands waiting stations to free ports; sets the timer for what is due later.
    void dispatch() {
        if (cancelled) return;
        const auto now = Clock::now();
        std::optional<Clock::time_point> next;
        auto later = [&](Clock::time_point t) {
            if (!next || t < *next) next = t;
        };
        for (auto& port : ports) {
            if (port->station || port->broken) continue;
            if (port->freeAt > now) {
                later(port->freeAt);
                continue;
            }
            std::optional<std::size_t> pick;
            for (std::size_t i = 0; i < states.size(); ++i) {
                const StationState& s = states[i];
                if (s.done || s.running) continue;
                if (s.due > now) {
                    later(s.due);
                    continue;
                }
                pick = i;
                break;
            }
            if (!pick) continue;
            call(*port, *pick);
        }
        if (std::all_of(ports.begin(), ports.end(), [](auto& p) { return p->broken; })) {
            // No port can be opened: what is left cannot be collected.
            for (std::size_t i = 0; i < states.size(); ++i)
                if (!states[i].done) finish(i, CollectResult::Failed, ports.front()->brokenReason);
            return;
        }
        if (next) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
            controller.setTimer(kDispatchTimer, static_cast<int>(std::clamp<long long>(ms, 1, 24LL * 3600 * 1000)));
        }
    }

    // A port that did not open: held by another program (waited for), or not
    // to be opened at all (given up).
    void portFailed(Port& port) {
        const serial::OpenResult r = serial::checkDevice(port.device);
        port.freeAt = Clock::now() + options.portRecheck;
        if (r.error == serial::OpenError::Busy || r.error == serial::OpenError::None) {
            if (!port.held && observer) observer->portHeld(port.name, true);
            port.held = true;
            return;
        }
        port.broken = true;
        port.brokenReason = u"Schnittstelle " + port.name + u" nicht zu \u00F6ffnen: " + serial::describe(r);
    }

    void call(Port& port, std::size_t i) {
        StationState& s = states[i];
        s.running = true;
        ++s.report.tries;
        s.started = Clock::now();
        port.station = i;
        port.timedOut = false;
        loop.lastMessage.erase(port.window());
        port.ctx.currentStation = plan.stations[i];
        port.ctx.settings = base.settings;
        port.openFailed = false;
        if (!options.traceDir.empty()) {
            auto trace = std::make_shared<serial::TraceFile>();
            const auto file = options.traceDir /
                              sys::toFsPath(sys::safeFileNamePart(field(plan.stations[i].owner) + u"-" +
                                                                  field(plan.stations[i].number)) + u".trace");
            std::error_code ec;
            std::filesystem::create_directories(options.traceDir, ec);
            if (trace->open(file.string())) serial::traceDevice(port.device, trace);
        }
        changed(i, u"Versuch " + number(s.report.tries) + u": w\u00E4hlt " + field(plan.stations[i].phone) +
                       u" an " + port.name);
        port.session.queryState = 0;
        port.setTimer(kLimitTimer, static_cast<int>(std::min<long long>(options.stationLimit.count(), INT32_MAX)));
        port.session.opened();
        if (!port.link.isOpen()) {
            port.openFailed = true;
            loop.post(controller.window(), kSessionEnded, {static_cast<std::int64_t>(port.index), {}});
            return;
        }
        if (port.held && observer) observer->portHeld(port.name, false);
        port.held = false;
        port.session.start();
    }

    void sessionEnded(std::size_t portIndex) {
        Port& port = *ports[portIndex];
        if (!port.station) return;  // already handled (a time limit crossed the end)
        if (port.session.running() && !port.timedOut) return;  // not yet ended after all
        const std::size_t i = *port.station;
        port.station.reset();
        port.killTimer(kLimitTimer);
        port.link.closePort();
        // A modem takes a moment to hang up once DTR fell.
        port.freeAt = Clock::now() + options.hangUpPause;
        if (!options.traceDir.empty()) serial::traceDevice(port.device, nullptr);
        StationState& s = states[i];
        s.running = false;
        s.report.seconds += std::chrono::duration<double>(Clock::now() - s.started).count();
        // The session keeps the new download mark in its station.
        plan.stations[i] = port.ctx.currentStation;
        judge(port, i);
        if (!finished()) dispatch();
    }

    // What the call came to: done, tried again later, or failed.
    void judge(Port& port, std::size_t i) {
        StationState& s = states[i];
        const auto msg = loop.lastMessage.find(port.window());
        const sys::LocalText message = msg == loop.lastMessage.end() ? sys::LocalText() : msg->second;
        if (port.timedOut) return finish(i, CollectResult::Failed, u"Zeitlimit \u00FCberschritten");
        const Outcome o = port.openFailed ? Outcome::PortFailed : port.session.outcome();
        // A download that ran to its end after the cancel counts as what it was.
        if (cancelled && o != Outcome::Done) return finish(i, CollectResult::Failed, u"abgebrochen");
        switch (o) {
            case Outcome::Done: {
                if (!port.session.unwritableFile().empty())
                    return finish(i, CollectResult::Failed,
                                  u"Daten nicht gespeichert: " + port.session.unwritableFile());
                const auto offset = loggerClockOffset(port.ctx.paths.resolve(field(plan.stations[i].momentaryPath)),
                                                      localSecondsNow());
                s.report.clockOffsetSeconds = offset;
                if (port.session.noNewData() || base.settings.queryKind == 0)
                    return finish(i, CollectResult::NoNewData, u"keine neuen Daten");
                const RawDataSummary d = summariseRawData(port.ctx.paths.resolve(field(plan.stations[i].rawDataPath)));
                s.report.bytes = d.bytes;
                s.report.records = d.records;
                s.report.first = d.first;
                s.report.last = d.last;
                return finish(i, CollectResult::NewData, u"neue Daten");
            }
            case Outcome::PortFailed: {
                // Held by another program after all, or gone: the station waits.
                --s.report.tries;
                portFailed(port);
                if (!port.broken) changed(i, u"wartet auf eine Schnittstelle");
                return;
            }
            case Outcome::NoConnection: {
                sys::LocalText why = message == u"Besetzt!"                ? u"besetzt"
                                     : message == u"Kein Empfang!"          ? u"kein Empfang"
                                     : message == u"Keine Telefon-Leitung!" ? u"keine Telefon-Leitung"
                                                                           : u"keine Antwort";
                if (s.report.tries <= options.retries) {
                    const auto wait = options.retryWait * (1LL << std::min(s.report.tries - 1, 20u));
                    s.due = Clock::now() + wait;
                    changed(i, u"wartet (" + why + u"), neuer Versuch in " +
                                   number(static_cast<std::uint64_t>(
                                       std::chrono::ceil<std::chrono::seconds>(wait).count())) + u" s");
                    return;
                }
                if (s.report.tries > 1) why += u" (" + number(s.report.tries) + u" Versuche)";
                return finish(i, CollectResult::Failed, why);
            }
            case Outcome::NoModem: return finish(i, CollectResult::Failed, u"kein Modem an " + port.name);
            case Outcome::NoLogger: return finish(i, CollectResult::Failed, u"keine Verbindung zum Logger");
            case Outcome::WrongStation: return finish(i, CollectResult::Failed, u"falsche Station");
            case Outcome::BadPassword: return finish(i, CollectResult::Failed, u"falsches Passwort");
            default: return finish(i, CollectResult::Failed, u"Verbindung abgebrochen");
        }
    }

    void finish(std::size_t i, CollectResult result, const sys::LocalText& reason) {
        StationState& s = states[i];
        if (s.done) return;
        s.done = true;
        s.report.result = result;
        s.report.reason = reason;
        --left;
        changed(i, reason);
    }

    void cancelAll() {
        if (cancelled) return;
        cancelled = true;
        controller.killTimer(kDispatchTimer);
        // A download under way runs to its end (its time limit still holds):
        // cut off, the logger may count data as fetched that were never kept.
        for (auto& port : ports)
            if (port->station && !port->session.downloading()) {
                port->session.close();
                loop.post(controller.window(), kSessionEnded, {static_cast<std::int64_t>(port->index), {}});
            }
        for (std::size_t i = 0; i < states.size(); ++i)
            if (!states[i].done && !states[i].running) {
                if (states[i].report.tries == 0) finish(i, CollectResult::Failed, u"nicht abgefragt (abgebrochen)");
                else finish(i, CollectResult::Failed, u"abgebrochen");
            }
    }
};

Collection::Collection(const core::AppContext& base, CollectOptions options, CollectPlan plan,
                       CollectObserver* observer)
    : base_(base), options_(std::move(options)), plan_(std::move(plan)), observer_(observer) {}

Collection::~Collection() = default;

std::vector<StationReport> Collection::run() {
    Run run(base_, options_, plan_, observer_);
    {
        std::lock_guard lock(runMutex_);
        run_ = &run;
    }
    run.start();
    if (cancelled_) run.cancelAll();
    run.loop.runUntil([&] { return run.finished(); }, std::chrono::hours(24 * 365));
    {
        std::lock_guard lock(runMutex_);
        run_ = nullptr;
    }
    for (auto& port : run.ports) {
        port->link.closePort();
        if (!options_.traceDir.empty()) serial::traceDevice(port->device, nullptr);
    }
    std::vector<StationReport> reports;
    reports.reserve(run.states.size());
    for (auto& s : run.states) reports.push_back(std::move(s.report));
    return reports;
}

void Collection::cancel() {
    cancelled_ = true;
    std::lock_guard lock(runMutex_);
    if (run_) run_->loop.post(run_->controller.window(), kCancel, {});
}

}  // namespace query
