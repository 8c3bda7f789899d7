// Menu bars of the main window: 450, and 451 without the Tessaro command.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

std::vector<ui::MenuItem> mainMenu(bool withTessaro) {
    std::vector<ui::MenuItem> stations{item(40023, u"&Stationen..."), item(40016, u"&Bearbeiten...")};
    if (withTessaro) stations.push_back(item(40032, u"Tessaro.."));
    stations.push_back(item(40040, u"Alle Modemstationen abfragen"));
    stations.push_back(separator());
    stations.push_back(item(40027, u"&Parametrieren..."));
    stations.push_back(item(40028, u"Initialisieren..."));
    stations.push_back(item(40029, u"Daten löschen..."));
    return {
        popup(u"&Datei", {item(40022, u"Stations-Import..."), item(40031, u"&Datenfile exportieren..."),
                          item(40020, u"&Einstellungen..."), item(40033, u"Benutzer..."),
                          item(40015, u"&Beenden")}),
        popup(u"&Stationen", std::move(stations)),
        popup(u"&Hilfe", {item(40034, u"&Anleitung\tF1"), item(40010, u"Über Solvadin")}),
    };
}

const res::Menu kMenu450{450, mainMenu(true)};
const res::Menu kMenu451{451, mainMenu(false)};

}  // namespace
