// Settings dialog (104) "Einstellungen". The curve colours are painted as
// swatches at x 30..80 beside the colour list, one per visible line (13 pixels
// apart from y 152), so the list shows exactly five lines from y 145.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Number;

const res::Dialog kSettings{104, u"Einstellungen", {0, 0, 240, 294}, {
    combo(1011, {4, 2, 232, 22}, ui::Editable),
    label(u"Abfrage:", {4, 29, 48, 16}),
    combo(1012, {52, 26, 184, 22}),
    label(u"ModemInit:", {4, 53, 66, 16}),
    edit(1017, {72, 50, 112, 20}, ui::Plain, 31),
    edit(1020, {188, 50, 48, 20}, Number, 5),
    check(1035, u"", {4, 76, 18, 18}),
    button(1019, u"Solvadin", {24, 74, 62, 22}),
    edit(1021, {90, 75, 146, 20}),
    check(1036, u"", {4, 100, 18, 18}),
    button(1088, u"LogFile", {24, 98, 62, 22}),
    edit(1022, {90, 99, 146, 20}),
    label(u"Farbzuordnung zu Ganlinien:", {4, 126, 232, 16}),
    list(1016, {86, 145, 132, 66}, ui::NoScrollBars),
    scrollBar(1028, {218, 145, 18, 66}),
    check(1117, u"Start direkt in der Abfrage", {4, 220, 232, 16}),
    label(u"Datenherr:", {4, 243, 62, 16}),
    edit(1131, {68, 240, 44, 20}, ui::Plain, 5),
    edit(1132, {116, 240, 120, 20}, ui::Plain, 127),
    button(1, u"OK", {4, 266, 72, 26}, Default),
    button(2, u"Abbrechen", {84, 266, 72, 26}),
    button(3, u"Standart", {164, 266, 72, 26}),
}};

}  // namespace
