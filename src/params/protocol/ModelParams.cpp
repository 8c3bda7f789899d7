/*
 * Keeps one parameter block per logger model in a variant and exposes it both as a byte image and
 * as identity texts. The GW-8 layout is chosen only for Model::GW8. One SharedParams and four
 * ModelParams are created on first use.
 */
#include "params/protocol/ModelParams.h"

#include "platform/sys/LocalText.h"

namespace params {

SharedParams& sharedParams() {
    static SharedParams shared;
    return shared;
}

ModelParams::ModelParams(Model model, SharedParams& shared) : model_(model), shared_(&shared) {
    // The variant default-constructs its first alternative, LoggerParams, so only GW-8 needs an
    // emplace.
    if (model == Model::GW8) block_.emplace<Gw8Params>();
}

std::span<std::byte> ModelParams::bytes() {
    // A one-element span over the active struct covers the whole block: 19824 bytes, or 4204 for
    // GW-8.
    return std::visit([](auto& b) { return std::as_writable_bytes(std::span(&b, 1)); }, block_);
}

std::span<const std::byte> ModelParams::bytes() const {
    return std::visit([](const auto& b) { return std::as_bytes(std::span(&b, 1)); }, block_);
}

std::u16string ModelParams::ownerCode() const {
    return std::visit([](const auto& b) { return sys::readField(b.ownerCode); }, block_);
}

std::u16string ModelParams::stationNumber() const {
    return std::visit([](const auto& b) { return sys::readField(b.stationNumber); }, block_);
}

std::u16string ModelParams::stationName() const {
    return std::visit([](const auto& b) { return sys::readField(b.stationName); }, block_);
}

// Owner "AB" and number "12" give "AB/12". The result is a stored copy, so it must be formed again
// after those fields change.
void ModelParams::formStationIdText() { stationIdText = ownerCode() + u"/" + stationNumber(); }

void ModelParams::zero() {
    for (std::byte& b : bytes()) b = std::byte{0};
}

ModelParams& modelParams(Model model) {
    // RM-7 is reached through the break, as is any value outside the four cases.
    static ModelParams hv(Model::HV5x), gw8(Model::GW8), gw5(Model::GW5x), rm7(Model::RM7);
    switch (model) {
        case Model::HV5x: return hv;
        case Model::GW8: return gw8;
        case Model::GW5x: return gw5;
        case Model::RM7: break;
    }
    return rm7;
}

}  // namespace params
