// Calculation editor (231, an id of ours) "Berechnung": name, code and the 16
// point pairs of an RM-7 calculation as a small table in two halves.

#include <string>

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;
using Controls = std::vector<ui::ControlTemplate>;

Controls calculation() {
    Controls c = {
        label(u"Bezeichnung:", {6, 30, 80, 16}),
        edit(2101, {88, 28, 146, 20}),
        label(u"Code:", {6, 52, 80, 16}),
        edit(2102, {88, 50, 50, 20}, ui::Number, 10),
        label(u"Nr", {6, 74, 16, 16}),
        label(u"x", {24, 74, 46, 16}, ui::Center),
        label(u"y", {72, 74, 46, 16}, ui::Center),
        label(u"Nr", {122, 74, 16, 16}),
        label(u"x", {140, 74, 46, 16}, ui::Center),
        label(u"y", {188, 74, 46, 16}, ui::Center),
    };
    for (int k = 0; k < 16; ++k) {
        const int x = k < 8 ? 6 : 122;
        const int y = 92 + (k % 8) * 20;
        const std::string n = std::to_string(k + 1);
        c.push_back(label(std::u16string(n.begin(), n.end()), {x, y + 2, 16, 16}));
        c.push_back(edit(2110 + 2 * k, {x + 18, y, 46, 19}));
        c.push_back(edit(2111 + 2 * k, {x + 66, y, 46, 19}));
    }
    return c;
}

const res::Dialog kCalculation{231, u"Berechnung", {0, 0, 240, 254 + res::kEditorFrameHeight},
                               res::editorFrame(calculation(), 254, true)};

}  // namespace
