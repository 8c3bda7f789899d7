// Station selection (106): the station list of the query; a tap on a line opens
// the station's data dialog.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::GroupStart;

const res::Dialog kStationSelect{106, u"Stationen", {0, 0, 240, 268}, {
    label(u"Sortiert nach:", {6, 9, 76, 16}),
    radio(1006, u"Nummer", {86, 6, 72, 20}, GroupStart),
    radio(1007, u"Name", {164, 6, 70, 20}),
    list(1016, {4, 32, 232, 196}),
    button(1, u"Beenden", {80, 236, 80, 26}),
}};

}  // namespace
