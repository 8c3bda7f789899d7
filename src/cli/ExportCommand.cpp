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

cli::Registrar registrar({"export", "  export ROHDATEN AUSGABE   Exporttabelle (.svt) einer Rohdatendatei schreiben", run});

}  // namespace
