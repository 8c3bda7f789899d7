#include "link/Delay.h"

#include <condition_variable>
#include <mutex>

namespace comm {
namespace {

class RealDelay : public Delay {
public:
    bool wait(std::chrono::milliseconds duration, std::stop_token stop) override {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait_for(lock, stop, duration, [] { return false; });
        return !stop.stop_requested();
    }
};

}  // namespace

std::shared_ptr<Delay> realDelay() { return std::make_shared<RealDelay>(); }

}  // namespace comm
