// Initialisation (153) "Initialisieren": the data owner and station a logger
// belongs to, and its clock from the handheld's.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;

const res::Dialog kLoggerInit{153, u"Initialisieren", {0, 0, 240, 156}, {
    label(u"Datenherr:", {6, 11, 118, 16}),
    edit(1020, {128, 8, 106, 20}, ui::Plain, 63),
    label(u"Stations-Nummer:", {6, 37, 118, 16}),
    edit(1021, {128, 34, 106, 20}, ui::Plain, 63),
    check(1035, u"Rechner hat Sommerzeit", {6, 62, 228, 20}),
    edit(1032, {6, 88, 228, 20}, ui::ReadOnly),
    button(1, u"OK", {36, 120, 76, 26}, Default),
    button(2, u"Abbrechen", {128, 120, 76, 26}),
}};

}  // namespace
