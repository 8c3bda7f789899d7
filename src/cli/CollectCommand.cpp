// stavrix-cli collect --all | --stations OWNER/NR,... [--ports P1,P2,...] [...]
//
// The overnight collection: new data from every modem station (or the ones
// named), several modems at once, calls that end busy or unanswered tried again
// later, a German summary, a JSON report for monitoring, a log of every run.
// Asks nothing and needs no terminal, so cron and systemd can run it.

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "cli/Command.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "platform/sys/Paths.h"
#include "query/Collection.h"

namespace {

const char* const kUsage =
    "  collect --all | --stations DATENHERR/NUMMER,... [--ports PORT,...] [--retries N]\n"
    "          [--retry-wait S] [--time-limit S] [--json DATEI] [--trace-dir ORDNER]\n"
    "                                Neue Daten aller (oder der genannten) Modemstationen holen,\n"
    "                                mehrere Modems zugleich, ohne Rückfragen (collect --help)";

const char* const kHelp =
    "Aufruf: stavrix-cli collect --all | --stations DATENHERR/NUMMER,... [OPTIONEN]\n"
    "\n"
    "Holt die Daten der Modemstationen des Stationsverzeichnisses, wie die\n"
    "Abfrageart der Einstellungen sagt (ohne Änderung: seit der letzten Abfrage),\n"
    "jede Station in derselben Sitzung wie \"query\": Anmeldung, Prüfung der\n"
    "Station, Rohdatendatei, Sammeldatei, datierte Kopie und Export nach den\n"
    "Merkmalen der Station, neue Abfragemarke im Stationsverzeichnis. Stationen\n"
    "ohne Telefonnummer (nur Kabel) werden übersprungen und genannt. Der Befehl\n"
    "fragt nie etwas und braucht kein Terminal.\n"
    "\n"
    "Optionen:\n"
    "  --all                   alle Modemstationen des Verzeichnisses\n"
    "  --stations LISTE        nur diese Stationen, z.B. 0815/4711,0815/4712\n"
    "  --ports LISTE           die Modems, z.B. /dev/ttyUSB0,/dev/ttyUSB1; jedes führt\n"
    "                          einen Anruf zugleich, die Stationen gehen an das nächste\n"
    "                          freie Modem (ohne Angabe: die Schnittstelle der\n"
    "                          Einstellungen)\n"
    "  --retries N             so oft wird ein Anruf wiederholt, der besetzt, ohne\n"
    "                          Träger, ohne Wählton oder unbeantwortet endet (ohne\n"
    "                          Angabe 3); die anderen Stationen gehen derweil weiter\n"
    "  --retry-wait S          Sekunden bis zur ersten Wiederholung (ohne Angabe 60),\n"
    "                          jede weitere wartet doppelt so lange\n"
    "  --time-limit S          höchstens so viele Sekunden je Anruf (ohne Angabe 600)\n"
    "  --login-wait MS         Wartezeit zwischen Verbindung und Anmeldung in\n"
    "                          Millisekunden (ohne Angabe 2000)\n"
    "  --hangup-pause MS       Pause zwischen zwei Anrufen an einem Modem in\n"
    "                          Millisekunden, damit es auflegen kann (ohne Angabe 1000)\n"
    "  --json DATEI            das Ergebnis je Station als JSON für die Überwachung:\n"
    "                          station, result (new-data, no-new-data, failed),\n"
    "                          reason, tries, bytes, records, first, last,\n"
    "                          clock_offset_s, seconds\n"
    "  --trace-dir ORDNER      ein Protokoll aller Bytes je Station\n"
    "                          (ORDNER/DATENHERR-NUMMER.trace)\n"
    "\n"
    "Eine Schnittstelle, die ein anderes Programm belegt, wird abgewartet. Am Ende\n"
    "steht eine Tabelle: Station, Ergebnis, Bytes, Werte, Zeitraum der neuen Daten,\n"
    "Uhr des Loggers gegenüber der des Rechners, Dauer. Jeder Lauf wird in\n"
    "$XDG_STATE_HOME/stavrix/collect.log (sonst ~/.local/state/stavrix/collect.log)\n"
    "protokolliert; das Protokoll bleibt unter 2 MB. SIGINT oder SIGTERM beenden die\n"
    "laufenden Anrufe und den Lauf; was fertig ist, bleibt. Der nächste Lauf holt\n"
    "den Rest.\n"
    "\n"
    "Ende:\n"
    "  0  alle Stationen abgefragt (neue oder keine neuen Daten)\n"
    "  1  Stationsverzeichnis fehlt oder eine genannte Station steht nicht darin\n"
    "  2  Aufruf falsch\n"
    "  3  mindestens eine Station konnte nicht abgefragt werden\n"
    "  4  die JSON-Datei konnte nicht geschrieben werden\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli collect --all --ports /dev/ttyUSB0,/dev/ttyUSB1 --json /tmp/abfrage.json\n";

enum Exit { kOk = 0, kNoStation = 1, kUsageError = 2, kSomeFailed = 3, kJsonFailed = 4 };

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

bool count(const std::string& text, unsigned most, unsigned& out) {
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = static_cast<unsigned>(std::stoul(text));
    return out <= most;
}

// Prints each station's news on stdout and keeps it in the log.
class Printer : public query::CollectObserver {
public:
    Printer(const query::CollectPlan& plan, query::CollectLog& log) : plan_(plan), log_(log) {}
    void stationChanged(std::size_t index, const sys::LocalText& state, const query::StationReport* done) override {
        if (state == u"wartet") return;  // the start of the list says nothing
        const auto& e = plan_.stations[index];
        std::string line = sys::toUtf8(sys::readField(e.owner)) + "/" + sys::toUtf8(sys::readField(e.number)) +
                           ": " + sys::toUtf8(state);
        if (done && done->result == query::CollectResult::NewData)
            line += " (" + std::to_string(done->bytes) + " Bytes, " + std::to_string(done->records) + " Werte)";
        std::cout << line << std::endl;
        log_.write(line);
    }
    void portHeld(const sys::LocalText& port, bool held) override {
        const std::string line = "Schnittstelle " + sys::toUtf8(port) +
                                 (held ? " ist von einem anderen Programm belegt, warte." : " ist wieder frei.");
        std::cout << line << std::endl;
        log_.write(line);
    }

private:
    const query::CollectPlan& plan_;
    query::CollectLog& log_;
};

int run(cli::Context& cctx) {
    bool all = false;
    std::string stations, ports, retries, retryWait, timeLimit, loginWait, hangUpPause, json, traceDir;
    for (std::size_t i = 0; i < cctx.args.size(); ++i) {
        const std::string& a = cctx.args[i];
        const bool more = i + 1 < cctx.args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return kOk;
        }
        if (a == "--all") all = true;
        else if (a == "--stations" && more) stations = cctx.args[++i];
        else if (a == "--ports" && more) ports = cctx.args[++i];
        else if (a == "--retries" && more) retries = cctx.args[++i];
        else if (a == "--retry-wait" && more) retryWait = cctx.args[++i];
        else if (a == "--time-limit" && more) timeLimit = cctx.args[++i];
        else if (a == "--login-wait" && more) loginWait = cctx.args[++i];
        else if (a == "--hangup-pause" && more) hangUpPause = cctx.args[++i];
        else if (a == "--json" && more) json = cctx.args[++i];
        else if (a == "--trace-dir" && more) traceDir = cctx.args[++i];
        else {
            std::cerr << "Unbekannte Option oder fehlender Wert: " << a << "\n" << kHelp;
            return kUsageError;
        }
    }
    query::CollectOptions options;
    unsigned n = 0;
    auto bad = [](const std::string& what) {
        std::cerr << what << "\nAufruf:\n" << kUsage << "\n";
        return kUsageError;
    };
    if (all == !stations.empty()) return bad("Entweder --all oder --stations angeben.");
    options.stations = splitList(stations);
    if (!stations.empty() && options.stations.empty()) return bad("--stations nennt keine Station.");
    for (const auto& s : options.stations) {
        const std::size_t slash = s.find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == s.size())
            return bad("Ungültige Station: " + s + " (DATENHERR/NUMMER)");
    }
    for (const auto& p : splitList(ports)) options.ports.push_back(sys::fromUtf8(p));
    if (!retries.empty()) {
        if (!count(retries, 100, n)) return bad("Ungültiger Wert für --retries: " + retries);
        options.retries = n;
    }
    if (!retryWait.empty()) {
        if (!count(retryWait, 86400, n)) return bad("Ungültiger Wert für --retry-wait: " + retryWait);
        options.retryWait = std::chrono::seconds(n);
    }
    if (!timeLimit.empty()) {
        if (!count(timeLimit, 86400, n) || n == 0) return bad("Ungültiger Wert für --time-limit: " + timeLimit);
        options.stationLimit = std::chrono::seconds(n);
    }
    if (!loginWait.empty()) {
        if (!count(loginWait, 60000, n) || n == 0) return bad("Ungültiger Wert für --login-wait: " + loginWait);
        options.connectWaitMs = static_cast<int>(n);
    }
    if (!hangUpPause.empty()) {
        if (!count(hangUpPause, 60000, n)) return bad("Ungültiger Wert für --hangup-pause: " + hangUpPause);
        options.hangUpPause = std::chrono::milliseconds(n);
    }
    options.traceDir = traceDir;

    core::AppContext ctx{core::buildPaths(sys::rootFolder(cctx.root))};
    core::createFolders(ctx.paths);
    core::loadSettings(ctx.paths, ctx.settings);
    if (ctx.settings.queryKind == 0 || ctx.settings.queryKind == 8) {
        std::cerr << "Die Abfrageart der Einstellungen ("
                  << (ctx.settings.queryKind == 0 ? "Nur Momentan" : "Zeitpunkt fragen")
                  << ") holt ohne Rückfrage keine Daten; bitte eine andere wählen.\n";
        return kUsageError;
    }
    std::string error;
    auto plan = query::planCollection(ctx.paths, options, &error);
    if (!plan) {
        std::cerr << error << "\n";
        return kNoStation;
    }

    query::CollectLog log;
    if (!log.error().empty()) std::cerr << log.error() << "\n";
    log.write("Sammelabfrage: " + std::to_string(plan->stations.size()) + " Modemstationen");
    std::string skipped;
    if (!plan->cableOnly.empty()) {
        std::string names;
        for (const auto& s : plan->cableOnly) names += (names.empty() ? "" : ", ") + sys::toUtf8(s);
        skipped = "Übersprungen (nur Kabel, keine Telefonnummer): " + names + "\n";
        std::cout << skipped << std::flush;
        log.write(skipped.substr(0, skipped.size() - 1));
    }

    // SIGINT and SIGTERM end the calls under way and the run; what is done stays.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);  // the run is over: the waiter ends
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Printer printer(*plan, log);
    query::Collection collection(ctx, options, *plan, &printer);
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        if (sig != SIGUSR1) collection.cancel();
    });
    const std::vector<query::StationReport> reports = collection.run();
    pthread_kill(waiter.native_handle(), SIGUSR1);
    waiter.join();

    const std::string table = query::summaryTable(reports) + skipped;
    std::cout << "\n" << table;
    for (std::size_t from = 0; from < table.size();) {
        const std::size_t nl = table.find('\n', from);
        log.write(table.substr(from, nl - from));
        from = nl == std::string::npos ? table.size() : nl + 1;
    }

    int code = kOk;
    for (const auto& r : reports)
        if (r.result == query::CollectResult::Failed) code = kSomeFailed;
    if (!json.empty()) {
        const std::string tmp = json + ".tmp";
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << query::reportsJson(reports);
        out.close();
        std::error_code ec;
        if (!out) ec = std::make_error_code(std::errc::io_error);
        else std::filesystem::rename(tmp, json, ec);
        if (ec) {
            std::filesystem::remove(tmp, ec);
            std::cerr << "Kann " << json << " nicht schreiben.\n";
            log.write("Kann " + json + " nicht schreiben.");
            return kJsonFailed;
        }
    }
    return code;
}

cli::Registrar registrar({"collect", kUsage, run});

}  // namespace
