// stavrix-cli settings show | settings set FIELD VALUE

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/TypedText.h"
#include "core/AppPaths.h"
#include "core/LoggerModel.h"
#include "core/Settings.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"

namespace {

using core::SettingsRecord;

std::string text(std::u16string_view local) { return sys::toUtf8(local); }

template <std::size_t N>
std::string field(const char16_t (&f)[N]) {
    return text(sys::readField(f));
}

// Line breaks of multi-line texts are shown as "\n" so each field stays on one line.
std::string oneLine(std::u16string_view local) {
    std::string out;
    for (std::size_t i = 0; i < local.size(); ++i) {
        if (local[i] == u'\r' && i + 1 < local.size() && local[i + 1] == u'\n') continue;
        if (local[i] == u'\r' || local[i] == u'\n')
            out += local[i] == u'\r' ? "\\r" : "\\n";
        else
            out += text(local.substr(i, 1));
    }
    return out;
}

// Passwords are not echoed to the terminal.
std::string masked(std::u16string_view secret) { return secret.empty() ? "" : "****"; }

std::string hexColour(std::uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%06X", c);
    return buffer;
}

void show(const core::SettingsRecord& r, std::ostream& out) {
    out << "deviceName: " << field(r.deviceName) << "\n";
    out << "portName: " << field(r.portName) << "\n";
    out << "modemInit: " << field(r.modemInit) << "\n";
    out << "appPassword: " << masked(sys::readField(r.appPassword)) << "\n";
    out << "queryKind: " << r.queryKind << "\n";
    out << "stationFlag: " << r.stationFlag << "\n";
    out << "lineColours:";
    for (std::uint32_t c : r.lineColours) out << " " << hexColour(c);
    out << "\n";
    out << "dialWait: " << r.dialWait << "\n";
    out << "logFilePath: " << field(r.logFilePath) << "\n";
    out << "dataFilePath: " << field(r.dataFilePath) << "\n";
    out << "dataFileEnabled: " << r.dataFileEnabled << "\n";
    out << "logFileEnabled: " << r.logFileEnabled << "\n";
    out << "queryState: " << r.queryState << "\n";
    out << "startInQuery: " << r.startInQuery << "\n";
    out << "loggerModel: " << r.loggerModel << "\n";
    out << "currentUser: " << r.currentUser << "\n";
    for (int i = 0; i < core::kUserCount; ++i) {
        const core::UserRecord& u = r.users[i];
        if (u.name[0] == 0 && u.firstName[0] == 0 && u.visum[0] == 0 && u.loggerUser[0] == 0) continue;
        out << "users[" << i << "]: name=" << field(u.name) << " firstName=" << field(u.firstName)
            << " visum=" << field(u.visum) << " loggerUser=" << field(u.loggerUser)
            << " loggerPassword=" << masked(sys::readField(u.loggerPassword)) << "\n";
    }
    out << "dataOwnerCode: " << field(r.dataOwnerCode) << "\n";
    out << "dataOwnerText: " << oneLine(sys::readField(r.dataOwnerText)) << "\n";
}

// One settable field: a text with its field capacity, or a number with its range.
struct Settable {
    const char* name;
    char16_t* textField = nullptr;
    std::size_t capacity = 0;
    std::size_t minLength = 0;
    std::uint32_t* number = nullptr;
    std::uint32_t low = 0, high = 0;
    const char* forbidden = "";  // characters refused in a text besides control characters
    bool multiLine = false;
};

std::optional<std::uint32_t> parseNumber(const std::string& v) {
    if (v.empty() || v.size() > 9) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return n;
}

// "\n" (typed or as an escape) becomes the record's line break "\r\n".
std::string withRecordLineBreaks(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
        if (v[i] == '\n') {
            out += "\r\n";
        } else if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Returns an empty string when the value was stored, else the message.
std::string assign(const Settable& f, const std::string& value) {
    std::string name = f.name;
    if (f.number) {
        auto n = parseNumber(value);
        if (!n || *n < f.low || *n > f.high)
            return "Der Wert für " + name + " muss eine ganze Zahl von " + std::to_string(f.low) + " bis " +
                   std::to_string(f.high) + " sein.";
        *f.number = *n;
        return {};
    }
    sys::LocalText local;
    std::string problem = cli::typedText(
        name, f.multiLine ? withRecordLineBreaks(value) : value,
        {.maxLength = f.capacity - 1, .minLength = f.minLength, .forbidden = f.forbidden, .lineBreaks = f.multiLine},
        local);
    if (problem.empty()) sys::writeField(f.textField, f.capacity, local);
    return problem;
}

std::vector<Settable> settables(core::SettingsRecord& r) {
    auto textField = [](const char* name, auto& f, std::size_t minLength = 0, const char* forbidden = "") {
        Settable s{name};
        s.textField = f;
        s.capacity = std::size(f);
        s.minLength = minLength;
        s.forbidden = forbidden;
        return s;
    };
    auto numberField = [](const char* name, std::uint32_t& n, std::uint32_t low, std::uint32_t high) {
        Settable s{name};
        s.number = &n;
        s.low = low;
        s.high = high;
        return s;
    };
    Settable ownerText = textField("dataOwnerText", r.dataOwnerText);
    ownerText.multiLine = true;
    return {
        textField("deviceName", r.deviceName),
        textField("portName", r.portName, 1),
        textField("modemInit", r.modemInit),
        numberField("queryKind", r.queryKind, 0, core::kQueryKindTexts.size() - 1),
        numberField("stationFlag", r.stationFlag, 0, 1),
        numberField("dialWait", r.dialWait, core::kDialWaitMin, core::kDialWaitMax),
        textField("logFilePath", r.logFilePath, 1),
        textField("dataFilePath", r.dataFilePath, 1),
        numberField("dataFileEnabled", r.dataFileEnabled, 0, 1),
        numberField("logFileEnabled", r.logFileEnabled, 0, 1),
        numberField("startInQuery", r.startInQuery, 0, 1),
        numberField("loggerModel", r.loggerModel, 0, core::kLoggerModelCount - 1),
        // The owner code becomes part of station identities and file names.
        textField("dataOwnerCode", r.dataOwnerCode, 0, "/\\ "),
        ownerText,
    };
}

const char* const kUsage =
    "  settings show                 Einstellungen anzeigen\n"
    "  settings set FELD WERT        ein Feld setzen und speichern (nicht, solange stavrix\n"
    "                                mit Fenstern auf dem Datenordner läuft)";

int run(cli::Context& ctx) {
    const auto& args = ctx.args;
    bool isShow = args.size() == 1 && args[0] == "show";
    bool isSet = args.size() == 3 && args[0] == "set";
    if (!isShow && !isSet) {
        std::cerr << "Aufruf:\n" << kUsage << "\n";
        return 2;
    }
    core::AppPaths paths = core::buildPaths(sys::rootFolder(ctx.root));
    core::createFolders(paths);
    core::SettingsRecord record{};
    core::loadSettings(paths, record);
    if (isShow) {
        show(record, std::cout);
        return 0;
    }

    std::vector<Settable> fields = settables(record);
    const Settable* target = nullptr;
    for (const Settable& f : fields)
        if (args[1] == f.name) target = &f;
    if (!target) {
        std::cerr << "Unbekanntes Feld: " << args[1] << "\nSetzbare Felder:";
        for (const Settable& f : fields) std::cerr << " " << f.name;
        std::cerr << "\n";
        return 2;
    }
    if (std::string message = assign(*target, args[2]); !message.empty()) {
        std::cerr << message << " Nichts wurde gespeichert.\n";
        return 2;
    }
    std::string error;
    if (!core::saveSettings(paths, record, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

const char* const kHelp =
    "Aufruf: stavrix-cli settings show\n"
    "        stavrix-cli settings set FELD WERT\n"
    "\n"
    "show gibt die Einstellungen aus, mit denen das Programm startet (eine Zeile je Feld).\n"
    "set setzt ein Feld und speichert die Einstellungen; ein falscher Wert wird mit dem\n"
    "Grund abgelehnt, ein unbekanntes Feld nennt die setzbaren. Solange stavrix mit\n"
    "Fenstern auf dem Wurzelordner l\u00e4uft, wird nichts gespeichert.\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  nicht gespeichert (stavrix l\u00e4uft, Datei nicht zu schreiben)\n"
    "  2  Aufruf, Feld oder Wert falsch\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli settings set dataOwnerCode BY001\n";

std::string changes(const std::vector<std::string>& args) {
    return args.size() == 3 && args[0] == "set" ? "die Einstellungen" : "";
}

cli::Registrar registrar({"settings", kUsage, run, kHelp, changes});

}  // namespace
