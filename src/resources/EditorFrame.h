#pragma once
// The controls every record editor template shares (see params/ui/RecordEditor.h):
// the title line at the top and, below the fields from `y` on, "<" ">" (for
// counted records), "Aktuell", "Vom Logger", "Zum Logger", "Beenden" and the
// progress line. "Aktuell" is a display (read-only): the session sets it. An editor template is its own fields plus these.

#include <vector>

#include "resources/Resources.h"

namespace res {

inline constexpr int kEditorFrameHeight = 82;  // what editorFrame adds below `y`

inline std::vector<ui::ControlTemplate> editorFrame(std::vector<ui::ControlTemplate> fields, int y, bool paging) {
    using namespace ui::tpl;
    std::vector<ui::ControlTemplate> all;
    all.push_back(edit(1017, {4, 4, 232, 20}, ui::ReadOnly));
    for (auto& f : fields) all.push_back(std::move(f));
    if (paging) {
        all.push_back(button(1070, u"<", {6, y, 36, 24}));
        all.push_back(button(1071, u">", {46, y, 36, 24}));
    }
    all.push_back(threeState(1055, u"Aktuell", {146, y + 2, 88, 20}, ui::ReadOnly));
    all.push_back(button(13, u"&Vom Logger", {4, y + 30, 76, 24}));
    all.push_back(button(14, u"&Zum Logger", {82, y + 30, 76, 24}));
    all.push_back(button(2, u"B&eenden", {160, y + 30, 76, 24}));
    all.push_back(text(1081, u"", {6, y + 60, 228, 16}));
    return all;
}

}  // namespace res
