#pragma once
// The simulated logger's parameter set in parameter mode: it answers query
// lines ("Q...") with answer lines ("A..."), takes put lines ("P...") into its
// store and returns them, and answers the handheld's "ok" with "ok". One store
// per logger model; lines are logger bytes without their line end.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "params/protocol/ModelParams.h"
#include "platform/sys/Clock.h"

namespace sim {

struct ModelInfo;
struct Station;

class ParamStore {
public:
    explicit ParamStore(params::Model model, const sys::Clock& clock = sys::systemClock());

    params::Model model() const { return params_.model(); }
    // The logger's parameters (tests and the simulator fill them directly).
    params::ModelParams& params() { return params_; }
    const params::ModelParams& params() const { return params_; }

    // The set value (dip) of a channel slot.
    float setValue(std::uint32_t slot) const { return slot < setValues_.size() ? setValues_[slot] : 0.0f; }
    void setSetValue(std::uint32_t slot, float value) {
        if (slot < setValues_.size()) setValues_[slot] = value;
    }

    // The logger's clock: by default the host clock moved by what the last date
    // and time put set. A logger that keeps a clock of its own hands it over, so
    // that "QDaz"/"PDaz" read and set that one.
    sys::SystemTime loggerTime() const;
    void useLoggerClock(std::function<sys::SystemTime()> read, std::function<void(const sys::SystemTime&)> set);

    // Fills the store as a logger of this model at this station holds it: the
    // station's identity and name, the model's channels with their names,
    // measurands and ranges, and its hardware text.
    void describeLogger(const ModelInfo& model, const Station& station);

    // Called with the text of an initialisation ("PZak/R/") or data deletion
    // ("PZak/M/") put, after it has been taken.
    std::function<void(std::string_view line)> onInitOrDelete;

    // The logger's reply lines to one line of the handheld. Empty for a line
    // that is not part of the parameter exchange (the simulator handles it).
    std::vector<std::string> handleLine(std::string_view line);

    // When a put is stored: at once (false), or only once the program has
    // answered its return with "ok" (true); a put not confirmed is dropped.
    void setStoreOnOk(bool on) { storeOnOk_ = on; }
    // The line went or the logger was logged off: an unconfirmed put is dropped.
    void dropPending() { pendingPut_.clear(); }

private:
    std::vector<std::string> answerQuery(std::u16string_view line);
    std::vector<std::string> takePut(std::string_view bytes, std::u16string_view line, bool store = true);
    std::string pendingPut_;
    bool storeOnOk_ = false;

    params::SharedParams shared_;
    params::ModelParams params_;
    const sys::Clock& clock_;
    std::array<float, 16> setValues_{};
    std::int64_t clockOffsetSeconds_ = 0;
    std::function<sys::SystemTime()> readClock_;
    std::function<void(const sys::SystemTime&)> setClock_;
};

}  // namespace sim
