// Graph (107): the curves of a raw data file. The drawing fills the upper part
// (0, 0)-(235, 237) and is painted by the dialog; over it only the title field
// (1030). Below: the scroll bar (1047) that moves the cursor, then "<--" (1048),
// "-->" (1049), the check box (1050) that keeps the channel drawn beside the one
// in focus, "Liste" (1051) and "Beenden" (2). Then the time range shown: "von"
// (1052) and "bis" (1053) with "Zeigen" (1054), "Alles" (1055) and
// "Bild speichern..." (1056).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

const res::Dialog kGraph{107, u"Graphik", {0, 0, 240, 330}, {
    text(1030, {}, {2, 1, 236, 15}),
    scrollBar(1047, {0, 240, 240, 14}),
    button(1048, u"<--", {2, 258, 30, 22}),
    button(1049, u"-->", {34, 258, 30, 22}),
    check(1050, u"anzeigen", {68, 260, 70, 18}),
    button(1051, u"Liste", {140, 258, 44, 22}),
    button(2, u"Beenden", {186, 258, 52, 22}),
    label(u"von", {2, 286, 18, 16}),
    edit(1052, {20, 284, 80, 20}),
    label(u"bis", {104, 286, 16, 16}),
    edit(1053, {120, 284, 80, 20}),
    button(1054, u"Zeigen", {202, 283, 36, 22}),
    button(1055, u"Alles", {2, 307, 52, 20}),
    button(1056, u"Bild speichern...", {130, 307, 108, 20}),
}};

}  // namespace
