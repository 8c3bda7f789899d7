// Station data (108): the query of one station of the directory. Query kind
// (1039), start (1078), the answer list (116) and the line display (1032); the
// value panel of the periodic query (names 1040..1045, values 1033..1038) shares
// the list's place and starts hidden, as does its switch "List" (1081).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Hidden;
using ui::ReadOnly;

std::vector<ui::ControlTemplate> controls() {
    std::vector<ui::ControlTemplate> c{
        text(1030, {}, {4, 4, 232, 16}),
        label(u"Letzte Abfrage:", {4, 22, 86, 16}),
        text(1031, {}, {92, 22, 144, 16}),
        combo(1039, {4, 42, 104, 100}),
        button(1078, u"Abfrage", {112, 41, 60, 22}),
        button(1019, u"Graphik...", {176, 41, 60, 22}),
        list(116, {4, 68, 232, 146}),
    };
    for (int g = 0; g < 6; ++g) {
        int y = 70 + g * 24;
        c.push_back(text(1040 + g, {}, {4, y, 110, 18}, Hidden));
        c.push_back(text(1033 + g, {}, {118, y, 118, 18}, Hidden));
    }
    c.push_back(edit(1032, {4, 218, 232, 20}, ReadOnly));
    c.push_back(button(1081, u"List", {4, 242, 60, 22}, Hidden));
    c.push_back(button(101, u"Beenden", {80, 242, 80, 22}));
    return c;
}

const res::Dialog kStationData{108, u"Stationsdaten", {0, 0, 240, 268}, controls()};

}  // namespace
