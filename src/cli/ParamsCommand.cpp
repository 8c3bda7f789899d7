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
    std::string bytes;
    auto block = params.bytes();
    switch (sys::readFilePrefix(path, block.size(), bytes)) {
        case sys::ReadStatus::Ok: break;
        case sys::ReadStatus::Missing:
            if (!mustExist) return true;
            std::cerr << "Parameterdatei nicht gefunden: " << path << "\n";
            return false;
        case sys::ReadStatus::Unreadable:
            std::cerr << "Parameterdatei kann nicht gelesen werden: " << path << "\n";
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

const cli::Registrar registrar({"params", std::string(kUsage) + "\n" + cli::kParamsViewUsage +
                                                 cli::kParamsTransferUsage + cli::kLoggerExitHelp,
                                 run});

}  // namespace
