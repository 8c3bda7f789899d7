// stavrix-cli params decode|encode: the parameter line protocol of one logger
// model on the command line. Blocks are parameter-file byte images. "show" and
// "diff" are in ParamsView.cpp, "read" and "write" in LoggerCommands.cpp.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/LoggerCommands.h"
#include "cli/ParamsView.h"
#include "core/Charset.h"
#include "params/protocol/LineHost.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/ModelParams.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/LocalText.h"

namespace {

using namespace params;

constexpr const char* kUsage =
    "  params decode --model M [--into DATEI]     Antwortzeilen (stdin) in den Parameterblock\n"
    "  params encode --model M DATEI [--kind K --slot S]   Put-Zeilen des Parameterblocks\n"
    "      M: RM-7, GW-5x, HV-5x, GW-8";

struct Options {
    std::optional<Model> model;
    std::string into, file;
    std::optional<std::uint32_t> kind, slot;
};

int usageError(const std::string& message) {
    std::cerr << message << "\nAufruf:\n" << kUsage << "\n";
    return 2;
}

bool parseNumber(const std::string& text, std::uint32_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    out = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

// Reads the options after the sub-command; returns an error text or "".
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--model" && hasValue) {
            o.model = modelByName(args[++i]);
            if (!o.model) return "Unbekanntes Loggermodell: " + args[i] + " (RM-7, GW-5x, HV-5x, GW-8)";
        } else if (a == "--into" && hasValue) {
            o.into = args[++i];
        } else if ((a == "--kind" || a == "--slot") && hasValue) {
            std::uint32_t n = 0;
            if (!parseNumber(args[++i], n)) return "Keine gültige Zahl für " + a + ": " + args[i];
            (a == "--kind" ? o.kind : o.slot) = n;
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return "Unbekanntes Argument: " + a;
        }
    }
    if (!o.model) return "Das Loggermodell fehlt (--model RM-7, GW-5x, HV-5x oder GW-8).";
    return "";
}

// The block from a parameter file: at most the block's size, a short file
// leaves the rest zero.
bool loadBlock(const std::string& path, ModelParams& params, bool mustExist) {
    std::string bytes, why;
    auto block = params.bytes();
    switch (sys::readFilePrefix(path, block.size(), bytes, &why)) {
        case sys::ReadStatus::Ok: break;
        case sys::ReadStatus::Missing:
            if (!mustExist) return true;
            std::cerr << "Parameterdatei nicht gefunden: " << path << "\n";
            return false;
        case sys::ReadStatus::Unreadable:
            std::cerr << "Parameterdatei kann nicht gelesen werden: " << path << " (" << why << ")\n";
            return false;
    }
    std::memcpy(block.data(), bytes.data(), bytes.size());
    return true;
}

int decode(const Options& o) {
    ModelParams params(*o.model);
    if (!o.into.empty() && !loadBlock(o.into, params, false)) return 1;
    PlainLineHost host;
    std::string line;
    while (std::getline(std::cin, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        std::cout << interpretLine(params, core::loggerBytesToLocal(line), host) << "\n";
    }
    if (o.into.empty()) return 0;
    // The block is written over the start of the file; whatever a longer file
    // holds after it (the rest of a larger model's block) stays as it was.
    auto block = params.bytes();
    std::string image;
    if (sys::readWholeFile(o.into, image) == sys::ReadStatus::Unreadable) {
        std::cerr << "Parameterdatei kann nicht gelesen werden: " << o.into << "\n";
        return 1;
    }
    if (image.size() < block.size()) image.resize(block.size());
    std::memcpy(image.data(), block.data(), block.size());
    std::string error;
    if (!sys::writeFileAtomically(o.into, image, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

// The records a full write sends of a kind: the logger record and connection 1
// once, counted kinds as many as the block counts (at most the capacity).
std::uint32_t recordsToSend(const ModelParams& params, Kind kind) {
    const RecordSpec* spec = params.table().record(kind);
    if (!spec || kind == Kind::Connection) return spec ? 1 : 0;
    return recordsInUse(params.bytes(), *spec);
}

void printLine(const std::string& line) { std::cout << line << "\n"; }

int encode(const Options& o) {
    if (o.file.empty()) return usageError("Die Parameterdatei fehlt.");
    if (o.kind.has_value() != o.slot.has_value()) return usageError("--kind und --slot gehören zusammen.");
    ModelParams params(*o.model);
    if (!loadBlock(o.file, params, true)) return 1;
    if (o.kind) {
        auto line = formatPut(params, *o.kind, *o.slot, sys::systemClock(), false);
        if (!line) {
            std::cerr << "Für Art " << *o.kind << " und Satz " << *o.slot << " sendet " << params.table().name
                      << " keine Zeile.\n";
            return 1;
        }
        printLine(*line);
        return 0;
    }
    for (Kind kind : params.table().writeChain) {
        std::uint32_t n = recordsToSend(params, kind);
        for (std::uint32_t slot = 0; slot < n; ++slot)
            if (auto line = formatPut(params, static_cast<std::uint32_t>(kind), slot, sys::systemClock(), false))
                printLine(*line);
    }
    return 0;
}

int run(cli::Context& ctx) {
    if (ctx.args.empty()) return usageError("Es fehlt decode, encode, show, diff, read oder write.");
    if (ctx.args[0] == "show") return cli::paramsShow(ctx);
    if (ctx.args[0] == "diff") return cli::paramsDiff(ctx);
    if (ctx.args[0] == "read" || ctx.args[0] == "write") return cli::paramsTransfer(ctx, ctx.args[0] == "write");
    Options o;
    std::string error = parseOptions(ctx.args, o);
    if (!error.empty()) return usageError(error);
    const std::string& sub = ctx.args[0];
    if (sub == "decode") return decode(o);
    if (sub == "encode") return encode(o);
    return usageError("Unbekannter Unterbefehl: " + sub);
}

const char* const kHelp =
    "Aufruf: stavrix-cli params read --model M [--port PORT] [--station DATENHERR/NUMMER] --into DATEI\n"
    "        stavrix-cli params write --model M [--port PORT] [--station DATENHERR/NUMMER] DATEI [--yes]\n"
    "                    [--no-verify] [--include-unread] [--force] [--other-station]\n"
    "        stavrix-cli params show [--model M] DATEI [--raw | --json]\n"
    "        stavrix-cli params diff [--model M] DATEI_A DATEI_B [--json]\n"
    "        stavrix-cli params diff [--model M] DATEI [--port PORT | --station DATENHERR/NUMMER] [--json]\n"
    "        stavrix-cli params decode --model M [--into DATEI]\n"
    "        stavrix-cli params encode --model M DATEI [--kind K --slot S]\n"
    "\n"
    "read liest den ganzen Parametersatz des Loggers am Kabel (oder mit --station \u00fcber\n"
    "das Modem der Station) in eine Parameterdatei; jeder Satz wird zur Kontrolle ein\n"
    "zweites Mal gelesen. write sendet den Satz einer Datei an den Logger und liest ihn\n"
    "zur Kontrolle zur\u00fcck (fragt vorher, au\u00dfer mit --yes). show zeigt eine\n"
    "Parameterdatei, wie die Editoren sie zeigen; diff nennt die Felder, in denen sich\n"
    "zwei Dateien (oder eine Datei und der Logger) unterscheiden. decode liest\n"
    "Antwortzeilen des Loggers von der Standardeingabe in einen Parameterblock, encode\n"
    "gibt die Put-Zeilen eines Parameterblocks aus. Fortschritt und Meldungen gehen auf\n"
    "die Standardfehlerausgabe. \"stavrix-cli params show --help\" und\n"
    "\"stavrix-cli params diff --help\" erkl\u00e4ren show und diff genauer.\n"
    "\n"
    "Optionen:\n"
    "  --model M          Loggermodell: RM-7, GW-5x, HV-5x oder GW-8 (show und diff\n"
    "                     erkennen es sonst aus der Datei)\n"
    "  --port PORT        Schnittstelle nur f\u00fcr diesen Aufruf, sonst die der Einstellungen\n"
    "  --station DATENHERR/NUMMER\n"
    "                     Anmeldung und Telefonnummer aus dem Stationsverzeichnis\n"
    "  --into DATEI       read: Zieldatei; decode: Block, in den gelesen wird\n"
    "  --yes              write: ohne R\u00fcckfrage senden\n"
    "  --no-verify        write: nicht zur\u00fccklesen\n"
    "  --include-unread   write: auch senden, was das Modell nicht lesen kann (HV-5x:\n"
    "                     Grenzwerte und Alarmkan\u00e4le)\n"
    "  --force            write: auch eine Datei anderer Gr\u00f6\u00dfe oder eines anderen Modells\n"
    "  --other-station    write: auch an eine andere Station als die der Datei senden\n"
    "  --raw              show: die Felder mit ihren Namen im Programm\n"
    "  --json             show, diff: f\u00fcr Skripte als JSON\n"
    "  --kind K --slot S  encode: nur die Zeile dieses Satzes\n"
    "\n"
    "Ende:\n"
    "  0  fertig (diff: gleich)\n"
    "  1  Station oder Datei fehlt, Datei nicht zu lesen oder zu schreiben (diff: verschieden)\n"
    "  2  Aufruf falsch\n"
    "  nur read, write und diff mit dem Logger:\n"
    "  3  Schnittstelle nicht zu \u00f6ffnen\n"
    "  4  kein Modem\n"
    "  5  keine Verbindung\n"
    "  6  keine Antwort vom Logger (30 s Stille)\n"
    "  7  falsche Station\n"
    "  8  falsches Passwort\n"
    "  9  Verbindung abgebrochen\n"
    "  10 Datei nicht geschrieben\n"
    "  11 falscher Loggertyp\n"
    "  12 nicht best\u00e4tigt\n"
    "  13 \u00dcbertragung gest\u00f6rt\n"
    "  14 vom Logger abgelehnt\n"
    "  15 Pr\u00fcfung: der Logger h\u00e4lt andere Werte\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli params read --model GW-8 --port /dev/ttyUSB0 --into vorher.PG8\n";

const cli::Registrar registrar({"params",
                                std::string(kUsage) + "\n" + cli::kParamsViewUsage + cli::kParamsTransferUsage +
                                    cli::kLoggerExitHelp,
                                run, kHelp, {}, {{"show", cli::kParamsShowHelp}, {"diff", cli::kParamsDiffHelp}}});

}  // namespace
