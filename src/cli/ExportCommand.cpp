// stavrix-cli export RAW OUT: the export table of a raw data file, byte for byte
// what the program's export writes. A failed export leaves OUT as it was; a raw
// file cut off inside a block is exported as far as it goes, with a warning.

#include <iostream>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/RawFileEnd.h"
#include "platform/sys/LocalText.h"

namespace {

using cli::terminalText;

int run(cli::Context& ctx) {
    if (ctx.args.size() != 2) {
        std::cerr << "Aufruf: stavrix-cli export ROHDATEN AUSGABE\n";
        return 2;
    }
    const std::string& raw = ctx.args[0];
    const std::string& out = ctx.args[1];
    datahandling::ExportResult r = datahandling::exportRawData(raw, out);
    for (const auto& w : r.warnings) std::cerr << terminalText(w) << "\n";
    if (r.status != datahandling::ExportStatus::Ok) {
        std::cerr << datahandling::exportFailureText(r, raw, out) << "\n";
        return 1;
    }
    // What could be read is exported; the user learns that the rest is missing.
    if (datahandling::endsInsideBlock(raw)) std::cerr << terminalText(datahandling::kEndsInsideBlockText) << "\n";
    return 0;
}

const char* const kHelp =
    "Aufruf: stavrix-cli export ROHDATEN AUSGABE\n"
    "\n"
    "Schreibt die Exporttabelle (.svt) einer Rohdatendatei, Byte f\u00fcr Byte wie der Export\n"
    "des Programms. Ein misslungener Export l\u00e4sst AUSGABE, wie sie war; eine\n"
    "Rohdatendatei, die mitten in einem Block endet, wird so weit exportiert, wie sie\n"
    "reicht, mit einer Warnung.\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Rohdaten nicht zu lesen oder Tabelle nicht zu schreiben\n"
    "  2  Aufruf falsch\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli export SVData/0815-4711.rdt tabelle.svt\n";

cli::Registrar registrar({"export", "  export ROHDATEN AUSGABE   Exporttabelle (.svt) einer Rohdatendatei schreiben", run,
                          kHelp});

}  // namespace
