#pragma once
// A wait of the receive thread that closing the port cuts short, and that tests
// replace by a clock of their own so that nothing sleeps.

#include <chrono>
#include <memory>
#include <stop_token>

namespace comm {

class Delay {
public:
    virtual ~Delay() = default;
    // Waits `duration`; returns false at once when a stop is requested.
    virtual bool wait(std::chrono::milliseconds duration, std::stop_token stop) = 0;
};

// Waits on the real clock.
std::shared_ptr<Delay> realDelay();

}  // namespace comm
