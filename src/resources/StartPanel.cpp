// Start panel (112): the modeless panel in the main window after start-up.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Center;
using ui::Hidden;

const res::Dialog kStartPanel{112, u"Stavrix", {0, 0, 240, 268}, {
    text(ui::kNoId, u"Solvadin / Stavrix", {10, 14, 220, 20}, Center),
    combo(1037, {50, 44, 140, 22}),
    button(40023, u"Stationen abfragen...", {30, 86, 180, 30}),
    button(40024, u"Parametrieren...", {30, 124, 180, 30}),
    button(40025, u"Tessaro", {30, 162, 180, 30}, Hidden),
    button(2, u"Beenden", {30, 220, 180, 30}),
}, /*menu*/ 0, /*inOwner*/ true};

}  // namespace
