#include "cli/LoggerConsole.h"

#include <iostream>

#include "cli/TerminalText.h"
#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "platform/sys/Paths.h"

namespace cli {

using params::ParamOutcome;

const char* const kLoggerExitHelp =
    "      Ende: 0 fertig, 1 Station oder Datei fehlt, 2 Aufruf falsch, 3 Schnittstelle nicht zu\n"
    "      öffnen, 4 kein Modem, 5 keine Verbindung, 6 keine Antwort vom Logger (30 s Stille),\n"
    "      7 falsche Station, 8 falsches Passwort, 9 Verbindung abgebrochen, 10 Datei nicht\n"
    "      geschrieben, 11 falscher Loggertyp, 12 nicht bestätigt, 13 Übertragung gestört,\n"
    "      14 vom Logger abgelehnt, 15 Prüfung: Logger hält andere Werte";

int exitCodeOf(ParamOutcome outcome) {
    switch (outcome) {
        case ParamOutcome::Done: return kLoggerOk;
        case ParamOutcome::NoModem: return kLoggerNoModem;
        case ParamOutcome::NoConnection: return kLoggerNoConnection;
        case ParamOutcome::NoAnswer:
        case ParamOutcome::Silent: return kLoggerNoAnswer;
        case ParamOutcome::LoginCancelled:
        case ParamOutcome::Aborted: return kLoggerCancelled;
        case ParamOutcome::WrongType: return kLoggerWrongType;
        case ParamOutcome::WrongStation: return kLoggerWrongStation;
        case ParamOutcome::BadPassword: return kLoggerBadPassword;
        case ParamOutcome::Refused:
        case ParamOutcome::NotInService: return kLoggerRefused;
        case ParamOutcome::Disturbed: return kLoggerDisturbed;
        case ParamOutcome::VerifyFailed: return kLoggerDiffers;
        case ParamOutcome::None:
        case ParamOutcome::LineLost: break;
    }
    return kLoggerLineLost;
}

std::string parseLoggerOptions(const std::vector<std::string>& args, std::size_t from, LoggerOptions& o) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--yes") {
            o.yes = true;
        } else if (a == "--no-verify") {
            o.noVerify = true;
        } else if (a == "--include-unread") {
            o.includeUnread = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--other-station") {
            o.otherStation = true;
        } else if (a == "--model" && hasValue) {
            o.model = params::modelByName(args[++i]);
            if (!o.model) return "Unbekanntes Loggermodell: " + args[i] + " (RM-7, GW-5x, HV-5x, GW-8)";
        } else if (a == "--port" && hasValue) {
            o.port = args[++i];
        } else if (a == "--station" && hasValue) {
            o.station = args[++i];
            const std::size_t slash = o.station.find('/');
            if (slash == 0 || slash == std::string::npos || slash + 1 == o.station.size())
                return "--station braucht DATENHERR/NUMMER: " + o.station;
        } else if (a == "--owner" && hasValue) {
            o.owner = args[++i];
        } else if (a == "--number" && hasValue) {
            o.number = args[++i];
        } else if (a == "--summer-time" && hasValue) {
            o.summerTime = args[++i];
            if (o.summerTime != "auto" && o.summerTime != "yes" && o.summerTime != "no")
                return "--summer-time: auto, yes oder no";
        } else if (a == "--into" && hasValue && o.file.empty()) {
            o.file = args[++i];
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return "Unbekanntes Argument: " + a;
        }
    }
    if (!o.model) return "Das Loggermodell fehlt (--model RM-7, GW-5x, HV-5x oder GW-8).";
    return "";
}

bool confirmOnTerminal(const std::string& question) {
    std::cerr << question << " (j/n) " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja";
}

LoggerRun::LoggerRun(const Context& cctx, const LoggerOptions& o)
    : ctx{core::buildPaths(sys::rootFolder(cctx.root))} {
    core::createFolders(ctx.paths);
    core::loadSettings(ctx.paths, ctx.settings);
    if (!o.port.empty()) ctx.runPort = sys::fromUtf8(o.port);
    yes = o.yes;
    otherStation = o.otherStation;
    station_ = o.station;
    ctx.link = &link;
    loop.onMessage([this](const ui::MessageBox& box) {
        const auto answers = ui::answersOf(box.buttons);
        // "Sie sind mit der Station ... verbunden!": only --other-station goes on.
        if (box.caption == u"Logger parametrieren" && answers.size() > 1) {
            if (otherStation) return answers.front();
            sys::LocalText text;
            for (char16_t c : box.text)
                if (c != u'\n') text += c == u'\r' ? u' ' : c;
            std::cerr << terminalText(text) << "\n(--other-station sendet trotzdem)" << std::endl;
            return answers.back();
        }
        if (answers.size() > 1 && quietQuestions) return answers.front();
        sys::LocalText text = box.text;
        for (std::size_t at; (at = text.find(u"\r\n")) != sys::LocalText::npos;) text.erase(at, 1);
        std::cerr << terminalText(text) << std::endl;
        if (answers.size() == 1 || yes) return answers.front();
        return confirmOnTerminal("Weiter?") ? answers.front() : answers.back();
    });
    // The session's login goes with the station's user and password as they are.
    loop.onModal(152, [](ui::Dialog& d) { d.user().click(1); });
}

LoggerRun::~LoggerRun() { link.closePort(); }

bool LoggerRun::loadStation(int& exit) {
    ctx.currentStation = core::StationEntry{};
    if (station_.empty()) return true;  // the logger on the cable, the current user's login
    auto entries = datahandling::readStationDirectory(ctx.paths);
    const std::size_t slash = station_.find('/');
    std::optional<std::size_t> found;
    if (entries)
        found = datahandling::findStation(*entries, sys::fromUtf8(station_.substr(0, slash)),
                                          sys::fromUtf8(station_.substr(slash + 1)));
    if (!found) {
        std::cerr << "Station " << station_ << " steht nicht im Stationsverzeichnis.\n";
        exit = kLoggerNoFile;
        return false;
    }
    ctx.currentStation = (*entries)[*found];
    return true;
}

// ---- The console window ---------------------------------------------------------------

SessionConsole::SessionConsole()
    : Dialog(ui::DialogTemplate{0, u"stavrix-cli", {0, 0, 240, 120}, {
          ui::tpl::edit(comm::kLineDisplay, {0, 0, 240, 20}, ui::ReadOnly),
          ui::tpl::text(params::kCtlTitle, {}, {0, 20, 240, 20}),
          ui::tpl::text(params::kCtlProgress, {}, {0, 40, 240, 20}),
          ui::tpl::text(params::kCtlVersion, {}, {0, 60, 240, 20}),
      }}) {}

void SessionConsole::onUser(int code, const ui::Payload& payload) {
    if (session) session->notify(*this, code, payload);
}

void SessionConsole::onTimer(int id) {
    if (session) session->timer(*this, id);
}

void SessionConsole::statusShown(std::u16string_view text) { std::cerr << terminalText(text) << std::endl; }

}  // namespace cli
