#include "support/ManualDelay.h"

namespace testsupport {

bool ManualDelay::wait(std::chrono::milliseconds duration, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const auto until = now_ + duration;
    requested_ = duration;
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, stop, [&] { return now_ >= until; });
    waiting_ = false;
    changed_.notify_all();
    return !stop.stop_requested();
}

void ManualDelay::advance(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
    changed_.notify_all();
}

bool ManualDelay::waitUntilWaiting(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return waiting_; });
}

bool ManualDelay::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::chrono::milliseconds ManualDelay::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

}  // namespace testsupport
