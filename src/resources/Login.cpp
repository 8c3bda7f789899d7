// Login (152) "Anmelden": the user and password sent at a logger login.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Password;

const res::Dialog kLogin{152, u"Anmelden", {0, 0, 240, 104}, {
    label(u"Benutzer:", {6, 11, 70, 16}),
    edit(1017, {80, 8, 154, 20}, ui::Plain, 20),
    label(u"Passwort:", {6, 37, 70, 16}),
    edit(1018, {80, 34, 154, 20}, Password, 20),
    button(1, u"OK", {36, 68, 76, 26}, Default),
    button(2, u"Cancel", {128, 68, 76, 26}),
}};

}  // namespace
