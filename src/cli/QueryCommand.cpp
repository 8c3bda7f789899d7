// stavrix-cli query --station OWNER/NUMBER [--port P] [--kind N] [--from TIME]
// stavrix-cli query --station OWNER/NUMBER --request info|stat|periodic [--interval S] [--duration S]
//
// The station data dialog's session without windows: by cable or by the
// station's modem, login, identification, the momentary values into the
// station's ".svm" file, the data download of the settings' query kind (or of
// --kind for this run; kind 8 from the time of --from, as the start-time dialog
// takes it) with its raw data file, collective file, dated copy and
// export, logoff; the new download mark goes into the station directory. Each
// status text is printed as it appears, the byte count of a download as it
// grows, each message on stderr; the exit code tells how it ended.
//
// With --request a GW-8 request instead: information, statistics or the
// periodic stream (every --interval seconds, 5 if not given; it stops after
// --duration seconds with a logoff), into its file, each answer line printed.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "link/CommLink.h"
#include "platform/headless/Loop.h"
#include "platform/sys/Paths.h"
#include "query/Gw8Queries.h"
#include "query/MinuteMark.h"
#include "query/QuerySession.h"
#include "query/StartTimeDialog.h"

namespace {

using query::Outcome;

const char* const kUsage =
    "  query --station DATENHERR/NUMMER [--port PORT] [--kind N] [--from ZEIT]\n"
    "                                Momentanwerte einer Station abfragen (direkt oder per Modem),\n"
    "                                dann Daten nach der Abfrageart der Einstellungen holen\n"
    "                                (--kind 0 bis 8 nur für diesen Aufruf: 0 nur Momentan, 1-5 2h-48h,\n"
    "                                6 seit letzter Abfrage (Logger), 7 (Pocket), 8 ab dem Zeitpunkt\n"
    "                                von --from)\n"
    "                                Ende: 0 fertig, 1 Station/Verzeichnis fehlt, 2 Aufruf falsch,\n"
    "                                3 Schnittstelle nicht zu öffnen, 4 kein Modem, 5 keine Verbindung\n"
    "                                (besetzt, kein Träger, keine Leitung, Wählzeit um), 6 keine\n"
    "                                Verbindung zum Logger, 7 falsche Station, 8 falsches Passwort,\n"
    "                                9 Verbindung abgebrochen, 10 Daten nicht gespeichert\n"
    "  query --station DATENHERR/NUMMER --request info|stat|periodic [--interval S] [--duration S]\n"
    "                                GW-8: Info, Statistik oder periodische Werte (alle S Sekunden,\n"
    "                                ohne --interval 5) in ihre Datei holen und ausgeben; der periodische\n"
    "                                Strom endet nach --duration Sekunden mit logoff";

enum Exit {
    kOk = 0,
    kNoStation = 1,
    kUsageError = 2,
    kPortFailed = 3,
    kNoModem = 4,
    kNoConnection = 5,
    kNoLogger = 6,
    kWrongStation = 7,
    kBadPassword = 8,
    kLineLost = 9,
    kNotWritten = 10,
};

int exitCode(Outcome o) {
    switch (o) {
        case Outcome::Done: return kOk;
        case Outcome::PortFailed: return kPortFailed;
        case Outcome::NoModem: return kNoModem;
        case Outcome::NoConnection: return kNoConnection;
        case Outcome::NoLogger:
        case Outcome::UnknownStation: return kNoLogger;
        case Outcome::WrongStation: return kWrongStation;
        case Outcome::BadPassword: return kBadPassword;
        case Outcome::Cancelled:
        case Outcome::LineLost:
        case Outcome::None: return kLineLost;
    }
    return kLineLost;
}

// The window the session runs in: never shown; its status texts go to stdout.
// The byte count of a download is shown as the link puts it into the status
// line: on a terminal in place, otherwise a line each time.
class ConsoleHost : public ui::Dialog, public query::SessionHost, private ui::DialogView {
public:
    ConsoleHost(core::AppContext& ctx, comm::CommLink& link)
        : Dialog(ui::DialogTemplate{0, u"stavrix-cli", {0, 0, 240, 268}, {
              ui::tpl::text(1031, {}, {0, 0, 240, 16}),
              ui::tpl::edit(comm::kLineDisplay, {0, 20, 240, 20}, ui::ReadOnly),
              ui::tpl::list(comm::kAnswerList, {0, 44, 240, 200}),
          }}),
          session(query::SessionKind::StationData, ctx, link, *this), ctx_(ctx) {
        setView(this);
    }
    ~ConsoleHost() override { setView(nullptr); }

    void onTimer(int id) override { session.timer(id); }
    void onUser(int code, const ui::Payload& payload) override { session.notify(code, payload); }

    ui::Dialog& dialog() override { return *this; }
    void statusShown(std::u16string_view text) override {
        endProgress();
        std::cout << sys::toUtf8(text) << std::endl;
    }
    // Kind 8: the start time given by --from, taken as the dialog takes it; the
    // periodic request: the interval of --interval.
    bool askStartTime() override {
        if (session.requestedMark == 1 && session.queryState == query::kQueryPeriodic) {
            session.requestedMark = interval;
            return true;
        }
        const sys::SystemTime now = sys::systemClock().localTime();
        const bool intervalMode =
            query::startTimePrompt(session.requestedMark, {now.year, now.month, now.day, now.hour, now.minute},
                                   sys::readField(ctx_.currentStation.lastDownloadText))
                .intervalMode;
        if (query::takeStartTime(from, intervalMode, session.requestedMark, session.markYear, ctx_.currentStation))
            return true;
        std::cerr << "Bitte ein gültiges Datum eingeben, z.B. 5.3.2008 14:30!\n";
        return false;
    }
    void finished(Outcome o) override { outcome = o; }

    query::QuerySession session;
    Outcome outcome = Outcome::None;
    std::u16string from;  // --from
    std::uint32_t interval = 5;  // --interval
    bool printLines = false;     // --request: each answer line on stdout

private:
    core::AppContext& ctx_;
    void changed(int id, ui::Change what, int index) override {
        static constexpr std::u16string_view kProgress = u"Daten \u00FCbertragen: ";
        if (id == comm::kAnswerList && what == ui::Change::ItemAdded && printLines && index >= 0) {
            endProgress();
            std::cout << sys::toUtf8(itemText(comm::kAnswerList, index)) << std::endl;
            return;
        }
        if (id != comm::kLineDisplay || what != ui::Change::Text) return;
        const sys::LocalText shown = text(comm::kLineDisplay);
        if (shown.rfind(kProgress, 0) != 0) return;
        if (terminal_) {
            std::cout << '\r' << sys::toUtf8(shown) << std::flush;
            progressOpen_ = true;
        } else {
            std::cout << sys::toUtf8(shown) << std::endl;
        }
    }
    void endProgress() {
        if (progressOpen_) std::cout << '\n';
        progressOpen_ = false;
    }

    const bool terminal_ = ::isatty(STDOUT_FILENO) == 1;
    bool progressOpen_ = false;
};

// --request and what goes with it.
struct GwRequest {
    bool ok = true;
    std::uint32_t queryState = query::kQueryMomentary;
    std::uint32_t interval = 5;
    std::optional<std::uint32_t> duration;
};

// An ISO 8601 time ("2008-03-05T14:30", also with a blank, seconds or a
// date alone) in the form the start-time dialog takes ("5.3.2008 14:30");
// anything else as it is.
std::string fromIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, consumed = 0;
    char sep = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) return text;
    if (text.size() > 10) {
        int more = 0;
        if (std::sscanf(text.c_str() + 10, "%c%2d:%2d%n", &sep, &h, &mi, &more) != 3 || (sep != 'T' && sep != ' '))
            return text;
        std::size_t end = 10 + static_cast<std::size_t>(more);
        int s = 0, secs = 0;
        if (end < text.size() && std::sscanf(text.c_str() + end, ":%2d%n", &s, &secs) == 1) end += static_cast<std::size_t>(secs);
        if (end != text.size()) return text;
    }
    return std::to_string(d) + "." + std::to_string(mo) + "." + std::to_string(y) + " " + std::to_string(h) + ":" +
           (mi < 10 ? "0" : "") + std::to_string(mi);
}

std::optional<std::uint32_t> seconds(const std::string& text, std::uint32_t most) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(std::stoul(text));
    if (v < 1 || v > most) return std::nullopt;
    return v;
}

GwRequest gwRequest(const std::string& request, const std::string& interval, const std::string& duration,
                    bool downloadOptions) {
    GwRequest r;
    if (request.empty()) {
        r.ok = interval.empty() && duration.empty();
        return r;
    }
    if (request == "info") r.queryState = query::kQueryInfo;
    else if (request == "stat") r.queryState = query::kQueryStatistics;
    else if (request == "periodic") r.queryState = query::kQueryPeriodic;
    else r.ok = false;
    const bool periodic = r.queryState == query::kQueryPeriodic;
    if (downloadOptions || (!periodic && (!interval.empty() || !duration.empty()))) r.ok = false;
    if (!interval.empty()) {
        const auto v = seconds(interval, query::kMaxIntervalSeconds);
        if (v) r.interval = *v;
        else r.ok = false;
    }
    if (!duration.empty()) {
        r.duration = seconds(duration, 999999);
        if (!r.duration) r.ok = false;
    }
    return r;
}

int run(cli::Context& cctx) {
    std::string station, port, kind, from, request, interval, duration;
    for (std::size_t i = 0; i < cctx.args.size(); ++i) {
        const std::string& a = cctx.args[i];
        if (a == "--station" && i + 1 < cctx.args.size()) station = cctx.args[++i];
        else if (a == "--port" && i + 1 < cctx.args.size()) port = cctx.args[++i];
        else if (a == "--kind" && i + 1 < cctx.args.size()) kind = cctx.args[++i];
        else if (a == "--from" && i + 1 < cctx.args.size()) from = fromIso(cctx.args[++i]);
        else if (a == "--request" && i + 1 < cctx.args.size()) request = cctx.args[++i];
        else if (a == "--interval" && i + 1 < cctx.args.size()) interval = cctx.args[++i];
        else if (a == "--duration" && i + 1 < cctx.args.size()) duration = cctx.args[++i];
        else station.clear(), i = cctx.args.size();
    }
    const std::size_t slash = station.find('/');
    const bool kindOk = kind.empty() || (kind.size() == 1 && kind[0] >= '0' && kind[0] <= '8');
    const GwRequest gw = gwRequest(request, interval, duration, !kind.empty() || !from.empty());
    if (station.empty() || slash == std::string::npos || slash == 0 || slash + 1 == station.size() || !kindOk ||
        !gw.ok) {
        std::cerr << "Aufruf:\n" << kUsage << "\n";
        return kUsageError;
    }

    core::AppContext ctx{core::buildPaths(sys::rootFolder(cctx.root))};
    core::createFolders(ctx.paths);
    core::loadSettings(ctx.paths, ctx.settings);
    if (!port.empty()) ctx.runPort = sys::fromUtf8(port);
    if (!kind.empty()) ctx.settings.queryKind = static_cast<std::uint32_t>(kind[0] - '0');  // not saved
    if (gw.queryState != query::kQueryMomentary) ctx.settings.queryKind = 0;  // no download behind it
    if (!from.empty() && ctx.settings.queryKind != 8) {
        std::cerr << "--from gilt nur für Abfrageart 8 (--kind 8).\n";
        return kUsageError;
    }
    if (ctx.settings.queryKind == 8) {
        // The start time is asked before anything is dialled: a wrong one costs no call.
        query::StartTime t = query::parseStartTime(sys::fromUtf8(from));
        if (from.empty() || !t.valid) {
            std::cerr << (from.empty() ? "Abfrageart 8 braucht den Zeitpunkt: --from \"T.M.JJJJ hh:mm\"\n"
                                       : "Bitte ein gültiges Datum eingeben, z.B. 5.3.2008 14:30!\n");
            return kUsageError;
        }
    }

    auto entries = datahandling::readStationDirectory(ctx.paths);
    if (!entries) {
        std::cerr << "Keine Stations-Informationen gefunden!\n";
        return kNoStation;
    }
    const auto owner = sys::fromUtf8(station.substr(0, slash));
    const auto number = sys::fromUtf8(station.substr(slash + 1));
    auto found = datahandling::findStation(*entries, owner, number);
    if (!found) {
        std::cerr << "Station " << station << " steht nicht im Stationsverzeichnis.\n";
        return kNoStation;
    }
    ctx.currentStation = (*entries)[*found];
    if (datahandling::lacksPaths(ctx.currentStation)) datahandling::defaultStationPaths(ctx.currentStation);
    const core::StationEntry before = ctx.currentStation;

    headless::Loop loop(headless::Loop::Clock::Real);
    loop.onMessage([](const ui::MessageBox& box) {
        sys::LocalText text = box.text;
        for (char16_t& c : text)
            if (c == u'\r') c = u' ';
        std::cerr << sys::toUtf8(text) << std::endl;
        return ui::answersOf(box.buttons).front();
    });
    comm::CommLink link(loop);
    ConsoleHost host(ctx, link);
    host.from = sys::fromUtf8(from);
    host.session.queryState = gw.queryState;
    host.interval = gw.interval;
    host.printLines = gw.queryState != query::kQueryMomentary;
    loop.open(host);
    link.setMainWindow(host.window());

    host.session.opened();
    if (!link.isOpen()) {
        loop.pump();
        return kPortFailed;
    }
    host.session.start();
    // Every step of a session ends by a timer of its own; the limit only guards.
    // The periodic stream runs for --duration from its request on.
    auto sessionEnded = [&] { return host.outcome != Outcome::None && !host.session.running(); };
    bool ended = loop.runUntil([&] { return sessionEnded() || (gw.duration && host.session.streaming()); },
                               std::chrono::hours(12));
    if (!sessionEnded() && gw.duration)
        ended = loop.runUntil(sessionEnded, std::chrono::seconds(*gw.duration));
    loop.pump();
    if (!ended && gw.duration && host.session.running()) {
        host.session.close();  // the stream's logoff
        loop.pump();           // the lines that came before it
        host.statusShown(u"logoff");
        return kOk;
    }
    link.closePort();

    if (host.outcome == Outcome::Done && std::memcmp(&before, &ctx.currentStation, sizeof before) != 0) {
        std::string error;
        if (!datahandling::storeStation(ctx.paths, ctx.currentStation, &error)) {
            // The new download mark is not kept: the next run would fetch the same data again.
            std::cerr << error << "\n";
            return kNotWritten;
        }
    }
    // A periodic stream also ends at once when its file cannot be written.
    const bool streamed = gw.queryState == query::kQueryPeriodic;
    if ((host.outcome == Outcome::Done || streamed) && !host.session.unwritableFile().empty()) return kNotWritten;
    return exitCode(host.outcome);
}

const char* const kHelp =
    "Aufruf: stavrix-cli query --station DATENHERR/NUMMER [--port PORT] [--kind N] [--from ZEIT]\n"
    "        stavrix-cli query --station DATENHERR/NUMMER --request info|stat|periodic\n"
    "                          [--interval S] [--duration S]\n"
    "\n"
    "Fragt die Momentanwerte einer Station des Stationsverzeichnisses ab (direkt oder,\n"
    "wenn sie eine Telefonnummer hat, per Modem) und schreibt sie nach\n"
    "SVData/MomData/DATENHERR-NUMMER.svm; dann holt er die Daten nach der Abfrageart der\n"
    "Einstellungen in die Rohdatendatei der Station. Die neue Downloadmarke kommt ins\n"
    "Stationsverzeichnis, daher l\u00e4uft query nicht, solange stavrix mit Fenstern auf dem\n"
    "Wurzelordner l\u00e4uft. Mit --request statt dessen eine GW-8-Anfrage: Info, Statistik\n"
    "oder periodische Werte, jede Antwortzeile wird ausgegeben.\n"
    "\n"
    "Optionen:\n"
    "  --station DATENHERR/NUMMER  die Station (Pflicht)\n"
    "  --port PORT         Schnittstelle nur f\u00fcr diesen Aufruf (/dev/ttyUSB0, COM1:, ...;\n"
    "                      \"stavrix-cli ports\" nennt sie), sonst die der Einstellungen\n"
    "  --kind N            Abfrageart nur f\u00fcr diesen Aufruf: 0 nur Momentan, 1-5 die\n"
    "                      letzten 2, 6, 12, 24, 48 Stunden, 6 seit letzter Abfrage (Logger),\n"
    "                      7 seit letzter Abfrage (Pocket), 8 ab dem Zeitpunkt von --from\n"
    "  --from ZEIT         Beginn f\u00fcr --kind 8: \"5.3.2008 14:30\" oder ISO 8601\n"
    "                      (2008-03-05T14:30)\n"
    "  --request ART       GW-8: info, stat oder periodic\n"
    "  --interval S        periodic: alle S Sekunden ein Wert (ohne Angabe 5)\n"
    "  --duration S        periodic: nach S Sekunden mit logoff enden\n"
    "\n"
    "Ende:\n"
    "  0  fertig\n"
    "  1  Station oder Verzeichnis fehlt, stavrix l\u00e4uft\n"
    "  2  Aufruf falsch\n"
    "  3  Schnittstelle nicht zu \u00f6ffnen\n"
    "  4  kein Modem\n"
    "  5  keine Verbindung (besetzt, kein Tr\u00e4ger, keine Leitung, W\u00e4hlzeit um)\n"
    "  6  keine Verbindung zum Logger\n"
    "  7  falsche Station\n"
    "  8  falsches Passwort\n"
    "  9  Verbindung abgebrochen\n"
    "  10 Daten nicht gespeichert\n"
    "\n"
    "Beispiel:\n"
    "  stavrix-cli query --station 0815/4711 --port /dev/ttyUSB0 --kind 8 --from 2008-03-05T14:30\n";

cli::Registrar registrar({"query", kUsage, run, kHelp,
                          [](const std::vector<std::string>&) { return std::string("das Stationsverzeichnis"); }});

}  // namespace
