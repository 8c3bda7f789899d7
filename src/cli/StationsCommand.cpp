// stavrix-cli stations list | add OWNER/NUMBER --name NAME [...] | remove OWNER/NUMBER
//
// "add" takes a station into the directory by the rules of the station form
// (owner, number and name, an identity of its own, default file names made
// safe); "remove" takes one out (its data files stay). The directory is
// replaced through a temporary file, and not at all while the program with
// windows runs on the root.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/TerminalText.h"
#include "cli/TypedText.h"
#include "core/AppPaths.h"
#include "core/LoggerModel.h"
#include "datahandling/StationDirectory.h"
#include "datahandling/StationRules.h"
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

const char* const kUsage =
    "  stations list                 Stationsverzeichnis ausgeben (eine Station je Zeile)\n"
    "  stations add DATENHERR/NUMMER --name NAME [--type TYP] [--phone NR] [--user U --password P]\n"
    "                                Station erfassen (TYP: RM-7 GW-5x GW-8 NQ-3 ZB-4 HV-5x, sonst RM-7)\n"
    "  stations remove DATENHERR/NUMMER\n"
    "                                Station aus dem Verzeichnis nehmen (ihre Dateien bleiben)\n"
    "                                add/remove: Ende 0 fertig, 1 nicht gespeichert, 2 Aufruf falsch";

enum Exit { kOk = 0, kNotDone = 1, kUsageError = 2 };

int usage() {
    std::cerr << "Aufruf:\n" << kUsage << "\n";
    return kUsageError;
}

// A typed text into a record field, cut of the blanks the station form drops too.
template <std::size_t N>
bool takeText(const char* name, std::string value, std::size_t limit, char16_t (&field)[N], bool trim = false) {
    if (trim) {
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
    }
    sys::LocalText local;
    const std::string problem = cli::typedText(name, value, {.maxLength = limit}, local);
    if (!problem.empty()) {
        std::cerr << problem << " Nichts wurde gespeichert.\n";
        return false;
    }
    sys::writeField(field, local);
    return true;
}

int list(const core::AppPaths& paths) {
    auto entries = datahandling::readStationDirectory(paths);
    if (!entries) {
        std::cerr << sys::toUtf8(res::string(40019)) << "\n";
        return kNotDone;
    }
    for (const core::StationEntry& e : *entries) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%04X", e.flags);
        std::cout << column(e.owner) << '\t' << column(e.number) << '\t' << column(e.name) << '\t'
                  << column(e.loggerType) << '\t' << flags << '\t' << column(e.phone) << '\n';
    }
    return kOk;
}

// OWNER/NUMBER into the entry, as the form takes them.
bool takeIdentity(const std::string& identity, core::StationEntry& e) {
    const std::size_t slash = identity.find('/');
    return takeText("DATENHERR", identity.substr(0, slash), core::kOwnerInputLimit, e.owner, true) &&
           takeText("NUMMER", identity.substr(slash + 1), core::kNumberInputLimit, e.number, true);
}

int write(const core::AppPaths& paths, const std::vector<core::StationEntry>& entries) {
    std::string error;
    if (datahandling::writeStationDirectory(paths, entries, &error)) return kOk;
    std::cerr << error << "\n";
    return kNotDone;
}

int add(const core::AppPaths& paths, const std::vector<std::string>& args) {
    core::StationEntry e{};
    sys::writeField(e.loggerType, u"RM-7");
    std::optional<std::string> name, user, password;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--name") {
            name = value;
        } else if (option == "--user") {
            user = value;
        } else if (option == "--password") {
            password = value;
        } else if (option == "--phone") {
            if (!takeText("--phone", value, core::kPhoneInputLimit, e.phone)) return kUsageError;
        } else if (option == "--type") {
            const sys::LocalText type = sys::fromUtf8(value);
            bool known = false;
            for (std::u16string_view t : core::kStationLoggerTypes) known |= t == type;
            if (!known) {
                std::cerr << "Unbekannter Loggertyp: " << value << " (RM-7, GW-5x, GW-8, NQ-3, ZB-4 oder HV-5x)\n";
                return kUsageError;
            }
            sys::writeField(e.loggerType, type);
        } else {
            return usage();
        }
    }
    if (!name || user.has_value() != password.has_value() || args[1].find('/') == std::string::npos) return usage();
    if (!takeIdentity(args[1], e) || !takeText("--name", *name, core::kNameInputLimit, e.name) ||
        (user && (!takeText("--user", *user, core::kLoggerUserInputLimit, e.loggerUser) ||
                  !takeText("--password", *password, core::kLoggerPasswordInputLimit, e.loggerPassword))))
        return kUsageError;
    // As the form does when its type is chosen.
    if (core::collectsByDefault(sys::readField(e.loggerType))) e.flags |= core::kStationCollect;

    auto entries = datahandling::readStationDirectory(paths, datahandling::DirectoryOpen::CreateIfMissing);
    if (!entries) {
        std::cerr << sys::toUtf8(res::string(40019)) << "\n";
        return kNotDone;
    }
    const bool taken =
        datahandling::findStation(*entries, sys::readField(e.owner), sys::readField(e.number)).has_value();
    const sys::LocalText problem = datahandling::stationProblem(e, datahandling::StationChange::New, taken);
    if (!problem.empty()) {
        std::cerr << cli::terminalText(problem) << " Nichts wurde gespeichert.\n";
        return kNotDone;
    }
    datahandling::defaultStationPaths(e);
    entries->push_back(e);
    return write(paths, *entries);
}

int remove(const core::AppPaths& paths, const std::string& identity) {
    const std::size_t slash = identity.find('/');
    if (slash == std::string::npos) return usage();
    auto entries = datahandling::readStationDirectory(paths);
    if (!entries) {
        std::cerr << sys::toUtf8(res::string(40019)) << "\n";
        return kNotDone;
    }
    const auto found = datahandling::findStation(*entries, sys::fromUtf8(identity.substr(0, slash)),
                                                 sys::fromUtf8(identity.substr(slash + 1)));
    if (!found) {
        std::cerr << "Station " << identity << " steht nicht im Stationsverzeichnis.\n";
        return kNotDone;
    }
    entries->erase(entries->begin() + static_cast<std::ptrdiff_t>(*found));
    return write(paths, *entries);
}

int run(cli::Context& ctx) {
    const auto& args = ctx.args;
    const std::string verb = args.empty() ? "" : args[0];
    const bool changes = (verb == "add" && args.size() >= 2) || (verb == "remove" && args.size() == 2);
    if (!(verb == "list" && args.size() == 1) && !changes) return usage();
    core::AppPaths paths = core::buildPaths(sys::rootFolder(ctx.root));
    if (verb == "list") return list(paths);
    core::createFolders(paths);
    return verb == "add" ? add(paths, args) : remove(paths, args[1]);
}

const char* const kHelp =
    "Aufruf: stavrix-cli stations list\n"
    "        stavrix-cli stations add DATENHERR/NUMMER --name NAME [--type TYP] [--phone NR]\n"
    "                                 [--user BENUTZER --password PASSWORT]\n"
    "        stavrix-cli stations remove DATENHERR/NUMMER\n"
    "\n"
    "list gibt das Stationsverzeichnis aus, eine Station je Zeile: Datenherr, Nummer,\n"
    "Name, Loggertyp, Merkmale (hex) und Telefon, durch Tabulatoren getrennt.\n"
    "add erfasst eine Station nach den Regeln des Stationsformulars, remove nimmt eine\n"
    "aus dem Verzeichnis (ihre Dateien bleiben). Solange stavrix mit Fenstern auf dem\n"
    "Wurzelordner l\u00e4uft, \u00e4ndern add und remove nichts.\n"
    "\n"
    "Optionen von add:\n"
    "  --name NAME          Name der Station (h\u00f6chstens 20 Zeichen), Pflicht\n"
    "  --type TYP           Loggertyp: RM-7 GW-5x GW-8 NQ-3 ZB-4 HV-5x (sonst RM-7)\n"
    "  --phone NR           Telefonnummer f\u00fcr die Abfrage per Modem\n"
    "  --user BENUTZER      Benutzer der Anmeldung am Logger (nur mit --password)\n"
    "  --password PASSWORT  Passwort der Anmeldung am Logger (nur mit --user)\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  nicht gespeichert (Station schon da oder fehlt, stavrix l\u00e4uft, Verzeichnis\n"
    "     nicht zu lesen oder zu schreiben)\n"
    "  2  Aufruf falsch\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli stations add BY001/0042 --name M\u00fchlbach --type GW-8\n";

std::string changes(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "add" || args[0] == "remove") ? "das Stationsverzeichnis" : "";
}

cli::Registrar registrar({"stations", kUsage, run, kHelp, changes});

}  // namespace
