// stavrix-cli: the system's functions for scripts, without windows.
// Global options: --root DIR, --trace FILE, -q; --help and --version. Results
// go to stdout, messages and progress to stderr, in German.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Command.h"
#include "cli/RootGuard.h"
#include "platform/serial/Trace.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Version.h"
#ifdef STAVRIX_WITH_QT
#include "platform/qt/PictureFile.h"
#endif

namespace cli {
std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

namespace {
bool quietMode = false;
}

std::ostream& progress() {
    static std::ostream nowhere(nullptr);
    return quietMode ? nowhere : std::cerr;
}
void setQuiet(bool quiet) { quietMode = quiet; }
}  // namespace cli

namespace {

const char* const kGlobalHelp =
    "Aufruf: stavrix-cli [--root ORDNER] [--trace DATEI] [-q] BEFEHL [ARGUMENTE]\n"
    "       stavrix-cli help [BEFEHL] | BEFEHL --help\n"
    "       stavrix-cli --version | --help\n"
    "\n"
    "Globale Optionen (auch nach dem Befehl erlaubt):\n"
    "  --root ORDNER   Wurzelordner aller Daten (sonst $STAVRIX_ROOT, sonst $XDG_DATA_HOME/stavrix)\n"
    "  --trace DATEI   jedes Byte zum und vom Logger mit Zeit und Richtung in DATEI schreiben\n"
    "  -q              still: nur Fehler auf der Standardfehlerausgabe\n"
    "  --version       Version ausgeben\n"
    "  --help, -h      diese Hilfe\n"
    "\n"
    "Ergebnisse gehen auf die Standardausgabe, Fortschritt und Meldungen auf die\n"
    "Standardfehlerausgabe. Ende: 0 fertig, 2 Aufruf falsch, sonst ein Fehler\n"
    "(\"stavrix-cli help BEFEHL\" nennt die Werte jedes Befehls).\n"
    "\nBefehle:\n";

void printOverview(std::ostream& out) {
    out << kGlobalHelp;
    for (const auto& c : cli::registry()) out << c.usage << "\n";
}

const cli::Command* find(const std::string& name) {
    for (const auto& c : cli::registry())
        if (c.name == name) return &c;
    return nullptr;
}

void printHelp(const cli::Command& c, std::ostream& out) {
    out << (c.help.empty() ? c.usage : c.help);
    if (out.good() && !(c.help.empty() ? c.usage : c.help).ends_with('\n')) out << "\n";
}

int help(const std::string& name, const std::string& sub = {}) {
    if (name.empty() || name == "help") {
        printOverview(std::cout);
        return 0;
    }
    if (const cli::Command* c = find(name)) {
        for (const auto& [subName, text] : c->subHelp)
            if (subName == sub) {
                std::cout << text;
                return 0;
            }
        printHelp(*c, std::cout);
        return 0;
    }
    std::cerr << "Unbekannter Befehl: " << name << "\n";
    printOverview(std::cerr);
    return 2;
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
        } else if (a == "-q" || a == "--quiet") {
            ctx.quiet = true;
        } else if (a == "--help" || a == "-h") {
            printOverview(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << sys::versionLine("stavrix-cli") << "\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "Unbekannte Option: " << a << "\n";
            printOverview(std::cerr);
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        printOverview(std::cerr);
        return 2;
    }
    std::string name = argv[i++];
    bool wantsHelp = false;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Global options may also follow the command.
        if ((a == "--root" || a == "--trace") && i + 1 < argc) {
            (a == "--root" ? ctx.root : ctx.trace) = argv[++i];
            continue;
        }
        if (a == "-q" || a == "--quiet") {
            ctx.quiet = true;
            continue;
        }
        if (a == "--help" || a == "-h") wantsHelp = true;
        ctx.args.push_back(a);
    }
    if (name == "help") {
        if (ctx.args.size() > 2) {
            std::cerr << "Aufruf: stavrix-cli help [BEFEHL [UNTERBEFEHL]]\n";
            return 2;
        }
        return help(ctx.args.empty() ? std::string() : ctx.args[0], ctx.args.size() > 1 ? ctx.args[1] : std::string());
    }
    const cli::Command* command = find(name);
    if (!command) {
        std::cerr << "Unbekannter Befehl: " << name << "\n";
        printOverview(std::cerr);
        return 2;
    }
    if (wantsHelp) return help(name, ctx.args.empty() ? std::string() : ctx.args[0]);
    cli::setQuiet(ctx.quiet);
    if (!ctx.trace.empty() && !serial::startTrace(ctx.trace)) {
        std::cerr << "Kann die Protokolldatei nicht anlegen: " << ctx.trace << "\n";
        return 1;
    }
    // One guard for every writer of the settings and the station directory.
    std::unique_ptr<sys::SharedRootLock> lock;
    if (command->changes) {
        const std::string what = command->changes(ctx.args);
        if (!what.empty() && !(lock = cli::lockForChange(sys::rootFolder(ctx.root), what))) return 1;
    }
    return command->run(ctx);
}
