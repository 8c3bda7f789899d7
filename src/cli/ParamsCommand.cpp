// stavrix-cli params decode|encode|show: the parameter line protocol of one
// logger model on the command line. Blocks are parameter-file byte images.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/LoggerCommands.h"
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
    "  params show --model M DATEI                Felder des Parameterblocks\n"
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

std::string displayValue(const ModelTable& model, const FieldSpec& field, const std::byte* slot) {
    std::u16string text = field.type == FieldType::Text ? rawText(field, slot) : fieldText(model, field, slot);
    if (field.type == FieldType::PointPair) text[text.find(u'\t')] = u' ';
    return sys::toUtf8(text);
}

int show(const Options& o) {
    if (o.file.empty()) return usageError("Die Parameterdatei fehlt.");
    ModelParams params(*o.model);
    if (!loadBlock(o.file, params, true)) return 1;
    // A file of another size is no parameter set of this model: its fields would be nonsense.
    std::error_code ec;
    const auto size = std::filesystem::file_size(o.file, ec);
    if (const auto warning = paramFileSizeWarning(sys::fromUtf8(o.file), *o.model, ec ? 0 : size); !warning.empty()) {
        std::cerr << sys::toUtf8(warning) << "\n";
        return 1;
    }
    std::cout << "logger.ownerCode: " << sys::toUtf8(params.ownerCode()) << "\n";
    std::cout << "logger.stationNumber: " << sys::toUtf8(params.stationNumber()) << "\n";
    if (params.model() != Model::GW8)
        std::cout << "logger.versionText: " << sys::toUtf8(sys::readField(params.block().versionText)) << "\n";
    const ModelTable& model = params.table();
    for (const RecordSpec& spec : model.records) {
        std::uint32_t n = recordsInUse(params.bytes(), spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            std::string record(spec.name);
            if (spec.slotSize != 0) record += "[" + std::to_string(slot + 1) + "]";
            const std::byte* bytes = slotBytes(params.bytes(), spec, slot);
            for (const FieldSpec& field : spec.fields) {
                if (field.useFor(model.id) == kAbsent || field.type == FieldType::Word) continue;
                std::cout << record << "." << field.name << ": " << displayValue(model, field, bytes) << "\n";
            }
        }
    }
    return 0;
}

int run(cli::Context& ctx) {
    if (ctx.args.empty()) return usageError("Es fehlt decode, encode, show, read oder write.");
    if (ctx.args[0] == "read" || ctx.args[0] == "write") return cli::paramsTransfer(ctx, ctx.args[0] == "write");
    Options o;
    std::string error = parseOptions(ctx.args, o);
    if (!error.empty()) return usageError(error);
    const std::string& sub = ctx.args[0];
    if (sub == "decode") return decode(o);
    if (sub == "encode") return encode(o);
    if (sub == "show") return show(o);
    return usageError("Unbekannter Unterbefehl: " + sub);
}

const char* const kHelp =
    "Aufruf: stavrix-cli params read --model M [--port PORT] [--station DATENHERR/NUMMER] --into DATEI\n"
    "        stavrix-cli params write --model M [--port PORT] [--station DATENHERR/NUMMER] DATEI [--yes]\n"
    "        stavrix-cli params show --model M DATEI\n"
    "        stavrix-cli params decode --model M [--into DATEI]\n"
    "        stavrix-cli params encode --model M DATEI [--kind K --slot S]\n"
    "\n"
    "read liest den ganzen Parametersatz des Loggers am Kabel (oder mit --station \u00fcber\n"
    "das Modem der Station) in eine Parameterdatei; write sendet den Satz einer Datei an\n"
    "den Logger und liest ihn zur Kontrolle zur\u00fcck (fragt vorher, au\u00dfer mit --yes).\n"
    "show gibt die Felder einer Parameterdatei aus, decode liest Antwortzeilen des\n"
    "Loggers von der Standardeingabe in einen Parameterblock, encode gibt die\n"
    "Put-Zeilen eines Parameterblocks aus. Fortschritt und Meldungen gehen auf die\n"
    "Standardfehlerausgabe.\n"
    "\n"
    "Optionen:\n"
    "  --model M          Loggermodell: RM-7, GW-5x, HV-5x oder GW-8 (Pflicht)\n"
    "  --port PORT        Schnittstelle nur f\u00fcr diesen Aufruf, sonst die der Einstellungen\n"
    "  --station DATENHERR/NUMMER\n"
    "                     Anmeldung und Telefonnummer aus dem Stationsverzeichnis\n"
    "  --into DATEI       read: Zieldatei; decode: Block, in den gelesen wird\n"
    "  --yes              write: ohne R\u00fcckfrage senden\n"
    "  --kind K --slot S  encode: nur die Zeile dieses Satzes\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Station oder Datei fehlt, Datei nicht zu lesen oder zu schreiben\n"
    "  2  Aufruf falsch\n"
    "  nur read und write:\n"
    "  3  Schnittstelle nicht zu \u00f6ffnen\n"
    "  4  kein Modem\n"
    "  5  keine Verbindung\n"
    "  6  keine Antwort vom Logger\n"
    "  7  falsche Station\n"
    "  8  falsches Passwort\n"
    "  9  Verbindung abgebrochen\n"
    "  10 Datei nicht geschrieben\n"
    "  11 falscher Loggertyp\n"
    "  12 nicht best\u00e4tigt\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli params read --model GW-8 --port /dev/ttyUSB0 --into vorher.PG8\n";

const cli::Registrar registrar({"params", std::string(kUsage) + "\n" + cli::kParamsTransferUsage + cli::kLoggerExitHelp,
                                run, kHelp});

}  // namespace
