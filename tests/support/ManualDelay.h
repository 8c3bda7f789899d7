#pragma once
// A comm::Delay on a clock the test moves by hand: the receive thread's waits
// end when the test has advanced past them (or the port is closed), so nothing
// sleeps.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "link/Delay.h"

namespace testsupport {

class ManualDelay : public comm::Delay {
public:
    bool wait(std::chrono::milliseconds duration, std::stop_token stop) override;

    void advance(std::chrono::milliseconds by);
    // Waits (real-time limit) until a thread is inside wait().
    bool waitUntilWaiting(std::chrono::milliseconds limit = std::chrono::seconds(5));
    bool waiting() const;
    // What the last wait asked for.
    std::chrono::milliseconds requested() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::chrono::milliseconds now_{0};
    std::chrono::milliseconds requested_{0};
    bool waiting_ = false;
};

}  // namespace testsupport
