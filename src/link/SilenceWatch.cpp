#include "link/SilenceWatch.h"

namespace comm {

void SilenceWatch::arm(ui::Dialog& window, int limitMs) {
    armed_ = true;
    limitMs_ = limitMs;
    seen_ = link_.bytesArrived();
    quietMs_ = 0;
    window.setTimer(kSilenceTimer, kSilenceTickMs);
}

void SilenceWatch::stop(ui::Dialog& window) {
    armed_ = false;
    if (window.isOpen()) window.killTimer(kSilenceTimer);
}

bool SilenceWatch::silent(ui::Dialog& window) {
    if (!armed_) {
        stop(window);
        return false;
    }
    const std::uint64_t arrived = link_.bytesArrived();
    if (arrived != seen_) {
        seen_ = arrived;
        quietMs_ = 0;
        return false;
    }
    quietMs_ += kSilenceTickMs;
    if (quietMs_ < limitMs_ && (quietMs_ < kSilenceMs || !link_.lineBegun())) return false;
    stop(window);
    return true;
}

}  // namespace comm
