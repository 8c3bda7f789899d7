#pragma once
// The silence rule of a transfer: once the logger has sent no byte for 30 s, the
// transfer is over. The watch ticks once a second on a timer of the window the
// transfer runs in and counts the time since a tick last saw new bytes arrive,
// so a logger that froze is noticed 30 s after its last byte (within a second).
// The query session and the parameter session both use it.
//
//     watch.arm(window);                       // a request went out
//     void onTimer(int id) {
//         if (id == comm::kSilenceTimer && watch.silent(window)) { ... end ... }
//     }
//     watch.stop(window);                      // the transfer ended

#include <cstdint>

#include "link/CommLink.h"
#include "platform/ui/Dialog.h"

namespace comm {

inline constexpr int kSilenceTimer = 10020;
inline constexpr int kSilenceMs = 30000;     // no byte for this long ends a transfer
inline constexpr int kSilenceTickMs = 1000;  // how often the watch looks

class SilenceWatch {
public:
    explicit SilenceWatch(CommLink& link) : link_(link) {}

    // Starts (or restarts) the watch: silence is counted from now, and a line
    // quiet for `limitMs` (a stream of values at long intervals allows more) ends
    // it; a line that has begun to arrive is given kSilenceMs at most, whatever
    // `limitMs` says: a logger stops between lines, never within one.
    void arm(ui::Dialog& window, int limitMs = kSilenceMs);
    // Stops the watch and its timer.
    void stop(ui::Dialog& window);
    bool armed() const { return armed_; }
    // The timer's tick: true when the line has been silent for kSilenceMs; the
    // watch is then stopped. A tick of a watch not armed stops the timer.
    bool silent(ui::Dialog& window);

private:
    CommLink& link_;
    bool armed_ = false;
    std::uint64_t seen_ = 0;
    int quietMs_ = 0;
    int limitMs_ = kSilenceMs;
};

}  // namespace comm
