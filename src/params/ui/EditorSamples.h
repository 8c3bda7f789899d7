#pragma once
// Sample channels, limits, alarms, event inputs and calculations added to the
// preview block of a model, for the pictures of the channel, limit, alarm,
// event-input, output, connection and calculation editors.

#include <memory>

#include "params/ui/EditorPreview.h"

namespace params {

// The preview block of the model with these samples (added once per run).
ModelParams& sampleParams(Model model);

// Editor E over the sample block of the preview model (`fallback` without
// --model), without a session; the record shown is `index`.
template <class E>
std::unique_ptr<ui::Dialog> sampleEditor(Model fallback, std::uint32_t index = 0) {
    ParamSessionState& state = previewState();
    state.recordIndex = index;
    return std::make_unique<E>(sampleParams(previewModel(fallback)), state, nullptr);
}

}  // namespace params
