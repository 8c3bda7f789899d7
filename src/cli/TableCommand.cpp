// stavrix-cli table RAW [--channel N] [--all]: the data table's lines, as UTF-8.

#include <iostream>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "datahandling/DataTable.h"
#include "datahandling/RawFileEnd.h"
#include "datahandling/RawLineReader.h"
#include "datahandling/ViewerTexts.h"
#include "platform/sys/LocalText.h"

namespace {

using cli::terminalText;

int usage() {
    std::cerr << "Aufruf: stavrix-cli table ROHDATEN [--channel N] [--all]\n";
    return 2;
}

int run(cli::Context& ctx) {
    std::string raw;
    datahandling::ChannelSelection selection;
    bool channelGiven = false;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        if (a == "--all") {
            selection.shown.fill(true);
        } else if (a == "--channel" && i + 1 < ctx.args.size()) {
            const std::string& v = ctx.args[++i];
            int n = 0;
            try {
                std::size_t used = 0;
                n = std::stoi(v, &used);
                if (used != v.size()) n = 0;
            } catch (const std::exception&) {
                n = 0;
            }
            if (n < 1 || n > core::kChannelCount) {
                std::cerr << "Ungültiger Messkanal: " << v << " (1 bis 16)\n";
                return 2;
            }
            selection.currentChannel = n - 1;
            channelGiven = true;
        } else if (raw.empty() && !a.empty() && a[0] != '-') {
            raw = a;
        } else {
            return usage();
        }
    }
    if (raw.empty()) return usage();

    datahandling::TableResult t = datahandling::readTable(raw, selection);
    switch (t.status) {
        case datahandling::TableStatus::CannotOpen:
            std::cerr << terminalText(datahandling::kNoDataText) << " (" << raw << ": "
                      << datahandling::fileErrorText(t.error) << ")\n";
            return 1;
        case datahandling::TableStatus::NoSoh:
            std::cerr << terminalText(datahandling::kFileDefectText) << "\n";
            return 1;
        case datahandling::TableStatus::Ok:
            break;
    }
    if (channelGiven && !t.defined[static_cast<std::size_t>(selection.currentChannel)]) {
        // The table would show dates without a value.
        std::cerr << "Messkanal " << selection.currentChannel + 1 << " ist im Datenfile nicht definiert (definiert:";
        bool any = false;
        for (int i = 0; i < core::kChannelCount; ++i)
            if (t.defined[static_cast<std::size_t>(i)]) std::cerr << (any ? ", " : " ") << i + 1, any = true;
        std::cerr << (any ? ").\n" : " keiner).\n");
        return 2;
    }
    for (const auto& m : t.messages) std::cerr << terminalText(m) << "\n";
    for (std::size_t i = 0; i < t.lines.size(); ++i) std::cout << sys::toUtf8(t.lines[i]) << "\n";
    if (datahandling::endsInsideBlock(raw)) std::cerr << terminalText(datahandling::kEndsInsideBlockText) << "\n";
    return 0;
}

const char* const kHelp =
    "Aufruf: stavrix-cli table ROHDATEN [--channel N] [--all]\n"
    "\n"
    "Gibt die Datentabelle einer Rohdatendatei aus, wie die Tabellenansicht sie zeigt:\n"
    "Datum und Zeit, dann die Werte, durch Tabulatoren getrennt.\n"
    "\n"
    "Optionen:\n"
    "  --channel N   die Spalte des Messkanals N (1-16), sonst die des ersten\n"
    "  --all         alle Messkan\u00e4le\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Datei nicht zu lesen oder keine Rohdatendatei\n"
    "  2  Aufruf falsch oder Messkanal nicht in der Datei\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli table SVData/0815-4711.rdt --channel 1\n";

cli::Registrar registrar({"table", "  table ROHDATEN [--channel N] [--all]   Datentabelle ausgeben", run, kHelp});

}  // namespace
