#pragma once
// What the program keeps for one logger model: its parameter block and, beside
// it, the station the block belongs to. The set values and the data deletion
// text are shared by all models.

#include <cstddef>
#include <span>
#include <string>
#include <variant>

#include "params/protocol/LoggerParams.h"
#include "params/protocol/ParamModel.h"

namespace params {

// The dip value ("Abstich") of one measuring channel.
struct SetValue {
    f32 current = 0;  // last read from the logger
    f32 pending = 0;  // to be sent
};

struct SharedParams {
    SetValue setValue;
    std::u16string initTargetText;  // "%s/%s" of the data deletion dialog
};

// The program's shared values.
SharedParams& sharedParams();

class ModelParams {
public:
    explicit ModelParams(Model model, SharedParams& shared = sharedParams());

    Model model() const { return model_; }
    const ModelTable& table() const { return modelTable(model_); }

    // The block of RM-7, GW-5x and HV-5x; not for GW-8.
    LoggerParams& block() { return std::get<LoggerParams>(block_); }
    const LoggerParams& block() const { return std::get<LoggerParams>(block_); }
    // The GW-8 block.
    Gw8Params& gw8() { return std::get<Gw8Params>(block_); }
    const Gw8Params& gw8() const { return std::get<Gw8Params>(block_); }

    // The block's byte image (19824 or 4204 bytes): what parameter files hold.
    std::span<std::byte> bytes();
    std::span<const std::byte> bytes() const;

    SharedParams& shared() { return *shared_; }
    const SharedParams& shared() const { return *shared_; }

    // Identity fields, wherever the model's block keeps them.
    std::u16string ownerCode() const;
    std::u16string stationNumber() const;
    std::u16string stationName() const;

    // "%s/%s" of owner code and station number: the station the block holds.
    std::u16string stationIdText;
    void formStationIdText();

    // Every byte of the block set to zero.
    void zero();

private:
    Model model_;
    SharedParams* shared_;
    std::variant<LoggerParams, Gw8Params> block_;
};

// The program's one block per model.
ModelParams& modelParams(Model model);

}  // namespace params
