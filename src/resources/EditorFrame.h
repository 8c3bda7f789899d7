#pragma once
// The controls every record editor template shares (see params/ui/RecordEditor.h):
// the title line at the top and, below the fields from `y` on, "<" ">" (for
// counted records), "Aktuell", "Vom Logger", "Zum Logger", "Beenden" and the
// progress line. "Aktuell" is a display (read-only): the session sets it. An editor template is its own fields plus these.

#include <vector>

#include "resources/Resources.h"

namespace res {

inline constexpr int kEditorFrameHeight = 72;  // what editorFrame adds below `y`

// `width`: the dialog's width (240 for most editors; a wider one stretches the
// title, the buttons and the progress line with it).
inline std::vector<ui::ControlTemplate> editorFrame(std::vector<ui::ControlTemplate> fields, int y, bool paging,
                                                    int width = 240) {
    using namespace ui::tpl;
    std::vector<ui::ControlTemplate> all;
    all.push_back(edit(1017, {4, 4, width - 8, 20}, ui::ReadOnly));
    for (auto& f : fields) all.push_back(std::move(f));
    if (paging) {
        all.push_back(button(1070, u"<", {6, y, 36, 24}));
        all.push_back(button(1071, u">", {46, y, 36, 24}));
    }
    all.push_back(threeState(1055, u"Aktuell", {width - 94, y + 2, 88, 20}, ui::ReadOnly));
    const int bw = (width - 12) / 3;  // a button's width
    all.push_back(button(13, u"&Vom Logger", {4, y + 28, bw, 24}));
    all.push_back(button(14, u"&Zum Logger", {6 + bw, y + 28, bw, 24}));
    all.push_back(button(2, u"B&eenden", {8 + 2 * bw, y + 28, width - 12 - 2 * bw, 24}));
    all.push_back(text(1081, u"", {6, y + 56, width - 12, 16}));
    return all;
}

}  // namespace res
