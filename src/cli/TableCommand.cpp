// stavrix-cli table RAW [--channel N] [--all]: the data table's lines, as UTF-8.

#include <iostream>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "datahandling/DataTable.h"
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
        } else if (raw.empty() && !a.empty() && a[0] != '-') {
            raw = a;
        } else {
            return usage();
        }
    }
    if (raw.empty()) return usage();

    datahandling::TableResult t = datahandling::readTable(raw, selection);
    for (const auto& m : t.messages) std::cerr << terminalText(m) << "\n";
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
    for (const auto& line : t.lines) std::cout << sys::toUtf8(line) << "\n";
    return 0;
}

cli::Registrar registrar({"table", "  table ROHDATEN [--channel N] [--all]   Datentabelle ausgeben", run});

}  // namespace
