// Data deletion (158) "Daten löschen": the logger of the station named deletes
// its stored measurement data.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;

const res::Dialog kDataDeletion{158, u"Daten l\u00F6schen", {0, 0, 240, 130}, {
    label(u"Datenherr:", {6, 11, 118, 16}),
    edit(1020, {128, 8, 106, 20}, ui::Plain, 63),
    label(u"Stations-Nummer:", {6, 37, 118, 16}),
    edit(1021, {128, 34, 106, 20}, ui::Plain, 63),
    edit(1032, {6, 62, 228, 20}, ui::ReadOnly),
    button(1, u"OK", {36, 94, 76, 26}, Default),
    button(2, u"Abbrechen", {128, 94, 76, 26}),
}};

}  // namespace
