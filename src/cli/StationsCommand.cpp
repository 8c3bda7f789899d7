// stavrix-cli stations list

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/Command.h"
#include "core/AppPaths.h"
#include "datahandling/StationDirectory.h"
#include "platform/sys/Paths.h"
#include "resources/Resources.h"

namespace {

// A field of a tab-separated line: control characters (tabs, line breaks) would
// break the line apart and are shown as blanks.
std::string column(std::u16string_view local) {
    sys::LocalText clean(local);
    for (char16_t& c : clean)
        if (c < 0x20 || c == 0x7F) c = u' ';
    return sys::toUtf8(clean);
}

template <std::size_t N>
std::string column(const char16_t (&field)[N]) {
    return column(sys::readField(field));
}

const char* const kUsage = "  stations list                 Stationsverzeichnis ausgeben (eine Station je Zeile)";

int run(cli::Context& ctx) {
    if (ctx.args.size() != 1 || ctx.args[0] != "list") {
        std::cerr << "Aufruf:\n" << kUsage << "\n";
        return 2;
    }
    core::AppPaths paths = core::buildPaths(sys::rootFolder(ctx.root));
    auto entries = datahandling::readStationDirectory(paths);
    if (!entries) {
        std::cerr << sys::toUtf8(res::string(40019)) << "\n";
        return 1;
    }
    for (const core::StationEntry& e : *entries) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%04X", e.flags);
        std::cout << column(e.owner) << '\t' << column(e.number) << '\t' << column(e.name) << '\t'
                  << column(e.loggerType) << '\t' << flags << '\t' << column(e.phone) << '\n';
    }
    return 0;
}

cli::Registrar registrar({"stations", kUsage, run});

}  // namespace
