#pragma once
// Collection: data from many modem stations, without anyone at the keys.
//
// One work list of stations, one query session per modem port at a time, each
// with its own context (current station, settings copy) and its own CommLink;
// a station goes to the next free port. All sessions run on one event loop on
// the calling thread, so the shared files have one writer: a download is
// appended to the collective file whole, by that thread, and the station
// directory gets each station's new download mark as its session ends (through
// a temporary file). A collection stopped at any point keeps every station
// done; the next one picks up the rest.
//
//     auto plan = planCollection(paths, options, &error);
//     Collection c(ctx, options, *plan, &observer);
//     std::vector<StationReport> reports = c.run();   // cancel() from any thread
//
// A call that ends busy, without carrier, without dial tone or unanswered is
// tried again after retryWait, then twice that, and so on (other stations go on
// meanwhile); a station gets at most stationLimit for one call. A port another
// program holds is waited for, not counted as a failure; a port that cannot be
// opened at all is given up (and with the last one, the stations left). Message boxes of the
// sessions are never shown: their texts become the stations' reasons.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "query/CollectReport.h"

namespace query {

struct CollectOptions {
    // Stations as "OWNER/NR"; empty: every modem station of the directory.
    std::vector<std::string> stations;
    // Modem ports; empty: the port of the settings (or the run's port).
    std::vector<sys::LocalText> ports;
    unsigned retries = 3;
    std::chrono::milliseconds retryWait{std::chrono::seconds(60)};
    std::chrono::milliseconds stationLimit{std::chrono::minutes(10)};
    // How often a port held by another program is looked at again.
    std::chrono::milliseconds portRecheck{std::chrono::seconds(5)};
    // The pause between two calls on one port: the modem hangs up.
    std::chrono::milliseconds hangUpPause{1000};
    // The wait from CONNECT to the login (0: the station dialog's 2 s).
    int connectWaitMs = 0;
    std::filesystem::path traceDir;  // empty: no traces
};

struct CollectPlan {
    std::vector<core::StationEntry> stations;  // to collect, in directory order
    std::vector<sys::LocalText> cableOnly;     // "OWNER/NR" of stations without a modem, skipped
};

// The stations of a collection; nothing with a German reason when the directory
// is missing or a named station is not in it.
std::optional<CollectPlan> planCollection(const core::AppPaths& paths, const CollectOptions& options,
                                          std::string* error);

// What a collection tells while it runs (on its thread).
class CollectObserver {
public:
    virtual ~CollectObserver() = default;
    // The station at `index` of the plan changed: its state text ("wählt an
    // /dev/ttyS0", "wartet (besetzt), neuer Versuch in 60 s", "neue Daten", ...)
    // and, once done, its report.
    virtual void stationChanged(std::size_t index, const sys::LocalText& state, const StationReport* done) {
        (void)index, (void)state, (void)done;
    }
    // A port is held by another program and waited for (or free again).
    virtual void portHeld(const sys::LocalText& port, bool held) { (void)port, (void)held; }
};

class Collection {
public:
    Collection(const core::AppContext& base, CollectOptions options, CollectPlan plan,
               CollectObserver* observer = nullptr);
    ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // Runs until every station is done or the collection is cancelled; one
    // report per station of the plan, in plan order.
    std::vector<StationReport> run();
    // Ends the running calls and leaves the stations not yet done (any thread).
    void cancel();

private:
    struct Run;
    const core::AppContext& base_;
    CollectOptions options_;
    CollectPlan plan_;
    CollectObserver* observer_;
    std::atomic<bool> cancelled_{false};
    std::mutex runMutex_;
    Run* run_ = nullptr;  // guarded by runMutex_: the running collection
};

}  // namespace query
