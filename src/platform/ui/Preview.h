#pragma once
// Previews: how to make a dialog with sample state for `stavrix --render ID`.
// A dialog class registers one beside its code, so the picture shows what its
// onInit fills in; a template without a preview renders bare.
//
//     const ui::Preview kPreview{112, [] {
//         static std::uint32_t model = 1;
//         return std::make_unique<StartPanel>(model);
//     }};

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Dialog.h"

namespace ui {

using PreviewFactory = std::function<std::unique_ptr<Dialog>()>;

struct Preview {
    Preview(int resourceId, PreviewFactory factory);
};

// The variant a preview shows where a dialog has several (`--render ID OUT
// --model GW-8`: the model's workbench or editor); empty: the preview's own.
void setPreviewOption(std::string option);
const std::string& previewOption();

// The registered preview, else a bare dialog of the template; nullptr if the
// resource id has no template.
std::unique_ptr<Dialog> makePreview(int resourceId);

}  // namespace ui
