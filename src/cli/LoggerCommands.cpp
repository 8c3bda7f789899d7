// stavrix-cli params read|write and logger init|delete: the parameter session,
// the initialisation and the data deletion without windows, against the
// logger on the cable, or for all but the initialisation through the modem of
// a station named with --station.
// Progress and messages go to stderr; the exit code tells how it ended.

#include <chrono>
#include <iostream>

#include "cli/LoggerCommands.h"
#include "cli/ClockCommand.h"
#include "cli/TerminalText.h"
#include "core/LoggerModel.h"
#include "params/ui/DataDeletionDialog.h"
#include "params/ui/LoggerInitDialog.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"

namespace cli {
namespace {

using namespace std::chrono_literals;
using params::Model;
using params::ParamOutcome;

const char* const kLoggerHelp =
    "  logger init --model M [--port P] --number NR [--owner CODE] [--summer-time auto|yes|no]\n"
    "                                Logger am Kabel für Datenherr und Station initialisieren, Uhr stellen\n"
    "  logger delete --model M [--port P] --owner CODE --number NR --yes\n"
    "                                Gespeicherte Daten des Loggers dieser Station löschen\n"
    "      --station DATENHERR/NUMMER nimmt Datenherr, Nummer und Anmeldung aus dem Stationsverzeichnis\n";

int usage(const std::string& message, const char* text) {
    std::cerr << message << "\nAufruf:\n" << text << kLoggerExitHelp << "\n";
    return kLoggerUsage;
}

std::uint32_t lineModeOf(Model m) { return m == Model::GW8 ? 1 : 0; }

}  // namespace

const char* const kParamsTransferUsage =
    "  params read --model M [--port P] [--station DATENHERR/NUMMER] --into DATEI\n"
    "                                Den ganzen Parametersatz des Loggers in eine Parameterdatei lesen\n"
    "                                (jeder Satz wird zur Kontrolle ein zweites Mal gelesen)\n"
    "  params write --model M [--port P] [--station DATENHERR/NUMMER] DATEI [--yes]\n"
    "               [--no-verify] [--include-unread] [--force] [--other-station]\n"
    "                                Den ganzen Parametersatz der Datei an den Logger senden und\n"
    "                                zurücklesen (--no-verify: nicht zurücklesen); --yes bestätigt das\n"
    "                                Senden, --other-station das Senden an eine andere Station als die\n"
    "                                der Datei, --force eine Datei anderer Größe oder eines anderen\n"
    "                                Modells; --include-unread sendet auch, was das Modell nicht lesen\n"
    "                                kann (HV-5x: Grenzwerte und Alarmkanäle)\n";

namespace {

// The model a parameter block's version text names ("VGW5 2.41": GW-5x), if
// it is one the program knows; empty otherwise (and for GW-8 blocks).
std::u16string modelOfBlock(const params::ModelParams& block) {
    if (block.model() == Model::GW8) return {};
    const std::u16string version = sys::readField(block.block().versionText);
    return std::u16string(core::stationTypeOfIdentity(u"-/-/-/" + version));
}

}  // namespace

int paramsTransfer(Context& cctx, bool write) {
    LoggerOptions o;
    if (std::string error = parseLoggerOptions(cctx.args, 1, o); !error.empty())
        return usage(error, kParamsTransferUsage);
    if (o.file.empty()) return usage("Die Parameterdatei fehlt.", kParamsTransferUsage);
    LoggerRun run(cctx, o);
    int exit = 0;
    if (!run.loadStation(exit)) return exit;

    params::SharedParams shared;
    params::ModelParams block(*o.model, shared);
    const std::filesystem::path file = sys::toFsPath(sys::fromUtf8(o.file));
    if (write) {
        const params::ParamFileRead r = params::readParamFile(file, block);
        if (!r.ok) {
            std::cerr << terminalText(r.error) << "\n";
            return kLoggerNoFile;
        }
        if (auto warning = params::paramFileSizeWarning(sys::fromUtf8(o.file), *o.model, r.size);
            !warning.empty() && !o.force) {
            std::cerr << terminalText(warning) << " (--force sendet trotzdem)\n";
            return kLoggerNoFile;
        }
        const std::u16string named = modelOfBlock(block);
        if (!named.empty() && named != params::widen(block.table().name) && !o.force) {
            std::cerr << o.file << " ist ein Parametersatz f\u00fcr " << sys::toUtf8(named) << ", nicht f\u00fcr "
                      << block.table().name << " (--force sendet trotzdem)\n";
            return kLoggerNoFile;
        }
        block.formStationIdText();
        if (!o.yes && !confirmOnTerminal("Parametersatz " + o.file + " (Station " + sys::toUtf8(block.stationIdText) +
                                         ") an den Logger senden?"))
            return kLoggerCancelled;
    } else {
        // Whatever station answers, its set is what the file is to hold; the
        // station named with --station is checked.
        run.yes = true;
        run.otherStation = true;
        if (o.station.empty()) run.quietQuestions = true;
        else block.stationIdText = sys::fromUtf8(o.station);
    }

    SessionConsole console;
    params::ParamSessionState state;
    params::ParamSession session(block, state, run.ctx, run.link, console);
    console.session = &session;
    run.loop.open(console);
    run.link.setMainWindow(console.window());
    if (!run.link.openPort(core::activePortName(run.ctx), lineModeOf(*o.model))) {
        run.loop.pump();
        return kLoggerPort;
    }
    state.transferScope = 3;
    state.verify = !(write && o.noVerify);
    state.includeUnread = o.includeUnread;
    (write ? state.writeRequest : state.readRequest) = 1;
    session.start(console);
    // Every step ends by a time-out of its own; the limit only guards.
    run.loop.runUntil([&] { return console.outcome != ParamOutcome::None; }, std::chrono::hours(2));
    session.logoff(console);
    run.loop.pump();
    run.link.closePort();
    if (console.outcome != ParamOutcome::Done) return exitCodeOf(console.outcome);
    if (!write) {
        std::u16string error;
        if (!params::writeParamFile(file, block, &error)) {
            std::cerr << terminalText(error) << "\n";
            return kLoggerNotWritten;
        }
    }
    std::cerr << "Fertig!" << std::endl;
    return kLoggerOk;
}

namespace {

// The data owner of the fields: the settings' one, or --owner where the
// settings name the maker's service owner, as the dialogs allow.
bool ownerAllowed(const core::AppContext& ctx, const std::string& owner) {
    const std::u16string mine = sys::readField(ctx.settings.dataOwnerCode);
    return owner.empty() || sys::fromUtf8(owner) == mine || mine.starts_with(u"VOREv");
}

int loggerCommand(Context& cctx) {
    if (cctx.args.empty()) return usage("Es fehlt init, delete oder clock.", kLoggerHelp);
    const std::string& sub = cctx.args[0];
    if (sub == "clock") return loggerClock(cctx);
    if (sub != "init" && sub != "delete") return usage("Unbekannter Unterbefehl: " + sub, kLoggerHelp);
    const bool init = sub == "init";
    LoggerOptions o;
    if (std::string error = parseLoggerOptions(cctx.args, 1, o); !error.empty()) return usage(error, kLoggerHelp);
    if (!o.file.empty()) return usage("Unbekanntes Argument: " + o.file, kLoggerHelp);
    LoggerRun run(cctx, o);
    int exit = 0;
    if (!run.loadStation(exit)) return exit;
    if (!o.station.empty()) {
        o.owner = sys::toUtf8(sys::readField(run.ctx.currentStation.owner));
        o.number = sys::toUtf8(sys::readField(run.ctx.currentStation.number));
    }
    if (o.number.empty()) return usage("Die Stations-Nummer fehlt (--number).", kLoggerHelp);
    if (o.owner.empty() && sys::readField(run.ctx.settings.dataOwnerCode).empty()) {
        std::cerr << "Kein Datenherr eingestellt: stavrix-cli settings set dataOwnerCode CODE"
                     " (oder Einstellungen, \"Datenherr:\")\n";
        return kLoggerUsage;
    }
    if (!init && o.owner.empty()) return usage("Der Datenherr fehlt (--owner).", kLoggerHelp);
    if (!init && !o.yes)
        return usage("logger delete braucht --yes: die gespeicherten Daten des Loggers gehen verloren.", kLoggerHelp);
    if (!ownerAllowed(run.ctx, o.owner)) {
        std::cerr << "Nur Logger des Datenherrn " << sys::toUtf8(sys::readField(run.ctx.settings.dataOwnerCode))
                  << " der Einstellungen können initialisiert oder gelöscht werden.\n";
        return kLoggerUsage;
    }

    params::ParamSessionState state;
    std::unique_ptr<params::LoggerTargetDialog> dlg;
    params::DataDeletionDialog* deletion = nullptr;
    if (init) {
        dlg = std::make_unique<params::LoggerInitDialog>(run.ctx, &run.link, *o.model, state);
    } else {
        auto d = std::make_unique<params::DataDeletionDialog>(run.ctx, &run.link, *o.model, state);
        deletion = d.get();
        // A station of the directory with a telephone number is called.
        if (!o.station.empty()) deletion->session().setCableOnly(false);
        dlg = std::move(d);
    }
    run.loop.open(*dlg);
    run.link.setMainWindow(dlg->window());
    run.loop.pump();
    if (!run.link.isOpen()) return kLoggerPort;
    if (!o.owner.empty()) dlg->setText(params::LoggerTargetDialog::kOwner, sys::fromUtf8(o.owner));
    dlg->setText(params::LoggerTargetDialog::kNumber, sys::fromUtf8(o.number));
    if (init && o.summerTime != "" && o.summerTime != "auto")
        dlg->setCheck(params::LoggerTargetDialog::kSummerTime, o.summerTime == "yes");
    dlg->user().click(1);
    auto* initDialog = init ? static_cast<params::LoggerInitDialog*>(dlg.get()) : nullptr;
    auto outcome = [&] { return deletion ? deletion->session().outcome() : initDialog->outcome(); };
    auto failed = [&] { return outcome() != ParamOutcome::None && outcome() != ParamOutcome::Done; };
    // Both wait for the logger until it has been silent for 30 s; the limit only guards.
    run.loop.runUntil([&] { return dlg->ended() || failed(); }, std::chrono::minutes(10));
    run.loop.pump();
    if (!dlg->ended()) {
        const ParamOutcome o2 = outcome();
        dlg->user().click(2);
        return o2 == ParamOutcome::None ? kLoggerNoAnswer : exitCodeOf(o2);
    }
    if (dlg->result() == 1) return kLoggerOk;
    return kLoggerWrongStation;  // the logger refused: another station
}

const Registrar registrar({"logger", std::string(kLoggerHelp) + kLoggerExitHelp + "\n" + kLoggerClockUsage,
                           loggerCommand});

}  // namespace
}  // namespace cli
