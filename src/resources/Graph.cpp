// Graph (107): the curves of a raw data file. The drawing fills the upper part
// (0, 0)-(235, 237) and is painted by the dialog; over it only the title field
// (1030). Below: the scroll bar (1047) that moves the cursor, then "<--" (1048),
// "-->" (1049), the check box (1050) that keeps the channel drawn beside the one
// in focus, "Liste" (1051) and "Beenden" (2). Then the time range shown: "von"
// (1052) with "Zeigen" (1054), "bis" (1053) with "Alles" (1055), and
// "Bild speichern..." (1056).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

const res::Dialog kGraph{107, u"Graphik", {0, 0, 240, 348}, {
    text(1030, {}, {2, 1, 236, 15}),
    scrollBar(1047, {0, 240, 240, 14}),
    button(1048, u"<--", {2, 258, 30, 22}),
    button(1049, u"-->", {34, 258, 30, 22}),
    check(1050, u"anzeigen", {68, 260, 70, 18}),
    button(1051, u"Liste", {140, 258, 44, 22}),
    button(2, u"Beenden", {186, 258, 52, 22}),
    label(u"von", {2, 287, 22, 16}),
    edit(1052, {26, 284, 136, 20}),
    button(1054, u"Zeigen", {166, 284, 72, 20}),
    label(u"bis", {2, 309, 22, 16}),
    edit(1053, {26, 306, 136, 20}),
    button(1055, u"Alles", {166, 306, 72, 20}),
    button(1056, u"Bild speichern...", {130, 327, 108, 20}),
}};

}  // namespace
