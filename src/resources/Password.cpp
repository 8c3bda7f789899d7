// Password dialog (109): who is using the terminal, asked at start-up.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Password;
using ui::Sorted;

const res::Dialog kPassword{109, u"Passwort", {0, 0, 240, 120}, {
    label(u"Benutzer:", {6, 11, 70, 16}),
    combo(1037, {80, 8, 154, 22}, Sorted),
    label(u"Ihr Passwort bitte:", {6, 45, 112, 16}),
    edit(1017, {120, 42, 114, 20}, Password, 79),
    button(1, u"OK", {6, 84, 70, 26}, Default),
    button(3, u"\u00c4ndern...", {84, 84, 70, 26}),
    button(2, u"Abbrechen", {162, 84, 72, 26}),
}};

}  // namespace
