// stavrix-cli: the system's functions for scripts, without windows.
// Global options: --root DIR, --trace FILE; --help and --version. Messages go
// to stderr in German.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/Command.h"
#include "platform/serial/Trace.h"
#include "platform/sys/Version.h"
#ifdef STAVRIX_WITH_QT
#include "platform/qt/PictureFile.h"
#endif

namespace cli {
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace cli

namespace {

void printHelp(std::ostream& out) {
    out << "Aufruf: stavrix-cli [--root DIR] [--trace DATEI] BEFEHL [ARGUMENTE]\n"
           "       stavrix-cli --version | --help\n\nBefehle:\n";
    for (const auto& c : cli::registry()) out << c.usage << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write past it fail with EFBIG, which
    // every writer reports in its own words, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef STAVRIX_WITH_QT
    qtui::installPictureWriter();  // stavrix-cli plot
#endif
    cli::Context ctx;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--root" || a == "--trace") && i + 1 < argc) {
            (a == "--root" ? ctx.root : ctx.trace) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            printHelp(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << sys::versionLine("stavrix-cli") << "\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "Unbekannte Option: " << a << "\n";
            printHelp(std::cerr);
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        printHelp(std::cerr);
        return 2;
    }
    std::string name = argv[i++];
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Global options may also follow the command.
        if ((a == "--root" || a == "--trace") && i + 1 < argc) {
            (a == "--root" ? ctx.root : ctx.trace) = argv[++i];
            continue;
        }
        ctx.args.push_back(a);
    }
    if (!ctx.trace.empty() && !serial::startTrace(ctx.trace)) {
        std::cerr << "Kann die Protokolldatei nicht anlegen: " << ctx.trace << "\n";
        return 1;
    }
    for (auto& c : cli::registry())
        if (c.name == name) return c.run(ctx);
    std::cerr << "Unbekannter Befehl: " << name << "\n";
    printHelp(std::cerr);
    return 2;
}
