// The collection window (240): every modem station with its state, a progress
// bar drawn between list and button, and "Abbrechen" (which becomes
// "Schließen" once the collection is done).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

// Wider than the handheld's screen: a station's line (result, bytes, values,
// time span) is read whole.
const res::Dialog kCollect{240, u"Alle Modemstationen abfragen", {0, 0, 400, 268}, {
    text(1032, u"", {4, 4, 392, 16}),
    list(1016, {4, 24, 392, 180}),
    text(1033, u"", {4, 208, 392, 16}),
    button(2, u"Abbrechen", {160, 238, 80, 26}),
}};

}  // namespace
