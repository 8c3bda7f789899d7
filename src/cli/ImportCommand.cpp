// stavrix-cli import FILE [--yes]
//
// The station import of the menu's "Stations-Import...": each station of the
// list is asked on the terminal ("j" Ja, "n" Nein, "a" Abbrechen; the end of
// the input cancels) unless --yes takes them all; stations already in the
// directory are reported and skipped. Questions and messages go to stderr,
// the summary to stdout.

#include <iostream>
#include <string>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "core/AppPaths.h"
#include "datahandling/StationImport.h"
#include "platform/sys/Paths.h"
#include "resources/Resources.h"

namespace {

using namespace datahandling;

const char* const kUsage =
    "  import DATEI [--yes]          Stationsliste (Text mit Tabulatoren) ins Stationsverzeichnis\n"
    "                                übernehmen; jede Station wird gefragt (j/n/a), mit --yes alle\n"
    "                                Ende: 0 fertig, 1 Datei unlesbar oder keine Liste, 2 Aufruf falsch,\n"
    "                                3 Verzeichnis nicht zu schreiben, 4 abgebrochen";

ImportAnswer ask(const sys::LocalText& question) {
    for (;;) {
        std::cerr << cli::terminalText(question) << " [j/n/a] " << std::flush;
        std::string answer;
        if (!std::getline(std::cin, answer)) {
            std::cerr << "\n";
            return ImportAnswer::Cancel;
        }
        if (answer == "j" || answer == "J" || answer == "ja" || answer == "Ja") return ImportAnswer::Yes;
        if (answer == "n" || answer == "N" || answer == "nein" || answer == "Nein") return ImportAnswer::No;
        if (answer == "a" || answer == "A") return ImportAnswer::Cancel;
    }
}

int run(cli::Context& ctx) {
    std::string file;
    bool yes = false, ok = true;
    for (const std::string& a : ctx.args) {
        if (a == "--yes") yes = true;
        else if (file.empty() && !a.empty() && a[0] != '-') file = a;
        else ok = false;
    }
    if (!ok || file.empty()) {
        std::cerr << "Aufruf:\n" << kUsage << "\n";
        return 2;
    }
    const core::AppPaths paths = core::buildPaths(sys::rootFolder(ctx.root));
    core::createFolders(paths);
    ImportDialogue dialogue;
    dialogue.askStation = [&](const ImportLine& l) {
        if (!yes) return ask(importStationQuestion(l));
        if (!ctx.quiet) std::cerr << cli::terminalText(importStationQuestion(l)) << " j\n";
        return ImportAnswer::Yes;
    };
    dialogue.askType = [&](const ImportLine& l) { return yes ? ImportAnswer::Yes : ask(importTypeQuestion(l)); };
    dialogue.duplicate = [](const ImportLine& l) { std::cerr << cli::terminalText(importDuplicateText(l)) << "\n"; };

    const ImportResult r = importStationFile(paths, file, dialogue);
    switch (r.status) {
        case ImportStatus::Unreadable:
            std::cerr << cli::terminalText(res::string(40019)) << " " << r.error << "\n";
            return 1;
        case ImportStatus::NotAStationList: std::cerr << cli::terminalText(kNotAStationList) << "\n"; return 1;
        case ImportStatus::DirectoryFailed: std::cerr << r.error << "\n"; return 3;
        case ImportStatus::Cancelled: std::cerr << cli::terminalText(kImportCancelled) << "\n"; return 4;
        case ImportStatus::Done: break;
    }
    if (ctx.quiet) return 0;
    std::cout << cli::terminalText(kImportDone) << " " << r.imported << " Station(en) übernommen";
    if (r.duplicates) std::cout << ", " << r.duplicates << " schon vorhanden";
    std::cout << ".\n";
    return 0;
}

const char* const kHelp =
    "Aufruf: stavrix-cli import DATEI [--yes]\n"
    "\n"
    "\u00dcbernimmt eine Stationsliste vom PC (Text, eine Station je Zeile, Felder durch\n"
    "Tabulatoren getrennt: Datenherr, Nummer, -, Name, Loggertyp, Telefon, -, Benutzer,\n"
    "Passwort) ins Stationsverzeichnis. Zeilen enden mit CR, CR LF oder LF; g\u00fcltiges\n"
    "UTF-8 wird als UTF-8 gelesen, sonst als Windows-Zeichensatz. Jede Station wird\n"
    "gefragt (j Ja, n Nein, a Abbrechen; das Ende der Eingabe bricht ab), Stationen,\n"
    "die es schon gibt, werden genannt und \u00fcbersprungen. Eine Datei \u00fcber 4 MB wird\n"
    "nicht gelesen. Solange stavrix mit Fenstern auf dem Wurzelordner l\u00e4uft, wird\n"
    "nichts \u00fcbernommen.\n"
    "\n"
    "Optionen:\n"
    "  --yes   alle Stationen und Loggertypen ohne Frage \u00fcbernehmen\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Datei unlesbar (der Grund wird genannt), keine Stationsliste, stavrix l\u00e4uft\n"
    "  2  Aufruf falsch\n"
    "  3  Stationsverzeichnis nicht zu lesen oder zu schreiben\n"
    "  4  abgebrochen (was davor best\u00e4tigt wurde, bleibt)\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli import Stationen.txt --yes\n";

cli::Registrar registrar({"import", kUsage, run, kHelp,
                          [](const std::vector<std::string>&) { return std::string("das Stationsverzeichnis"); }});

}  // namespace
