// Station editor (155): the station list with new, change and delete.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::GroupStart;

const res::Dialog kStationEditor{155, u"Stationen bearbeiten", {0, 0, 240, 268}, {
    label(u"Sortiert nach:", {6, 9, 76, 16}),
    radio(1006, u"Nummer", {86, 6, 72, 20}, GroupStart),
    radio(1007, u"Name", {164, 6, 70, 20}),
    list(1016, {4, 32, 232, 166}),
    button(1005, u"Neu...", {4, 204, 74, 26}),
    button(1003, u"Ändern...", {83, 204, 74, 26}),
    button(1004, u"Löschen", {162, 204, 74, 26}),
    button(1, u"Beenden", {80, 238, 80, 26}),
}};

}  // namespace
