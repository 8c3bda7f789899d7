#include "platform/ui/Preview.h"

#include <map>

#include "platform/ui/TemplateRegistry.h"

namespace ui {
namespace {

std::map<int, PreviewFactory>& factories() {
    static std::map<int, PreviewFactory> f;
    return f;
}

std::string& option() {
    static std::string o;
    return o;
}

}  // namespace

void setPreviewOption(std::string o) { option() = std::move(o); }
const std::string& previewOption() { return option(); }

Preview::Preview(int resourceId, PreviewFactory factory) { factories()[resourceId] = std::move(factory); }

std::unique_ptr<Dialog> makePreview(int resourceId) {
    auto it = factories().find(resourceId);
    if (it != factories().end()) return it->second();
    if (!res::dialog(resourceId)) return nullptr;
    return std::make_unique<Dialog>(resourceId);
}

}  // namespace ui
