// stavrix-cli params show|diff: parameter sets as a person reads them. "show"
// prints a file's set record by record in the editors' words (or, with --raw,
// the block's fields by their code names; with --json for scripts); "diff"
// names every field two sets differ in, of two files or of a file and the
// logger's set.

#include "cli/ParamsView.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "cli/LoggerConsole.h"
#include "cli/TerminalText.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/ParamFields.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"

namespace cli {

const char* const kParamsViewUsage =
    "  params show [--model M] DATEI [--raw | --json]\n"
    "                                Den Parametersatz der Datei zeigen, wie die Editoren ihn zeigen\n"
    "  params diff [--model M] DATEI_A DATEI_B [--json]\n"
    "  params diff [--model M] DATEI [--port P | --station DATENHERR/NUMMER] [--json]\n"
    "                                Unterschiede zweier Parametersätze (oder der Datei und des Loggers);\n"
    "                                Ende: 0 gleich, 1 verschieden, 2 Aufruf oder Datei falsch,\n"
    "                                3 bis 11 wie params read\n";

const char* const kParamsShowHelp =
    "Aufruf: stavrix-cli params show [--model M] DATEI [--raw | --json]\n"
    "\n"
    "Zeigt den Parametersatz einer Parameterdatei (.PG5, .PH5, .PG8) Satz für Satz,\n"
    "wie die Editoren ihn zeigen: Satz und Feld mit ihren deutschen Namen, Auswahlen\n"
    "als Wort, Zahlen mit Einheit und den Kommastellen des Kanals. Gezeigt werden nur\n"
    "die Sätze in Gebrauch (nach den Anzahlen des Logger-Satzes).\n"
    "\n"
    "Optionen:\n"
    "  --model M   Loggermodell: RM-7, GW-5x, HV-5x oder GW-8. Ohne die Option wird\n"
    "              es aus Größe, Versionstext und Endung der Datei erkannt.\n"
    "  --raw       die Felder des Blocks mit ihren Namen im Programm und den Werten\n"
    "              wie in den Parameterzeilen (channel[4].decimals: 2)\n"
    "  --json      für Skripte: ein JSON-Objekt mit allen Feldern (key, record,\n"
    "              field, text, value)\n"
    "\n"
    "Ende: 0 gezeigt, 1 Datei fehlt, ist nicht lesbar oder kein Parametersatz des\n"
    "Modells, 2 Aufruf falsch.\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli params show SVData/ParaSet/default.PG5\n";

const char* const kParamsDiffHelp =
    "Aufruf: stavrix-cli params diff [--model M] DATEI_A DATEI_B [--json]\n"
    "        stavrix-cli params diff [--model M] DATEI [--port P | --station DATENHERR/NUMMER] [--json]\n"
    "\n"
    "Vergleicht zwei Parametersätze eines Loggermodells und nennt jedes Feld, in dem\n"
    "sie sich unterscheiden, in den Worten der Editoren:\n"
    "  Messkanal 4 Kommastellen: 2 → 0\n"
    "Links steht der Wert in DATEI_A, rechts der in DATEI_B (oder im Logger). Ein\n"
    "Satz, den nur einer der beiden in Gebrauch hat, steht als eine Zeile da\n"
    "(\"Messkanal 5: vorhanden → fehlt\").\n"
    "\n"
    "Mit --port oder --station tritt der Parametersatz des Loggers an die Stelle der\n"
    "zweiten Datei: er wird ganz gelesen (wie mit params read) und nicht gespeichert.\n"
    "\n"
    "Optionen:\n"
    "  --model M             Loggermodell: RM-7, GW-5x, HV-5x oder GW-8 (ohne die\n"
    "                        Option aus der ersten Datei erkannt)\n"
    "  --port P              der Logger am Kabel an dieser Schnittstelle\n"
    "  --station D/N         der Logger der Station aus dem Stationsverzeichnis (über\n"
    "                        ihr Modem, wenn sie eine Telefonnummer hat)\n"
    "  --json                für Skripte: ein JSON-Feld mit allen Unterschieden\n"
    "\n"
    "Ende: 0 gleich, 1 verschieden, 2 Aufruf falsch oder Datei nicht lesbar;\n"
    "beim Lesen des Loggers 3 Schnittstelle nicht zu öffnen, 4 kein Modem, 5 keine\n"
    "Verbindung, 6 keine Antwort vom Logger, 7 falsche Station, 8 falsches Passwort,\n"
    "9 Verbindung abgebrochen, 11 falscher Loggertyp.\n"
    "\n"
    "Beispiele:\n"
    "  stavrix-cli params diff vorher.PG5 nachher.PG5\n"
    "  stavrix-cli params diff neu.PG5 --port /dev/ttyUSB0\n";

namespace {

using params::Model;
using params::ModelParams;

constexpr int kDiffSame = 0, kDiffDifferent = 1, kDiffTrouble = 2;

struct ViewOptions {
    std::optional<Model> model;
    std::vector<std::string> files;
    std::string port, station;
    bool raw = false, json = false, help = false;
};

std::string parseViewOptions(const std::vector<std::string>& args, ViewOptions& o, bool show) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--model" && hasValue) {
            o.model = params::modelByName(args[++i]);
            if (!o.model) return "Unbekanntes Loggermodell: " + args[i] + " (RM-7, GW-5x, HV-5x, GW-8)";
        } else if (a == "--json") {
            o.json = true;
        } else if (show && a == "--raw") {
            o.raw = true;
        } else if (!show && a == "--port" && hasValue) {
            o.port = args[++i];
        } else if (!show && a == "--station" && hasValue) {
            o.station = args[++i];
            const std::size_t slash = o.station.find('/');
            if (slash == 0 || slash == std::string::npos || slash + 1 == o.station.size())
                return "--station braucht DATENHERR/NUMMER: " + o.station;
        } else if (!a.empty() && a[0] != '-') {
            o.files.push_back(a);
        } else {
            return "Unbekanntes Argument: " + a;
        }
    }
    return "";
}

int usage(const std::string& message, const char* help, int code) {
    std::cerr << message << "\n\n" << help;
    return code;
}

// The model a file was saved by: GW-8 by its size, the others by the version
// text the logger gave (kept in the block), else by the extension.
std::optional<Model> modelOfFile(const std::string& path, std::string& error) {
    std::string bytes, why;
    switch (sys::readFilePrefix(path, sizeof(params::LoggerParams), bytes, &why)) {
        case sys::ReadStatus::Ok: break;
        case sys::ReadStatus::Missing: error = "Parameterdatei nicht gefunden: " + path; return std::nullopt;
        case sys::ReadStatus::Unreadable:
            error = "Parameterdatei kann nicht gelesen werden: " + path + " (" + why + ")";
            return std::nullopt;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size == sizeof(params::Gw8Params)) return Model::GW8;
    if (bytes.size() >= offsetof(params::LoggerParams, versionText) + 8) {
        char16_t version[4];
        std::memcpy(version, bytes.data() + offsetof(params::LoggerParams, versionText), sizeof version);
        const std::u16string_view v(version, 4);
        if (v == u"VRM7") return Model::RM7;
        if (v == u"VGW5") return Model::GW5x;
        if (v == u"VHV5") return Model::HV5x;
    }
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".PH5") return Model::HV5x;
    if (ext == ".PG8") return Model::GW8;
    error = "Das Loggermodell von " + path +
            " ist nicht zu erkennen: bitte --model RM-7, GW-5x, HV-5x oder GW-8 angeben.";
    return std::nullopt;
}

// Loads a file's set; a file of another size is refused, its fields would be nonsense.
bool loadSet(const std::string& path, ModelParams& params, std::string& error) {
    std::string bytes, why;
    if (sys::readFilePrefix(path, 0, bytes, &why) == sys::ReadStatus::Unreadable) {
        error = "Parameterdatei kann nicht gelesen werden: " + path + " (" + why + ")";
        return false;
    }
    const params::ParamFileRead r = params::readParamFile(sys::toFsPath(sys::fromUtf8(path)), params);
    if (!r.ok) {
        error = terminalText(r.error);
        return false;
    }
    if (auto warning = params::paramFileSizeWarning(sys::fromUtf8(path), params.model(), r.size); !warning.empty()) {
        error = terminalText(warning);
        return false;
    }
    return true;
}

std::string json(std::u16string_view local) {
    std::string out = "\"";
    for (char c : sys::toUtf8(local)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string json(const std::string& ascii) { return json(sys::fromUtf8(ascii)); }

// The block's fields by their code names, as the wire writes them.
void showRaw(const ModelParams& params) {
    using namespace params;
    std::cout << "logger.ownerCode: " << sys::toUtf8(params.ownerCode()) << "\n";
    std::cout << "logger.stationNumber: " << sys::toUtf8(params.stationNumber()) << "\n";
    if (params.model() != Model::GW8)
        std::cout << "logger.versionText: " << sys::toUtf8(sys::readField(params.block().versionText)) << "\n";
    const ModelTable& model = params.table();
    for (const RecordSpec& spec : model.records) {
        const std::uint32_t n = recordsInUse(params.bytes(), spec);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            std::string record(spec.name);
            if (spec.slotSize != 0) record += "[" + std::to_string(slot + 1) + "]";
            const std::byte* bytes = slotBytes(params.bytes(), spec, slot);
            for (const FieldSpec& field : spec.fields) {
                if (field.useFor(model.id) == kAbsent || field.type == FieldType::Word) continue;
                std::u16string text =
                    field.type == FieldType::Text ? rawText(field, bytes) : fieldText(model, field, bytes);
                if (field.type == FieldType::PointPair) text[text.find(u'\t')] = u' ';
                std::cout << record << "." << field.name << ": " << sys::toUtf8(text) << "\n";
            }
        }
    }
}

// Record by record, each record once with all its fields (a channel's
// measuring parameters under the channel).
void showReadable(const ModelParams& params, const std::string& file) {
    const std::vector<params::ReadableField> fields = params::describe(params);
    std::vector<std::u16string> order;
    std::map<std::u16string, std::vector<const params::ReadableField*>> records;
    for (const params::ReadableField& f : fields) {
        auto& list = records[f.record];
        if (list.empty()) order.push_back(f.record);
        list.push_back(&f);
    }
    std::cout << "Parametersatz " << params.table().name << ": " << file << "\n";
    for (const std::u16string& record : order) {
        std::cout << "\n" << sys::toUtf8(record) << "\n";
        for (const params::ReadableField* f : records[record])
            std::cout << "  " << sys::toUtf8(f->field) << ": " << sys::toUtf8(f->text) << "\n";
    }
}

void showJson(const ModelParams& params, const std::string& file) {
    std::cout << "{\"model\": " << json(std::string(params.table().name)) << ", \"file\": " << json(file)
              << ", \"fields\": [";
    bool first = true;
    for (const params::ReadableField& f : params::describe(params)) {
        std::cout << (first ? "\n" : ",\n") << "  {\"key\": " << json(f.key) << ", \"record\": " << json(f.record)
                  << ", \"field\": " << json(f.field) << ", \"text\": " << json(f.text)
                  << ", \"value\": " << json(f.exact) << "}";
        first = false;
    }
    std::cout << "\n]}\n";
}

}  // namespace

int paramsShow(Context& ctx) {
    ViewOptions o;
    if (std::string error = parseViewOptions(ctx.args, o, true); !error.empty())
        return usage(error, kParamsShowHelp, 2);
    if (o.help) {
        std::cout << kParamsShowHelp;
        return 0;
    }
    if (o.files.size() != 1) return usage(o.files.empty() ? "Die Parameterdatei fehlt." : "Nur eine Parameterdatei.",
                                          kParamsShowHelp, 2);
    if (o.raw && o.json) return usage("--raw und --json schließen einander aus.", kParamsShowHelp, 2);
    const std::string& file = o.files[0];
    std::string error;
    if (!o.model) o.model = modelOfFile(file, error);
    params::SharedParams shared;
    if (!o.model) {
        std::cerr << error << "\n";
        return 1;
    }
    ModelParams params(*o.model, shared);
    if (!loadSet(file, params, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (o.raw) showRaw(params);
    else if (o.json) showJson(params, file);
    else showReadable(params, file);
    return 0;
}

int runParamSession(LoggerRun& run, Model model, params::ParamSession& session, ui::Dialog& window,
                    const params::ParamOutcome& outcome) {
    run.loop.open(window);
    run.link.setMainWindow(window.window());
    if (!run.link.openPort(core::activePortName(run.ctx), model == Model::GW8 ? 1 : 0)) {
        run.loop.pump();
        return kLoggerPort;
    }
    session.start(window);
    // Every step ends by a time-out of its own; the limit only guards.
    run.loop.runUntil([&] { return outcome != params::ParamOutcome::None; }, std::chrono::hours(2));
    session.logoff(window);
    run.loop.pump();
    run.link.closePort();
    return outcome == params::ParamOutcome::Done ? kLoggerOk : exitCodeOf(outcome);
}

namespace {

// The logger's whole set read over the file's: what the model never reads
// (connections 2 to 4 of a full read, HV-5x limits and alarms) stays the file's
// and so is not named as a difference.
int readLoggerSet(Context& cctx, const ViewOptions& v, ModelParams& block) {
    LoggerOptions o;
    o.model = v.model;
    o.port = v.port;
    o.station = v.station;
    LoggerRun run(cctx, o);
    int exit = 0;
    if (!run.loadStation(exit)) return exit == kLoggerNoFile ? kDiffTrouble : exit;
    run.yes = true;
    run.otherStation = true;  // only read: whatever station answers
    block.stationIdText.clear();
    if (o.station.empty()) run.quietQuestions = true;  // whatever logger is on the cable
    else block.stationIdText = sys::fromUtf8(o.station);
    SessionConsole console;
    params::ParamSessionState state;
    params::ParamSession session(block, state, run.ctx, run.link, console);
    console.session = &session;
    state.transferScope = 3;
    state.readRequest = 1;
    return runParamSession(run, *o.model, session, console, console.outcome);
}

}  // namespace

int paramsDiff(Context& ctx) {
    ViewOptions o;
    if (std::string error = parseViewOptions(ctx.args, o, false); !error.empty())
        return usage(error, kParamsDiffHelp, kDiffTrouble);
    if (o.help) {
        std::cout << kParamsDiffHelp;
        return 0;
    }
    const bool logger = !o.port.empty() || !o.station.empty();
    if (!o.port.empty() && !o.station.empty())
        return usage("--port und --station schließen einander aus.", kParamsDiffHelp, kDiffTrouble);
    if (o.files.size() != (logger ? 1u : 2u))
        return usage(logger ? "Mit dem Logger wird genau eine Parameterdatei verglichen."
                            : "Es braucht zwei Parameterdateien (oder eine und --port/--station für den Logger).",
                     kParamsDiffHelp, kDiffTrouble);
    std::string error;
    if (!o.model) o.model = modelOfFile(o.files[0], error);
    if (!o.model) {
        std::cerr << error << "\n";
        return kDiffTrouble;
    }
    params::SharedParams sa, sb;
    ModelParams a(*o.model, sa), b(*o.model, sb);
    if (!loadSet(o.files[0], a, error)) {
        std::cerr << error << "\n";
        return kDiffTrouble;
    }
    if (logger) {
        std::memcpy(b.bytes().data(), a.bytes().data(), a.bytes().size());
        if (const int exit = readLoggerSet(ctx, o, b); exit != kLoggerOk) return exit;
    } else if (!loadSet(o.files[1], b, error)) {
        std::cerr << error << "\n";
        return kDiffTrouble;
    }
    const std::vector<params::SetDifference> differences = params::compare(a, b);
    if (o.json) {
        std::cout << "[";
        bool first = true;
        for (const params::SetDifference& d : differences) {
            std::cout << (first ? "\n" : ",\n") << "  {\"key\": " << json(d.key) << ", \"record\": " << json(d.record)
                      << ", \"field\": " << json(d.field) << ", \"a\": " << json(d.textA)
                      << ", \"b\": " << json(d.textB) << "}";
            first = false;
        }
        std::cout << (differences.empty() ? "]\n" : "\n]\n");
    } else {
        for (const params::SetDifference& d : differences) std::cout << params::differenceLine(d) << "\n";
    }
    if (differences.empty()) std::cerr << "Keine Unterschiede.\n";
    else std::cerr << differences.size() << (differences.size() == 1 ? " Unterschied.\n" : " Unterschiede.\n");
    return differences.empty() ? kDiffSame : kDiffDifferent;
}

}  // namespace cli
