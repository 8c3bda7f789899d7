// Station form (105) "Station Erfassen": one station of the edit buffer.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Password;
using ui::Sorted;

const res::Dialog kStationForm{105, u"Station Erfassen", {0, 0, 240, 268}, {
    label(u"DatenHerr", {4, 7, 72, 16}),
    edit(1010, {78, 4, 158, 20}, ui::Plain, 6),
    label(u"Stations.Nr", {4, 29, 72, 16}),
    edit(1011, {78, 26, 158, 20}, ui::Plain, 5),
    label(u"Name", {4, 51, 72, 16}),
    edit(1012, {78, 48, 158, 20}, ui::Plain, 20),
    label(u"Telefon", {4, 73, 72, 16}),
    edit(1013, {78, 70, 158, 20}, ui::Plain, 30),
    label(u"Benutzer", {4, 95, 72, 16}),
    edit(1014, {78, 92, 158, 20}, ui::Plain, 20),
    label(u"Passwort", {4, 117, 72, 16}),
    edit(1015, {78, 114, 158, 20}, Password, 20),
    label(u"Logger", {4, 139, 72, 16}),
    combo(1018, {78, 136, 100, 22}, Sorted),
    label(u"Daten bis:", {4, 162, 72, 16}),
    text(1019, {}, {78, 162, 158, 16}),
    check(1020, u"sammeln", {4, 182, 110, 18}),
    check(1021, u"exportieren", {120, 182, 116, 18}),
    check(1022, u"Kontrolldaten in Logger", {4, 201, 232, 18}),
    check(1023, u"Kontrolldaten in File", {4, 220, 232, 18}),
    button(1024, u"Kanal", {4, 242, 74, 24}),
    button(1, u"OK", {83, 242, 74, 24}, Default),
    button(2, u"Abbr.", {162, 242, 74, 24}),
}};

}  // namespace
