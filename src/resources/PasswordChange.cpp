// Password change dialog (110), opened from the password dialog.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Password;

const res::Dialog kPasswordChange{110, u"Passwort \u00e4ndern", {0, 0, 240, 130}, {
    label(u"altes Passwort:", {6, 11, 160, 16}),
    edit(1017, {166, 8, 68, 20}, Password, 79),
    label(u"neues Passwort:", {6, 37, 160, 16}),
    edit(1018, {166, 34, 68, 20}, Password, 79),
    label(u"neues Passwort best\u00e4tigen:", {6, 63, 160, 16}),
    edit(1079, {166, 60, 68, 20}, Password, 79),
    button(1, u"OK", {6, 94, 110, 26}, Default),
    button(2, u"Abbrechen", {124, 94, 110, 26}),
}};

}  // namespace
