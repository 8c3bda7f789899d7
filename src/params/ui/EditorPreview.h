#pragma once
// Pictures of the workbenches and record editors without a logger
// (`stavrix --render ID OUT.png --model GW-8`): a sample block of the model
// chosen with --model (RM-7 when none or an unknown one is named).

#include <memory>

#include "params/protocol/ModelParams.h"
#include "params/protocol/ParamSession.h"
#include "platform/ui/Preview.h"

namespace params {

// The model named by the preview option; `fallback` when none is named.
Model previewModel(Model fallback = Model::RM7);
// A block of that model filled with sample records (one per model, kept for the run).
ModelParams& previewParams(Model model);
ParamSessionState& previewState();

// Editor E over the sample block of the preview model, without a session.
template <class E>
std::unique_ptr<ui::Dialog> previewEditor(Model fallback = Model::RM7) {
    ParamSessionState& state = previewState();
    state.recordIndex = 0;
    return std::make_unique<E>(previewParams(previewModel(fallback)), state, nullptr);
}

}  // namespace params
