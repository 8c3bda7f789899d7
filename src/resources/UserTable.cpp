// User table (134): one user of the terminal per page, ten pages.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Password;
using ui::ReadOnly;

const res::Dialog kUserTable{134, u"Benutzer", {0, 0, 240, 236}, {
    edit(1022, {6, 6, 228, 20}, ReadOnly),
    label(u"Name:", {6, 35, 72, 16}),
    edit(1017, {80, 32, 154, 20}, ui::Plain, 24),
    label(u"Vorname:", {6, 61, 72, 16}),
    edit(1020, {80, 58, 154, 20}, ui::Plain, 24),
    label(u"Visum:", {6, 87, 72, 16}),
    edit(1021, {80, 84, 60, 20}, ui::Plain, 4),
    group(u"Logger-Anmeldung", {4, 110, 232, 78}),
    label(u"Benutzer:", {12, 135, 76, 16}),
    edit(1023, {90, 132, 138, 20}, ui::Plain, 21),
    label(u"Passwort:", {12, 161, 76, 16}),
    edit(1024, {90, 158, 138, 20}, Password, 21),
    button(1078, u"<", {6, 200, 34, 26}),
    button(1019, u">", {44, 200, 34, 26}),
    button(1, u"Speichern >", {82, 200, 80, 26}, Default),
    button(2, u"Abbrechen", {166, 200, 68, 26}),
}};

}  // namespace
