// stavrix-cli import FILE [--yes]
//
// The station import of the menu's "Stations-Import...": each station of the
// list is asked on the terminal ("j" Ja, "n" Nein, "a" Abbrechen; the end of
// the input cancels) unless --yes takes them all; stations already in the
// directory are reported and skipped.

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
        std::cout << cli::terminalText(question) << " [j/n/a] " << std::flush;
        std::string answer;
        if (!std::getline(std::cin, answer)) {
            std::cout << "\n";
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
        std::cout << cli::terminalText(importStationQuestion(l)) << " j\n";
        return ImportAnswer::Yes;
    };
    dialogue.askType = [&](const ImportLine& l) { return yes ? ImportAnswer::Yes : ask(importTypeQuestion(l)); };
    dialogue.duplicate = [](const ImportLine& l) { std::cerr << cli::terminalText(importDuplicateText(l)) << "\n"; };

    const ImportResult r = importStationFile(paths, file, dialogue);
    switch (r.status) {
        case ImportStatus::Unreadable: std::cerr << cli::terminalText(res::string(40019)) << "\n"; return 1;
        case ImportStatus::NotAStationList: std::cerr << cli::terminalText(kNotAStationList) << "\n"; return 1;
        case ImportStatus::DirectoryFailed: std::cerr << r.error << "\n"; return 3;
        case ImportStatus::Cancelled: std::cerr << cli::terminalText(kImportCancelled) << "\n"; return 4;
        case ImportStatus::Done: break;
    }
    std::cout << cli::terminalText(kImportDone) << " " << r.imported << " Station(en) übernommen";
    if (r.duplicates) std::cout << ", " << r.duplicates << " schon vorhanden";
    std::cout << ".\n";
    return 0;
}

cli::Registrar registrar({"import", kUsage, run});

}  // namespace
