// The collection window (240): every modem station with its state, a progress
// bar drawn between list and button, and "Abbrechen" (which becomes
// "Schließen" once the collection is done).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

const res::Dialog kCollect{240, u"Alle Modemstationen abfragen", {0, 0, 240, 268}, {
    text(1032, u"", {4, 4, 232, 16}),
    list(1016, {4, 24, 232, 180}),
    text(1033, u"", {4, 208, 232, 16}),
    button(2, u"Abbrechen", {80, 238, 80, 26}),
}};

}  // namespace
