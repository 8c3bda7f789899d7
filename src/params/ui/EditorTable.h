#pragma once
// Which record editor "Bearbeiten" opens for a group of the workbench, per
// model. A group without an editor here is told so.

#include <cstdint>
#include <memory>

#include "params/ui/RecordEditor.h"

namespace params {

using EditorFactory = std::unique_ptr<RecordEditor> (*)(ModelParams& params, ParamSessionState& state,
                                                        ParamSession* session);

// The editor of workbench group `group` (ParamGroup code) for `model`; null if
// the model has none for it.
EditorFactory editorFor(std::uint32_t group, Model model);

}  // namespace params
