// stavrix-cli logger clock [--set]: the logger's date and time beside the
// computer's and how far they are apart; with --set the logger's clock is set
// from the computer's (the date and time put of the "Datum + Zeit" editor, in
// standard time), without initialising the logger.

#include "cli/ClockCommand.h"

#include <iostream>
#include <optional>

#include "cli/ParamsView.h"
#include "cli/TerminalText.h"
#include "params/protocol/LoggerClock.h"
#include "params/protocol/ParamTime.h"
#include "platform/sys/LocalText.h"

namespace cli {

const char* const kLoggerClockUsage =
    "  logger clock [--model M] [--port P | --station DATENHERR/NUMMER] [--set] [--summer-time auto|yes|no]\n"
    "                                Uhr des Loggers mit der des Rechners vergleichen (Abweichung in s),\n"
    "                                mit --set stellen";

const char* const kLoggerClockHelp =
    "Aufruf: stavrix-cli logger clock [--model M] [--port P | --station DATENHERR/NUMMER]\n"
    "                                 [--set] [--summer-time auto|yes|no]\n"
    "\n"
    "Liest Datum und Uhrzeit des Loggers und zeigt sie neben denen des Rechners, mit\n"
    "der Abweichung in Sekunden (Logger minus Rechner). Der Logger geht nach\n"
    "Normalzeit: verglichen wird mit der Zeit des Rechners, wie sie zum Stellen\n"
    "gesendet würde (bei Sommerzeit um die Zeitzone zurückgestellt).\n"
    "Mit --set wird die Uhr des Loggers danach auf die des Rechners gestellt (wie\n"
    "\"Zum Logger\" im Editor \"Datum + Zeit\"), ohne den Logger zu initialisieren, und\n"
    "zur Kontrolle noch einmal gelesen.\n"
    "\n"
    "Optionen:\n"
    "  --model M             Loggermodell: RM-7, GW-5x, HV-5x oder GW-8 (ohne die\n"
    "                        Option das Modell der Einstellungen)\n"
    "  --port P              Schnittstelle des Loggers am Kabel (ohne die Option die\n"
    "                        der Einstellungen)\n"
    "  --station D/N         der Logger der Station aus dem Stationsverzeichnis\n"
    "  --set                 die Uhr des Loggers stellen\n"
    "  --summer-time W       auto (Voreinstellung: Sommerzeit, wenn sie gerade gilt),\n"
    "                        yes oder no: ob die Zeit des Rechners auf Normalzeit\n"
    "                        zurückgestellt wird\n"
    "\n"
    "Ende: 0 fertig, 1 Station fehlt, 2 Aufruf falsch, 3 Schnittstelle nicht zu öffnen,\n"
    "4 kein Modem, 5 keine Verbindung, 6 keine Antwort vom Logger, 7 falsche Station,\n"
    "8 falsches Passwort, 9 Verbindung abgebrochen oder Uhrzeit nicht lesbar,\n"
    "11 falscher Loggertyp.\n"
    "\n"
    "Beispiele:\n"
    "  stavrix-cli logger clock --model RM-7 --port /dev/ttyUSB0\n"
    "  stavrix-cli logger clock --model RM-7 --port /dev/ttyUSB0 --set\n";

namespace {

using params::Model;

// The window the clock's session runs in: the logger's date and time land in
// 1023 and 1100 as in the editor; 1035 is "Sommerzeit".
class ClockConsole : public ui::Dialog, public params::ParamSessionHost {
public:
    static constexpr int kSummerTime = 1035;

    explicit ClockConsole(const sys::Clock& clock)
        : Dialog(ui::DialogTemplate{0, u"stavrix-cli", {0, 0, 240, 140}, {
              ui::tpl::edit(comm::kLineDisplay, {0, 0, 240, 20}, ui::ReadOnly),
              ui::tpl::text(params::kCtlTitle, {}, {0, 20, 240, 20}),
              ui::tpl::text(params::kCtlProgress, {}, {0, 40, 240, 20}),
              ui::tpl::text(params::kCtlVersion, {}, {0, 60, 240, 20}),
              ui::tpl::text(params::kCtlLoggerDate, {}, {0, 80, 120, 20}),
              ui::tpl::text(params::kCtlLoggerTime, {}, {120, 80, 120, 20}),
              ui::tpl::check(kSummerTime, u"Sommerzeit", {0, 100, 240, 20}),
          }}),
          clock_(clock) {}

    void onUser(int code, const ui::Payload& payload) override {
        if (!session) return;
        session->notify(*this, code, payload);
        // The moment the logger's time arrived is the moment to compare with.
        if (code == comm::LINK_PARAM_LINE && payload.text.starts_with(u"ADaz/Z/")) {
            logger = params::parseLoggerClock(text(params::kCtlLoggerDate), text(params::kCtlLoggerTime));
            loggerText = text(params::kCtlLoggerDate) + u" " + text(params::kCtlLoggerTime);
            computer = params::loggerClockTime(clock_, checked(kSummerTime));
            local = clock_.localTime();
            if (logger) deviation = params::clockDeviation(*logger, clock_, checked(kSummerTime));
        }
    }
    void onTimer(int id) override {
        if (session) session->timer(*this, id);
    }
    bool askLogin(ui::Dialog&, core::StationEntry&) override { return true; }
    void statusShown(std::u16string_view text) override { std::cerr << terminalText(text) << std::endl; }
    void finished(params::ParamOutcome o) override { outcome = o; }

    params::ParamSession* session = nullptr;
    params::ParamOutcome outcome = params::ParamOutcome::None;
    std::optional<sys::SystemTime> logger;
    std::u16string loggerText;
    sys::SystemTime computer, local;
    std::int64_t deviation = 0;

private:
    const sys::Clock& clock_;
};

std::string dateTime(const sys::SystemTime& t) { return params::formatDate(t) + " " + params::formatTime(t); }

// One transfer of the logger's clock: read (write false) or set.
int transfer(Context& cctx, const LoggerOptions& o, bool summerTime, bool write, ClockConsole& console) {
    LoggerRun run(cctx, o);
    int exit = 0;
    if (!run.loadStation(exit)) return exit;
    run.yes = true;
    run.otherStation = true;  // reading and setting the clock: whatever station answers
    if (o.station.empty()) run.quietQuestions = true;  // whatever logger is on the cable
    params::SharedParams shared;
    params::ModelParams block(*o.model, shared);
    if (!o.station.empty()) block.stationIdText = sys::fromUtf8(o.station);
    params::ParamSessionState state;
    params::ParamSession session(block, state, run.ctx, run.link, console);
    console.session = &session;
    console.outcome = params::ParamOutcome::None;
    console.logger.reset();
    state.transferScope = 1;
    state.recordIndex = 0;
    (write ? state.writeRequest : state.readRequest) = static_cast<std::uint32_t>(params::Kind::DateTime);
    console.setCheck(ClockConsole::kSummerTime, summerTime);
    exit = runParamSession(run, *o.model, session, console, console.outcome);
    console.session = nullptr;
    return exit;
}

int readAndShow(Context& cctx, const LoggerOptions& o, bool summerTime, const sys::Clock& clock) {
    ClockConsole console(clock);
    if (const int exit = transfer(cctx, o, summerTime, false, console); exit != kLoggerOk) return exit;
    if (!console.logger) {
        std::cerr << "Datum und Uhrzeit des Loggers sind nicht lesbar: " << terminalText(console.loggerText) << "\n";
        return kLoggerLineLost;
    }
    std::cout << "Logger:     " << dateTime(*console.logger) << "\n";
    if (summerTime) {
        std::cout << "Rechner:    " << dateTime(console.local) << " (Sommerzeit)\n";
        std::cout << "            " << dateTime(console.computer) << " (Normalzeit)\n";
    } else {
        std::cout << "Rechner:    " << dateTime(console.computer) << "\n";
    }
    std::cout << "Abweichung: " << terminalText(params::deviationText(console.deviation)) << std::endl;
    if (console.deviation > params::kClockToleranceSeconds || console.deviation < -params::kClockToleranceSeconds)
        std::cerr << "Die Uhr des Loggers geht um mehr als eine Minute falsch"
                  << " (stavrix-cli logger clock --set stellt sie).\n";
    return kLoggerOk;
}

}  // namespace

int loggerClock(Context& cctx) {
    for (const std::string& a : cctx.args)
        if (a == "--help" || a == "-h") {
            std::cout << kLoggerClockHelp;
            return 0;
        }
    std::vector<std::string> args;
    bool set = false;
    for (const std::string& a : cctx.args) {
        if (a == "--set") set = true;
        else args.push_back(a);
    }
    // Without --model the model of the settings, as the workbench opens.
    bool hasModel = false;
    for (const std::string& a : args) hasModel = hasModel || a == "--model";
    if (!hasModel) {
        LoggerRun probe(cctx, LoggerOptions{});
        args.push_back("--model");
        args.push_back(std::string(params::modelTable(static_cast<Model>(probe.ctx.settings.loggerModel % 4)).name));
    }
    LoggerOptions o;
    if (std::string error = parseLoggerOptions(args, 1, o); !error.empty()) {
        std::cerr << error << "\n\n" << kLoggerClockHelp;
        return kLoggerUsage;
    }
    if (!o.file.empty()) {
        std::cerr << "Unbekanntes Argument: " << o.file << "\n\n" << kLoggerClockHelp;
        return kLoggerUsage;
    }
    const sys::Clock& clock = sys::systemClock();
    const bool summerTime = o.summerTime.empty() || o.summerTime == "auto"
                                ? clock.timeZone().state == sys::ZoneState::Daylight
                                : o.summerTime == "yes";
    if (const int exit = readAndShow(cctx, o, summerTime, clock); exit != kLoggerOk || !set) return exit;

    ClockConsole console(clock);
    if (const int exit = transfer(cctx, o, summerTime, true, console); exit != kLoggerOk) return exit;
    std::cout << "Uhr des Loggers gestellt.\n";
    return readAndShow(cctx, o, summerTime, clock);
}

}  // namespace cli
