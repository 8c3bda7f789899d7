#include "platform/ui/Preview.h"

#include <map>

#include "platform/ui/TemplateRegistry.h"

namespace ui {
namespace {

std::map<int, PreviewFactory>& factories() {
    static std::map<int, PreviewFactory> f;
    return f;
}

}  // namespace

Preview::Preview(int resourceId, PreviewFactory factory) { factories()[resourceId] = std::move(factory); }

std::unique_ptr<Dialog> makePreview(int resourceId) {
    auto it = factories().find(resourceId);
    if (it != factories().end()) return it->second();
    if (!res::dialog(resourceId)) return nullptr;
    return std::make_unique<Dialog>(resourceId);
}

}  // namespace ui
