#include "query/QuerySession.h"

#include <system_error>
#include <utility>

#include "core/Charset.h"
#include "core/LoggerModel.h"
#include "datahandling/StationDirectory.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Paths.h"
#include "params/protocol/LoggerClock.h"
#include "query/DownloadFiles.h"
#include "query/Gw8Queries.h"
#include "query/MinuteMark.h"

namespace query {

using namespace comm;
using core::StationEntry;

namespace {

template <std::size_t N>
sys::LocalText field(const char16_t (&f)[N]) { return sys::readField(f, N); }

sys::LocalText number(std::uint64_t n) { return sys::fromBytes(std::to_string(n)); }

}  // namespace

QuerySession::QuerySession(SessionKind kind, core::AppContext& ctx, CommLink& link, SessionHost& host,
                           const sys::Clock& clock)
    : kind_(kind), ctx_(ctx), link_(link), host_(host), clock_(clock) {}

// ---- Helpers ----------------------------------------------------------------------

bool QuerySession::direct() const {
    // The quick query only ever talks to the logger on the cable.
    return kind_ == SessionKind::Quick || field(ctx_.currentStation.phone).size() < 2;
}

std::uint32_t QuerySession::lineMode() const {
    return field(ctx_.currentStation.loggerType) == u"GW-8" ? 1 : 0;
}

sys::LocalText QuerySession::portShown() const {
    return direct() ? core::activePortName(ctx_) : field(ctx_.settings.deviceName);
}

sys::LocalText QuerySession::stationIdentity() const {
    return field(ctx_.currentStation.owner) + u" " + field(ctx_.currentStation.number);
}

bool QuerySession::ensurePortOpen() {
    if (link_.isOpen()) {
        if (!link_.lineGone()) return true;
        // The adapter was pulled while the quick query kept the port: open anew,
        // so plugging it back in is all it takes.
        link_.closePort();
    }
    if (link_.openPort(core::activePortName(ctx_), lineMode())) return true;
    status(u"Kann Comm-Port nicht \u00F6ffnen");  // the link's message box says why
    return false;
}

void QuerySession::status(std::u16string_view text) {
    host_.dialog().setText(kLineDisplay, text);
    host_.statusShown(text);
}

sys::LocalText QuerySession::readyText() const {
    const sys::LocalText type = field(ctx_.currentStation.loggerType);
    if (kind_ == SessionKind::Quick) return u"Bereit: Logger direkt an " + core::activePortName(ctx_);
    if (direct()) return u"Bereit: " + type + u" direkt an " + core::activePortName(ctx_);
    return u"Bereit: " + type + u" an " + field(ctx_.settings.deviceName);
}

bool QuerySession::running() const { return phase_ != Phase::Idle || state() != Idle; }

void QuerySession::send(std::u16string_view localText) {
    link_.sendText(core::localToLoggerBytes(sys::LocalText(localText)));
}

void QuerySession::stopTimers() {
    ui::Dialog& w = host_.dialog();
    for (int id : {LINK_CONNECTED, LINK_MODEM_OK, LINK_LOGIN_TIMEOUT}) w.killTimer(id);
    silence_.stop(w);
}

void QuerySession::armSilence() { silence_.arm(host_.dialog(), static_cast<int>(silenceMs())); }

std::int64_t QuerySession::silenceMs() const {
    return phase_ == Phase::Periodic ? periodicSilenceMs(requestedMark) : kSilenceMs;
}

// ---- Opening, start, closing ----------------------------------------------------------

void QuerySession::opened() {
    if (kind_ == SessionKind::StationData) link_.echoLines = 0;
    else link_.autoStart = 1;
    link_.ownerWindow = host_.dialog().window();
    if (ensurePortOpen()) status(readyText());
}

void QuerySession::start() {
    if (state() != Idle || phase_ != Phase::Idle) return;
    outcome_ = Outcome::None;
    unwritable_.clear();
    dataFileName_.clear();
    partialKept_.clear();
    noNewData_ = false;
    // The lines of a stream that ended without the dialog closing (the logger
    // fell silent) are offered before a new request empties their file.
    if (periodicDataPresent && !periodicFile_.empty()) host_.savePeriodic(std::exchange(periodicFile_, {}));
    momentaryAsked_ = false;
    clockNote_.clear();
    periodicFile_.clear();
    periodicDataPresent = false;
    if (kind_ == SessionKind::Quick) {
        sys::writeField(ctx_.currentStation.owner, u"");
        sys::writeField(ctx_.currentStation.number, u"");
        queryState = 0;
        host_.beforeStart();
    }
    ctx_.settings.queryState = queryState;
    link_.ownerWindow = host_.dialog().window();
    status(u"\u00D6ffne Schnittstelle: " + portShown());
    if (!ensurePortOpen()) return finish(Outcome::PortFailed);

    // A stored value needs no start time: no download follows it.
    if (ctx_.settings.queryKind == 8 && queryState == 0 && !pendingFlag) {
        if (kind_ == SessionKind::StationData) requestedMark = ctx_.currentStation.lastDownloadMark;
        if (!host_.askStartTime()) {
            if (kind_ == SessionKind::StationData) link_.closePort();
            status(u"Abfrage abgebrochen: " + field(ctx_.currentStation.loggerType));
            return finish(Outcome::Cancelled);
        }
    }

    link_.flushOutput();
    setState(ModemInit);
    link_.resetReceiveLine();
    loginSent_ = false;
    if (direct()) {
        status(u"Direkte Verbindung: " + field(ctx_.currentStation.loggerType));
        phase_ = Phase::Login;
        setState(Connected);
        onConnected();
    } else {
        phase_ = Phase::ModemInit;
        send(u"AT" + field(ctx_.settings.modemInit) + u"\r");
        host_.dialog().setTimer(LINK_MODEM_OK, 3000);
        status(u"Initialisiere Modem auf " + core::activePortName(ctx_));
    }
}

void QuerySession::close() {
    const std::uint32_t s = state();
    const bool talking = s == LoginSent || s == Answer || s == RawData || phase_ == Phase::Query ||
                         phase_ == Phase::Storing || phase_ == Phase::Download || phase_ == Phase::Periodic;
    stopTimers();
    setState(Idle);
    phase_ = Phase::Idle;
    if (link_.dataFileOpen()) link_.closeDataFile();
    if (kind_ == SessionKind::Quick) link_.autoStart = 0;
    // A logger still in a conversation is logged off; a modem is hung up by closing.
    if (link_.isOpen() && (kind_ == SessionKind::StationData || talking)) link_.sendText("logoff\r");
    // The stream has stopped and its file is complete: it can be saved elsewhere.
    if (periodicDataPresent && !periodicFile_.empty()) host_.savePeriodic(std::exchange(periodicFile_, {}));
    link_.closePort();
}

// ---- Notifications and timers ----------------------------------------------------------

bool QuerySession::notify(int code, const ui::Payload& payload) {
    if (phase_ == Phase::Idle && (code == LINK_CONNECTED || code == LINK_LOGIN || code == LINK_DONE)) {
        // A line that crossed the session's end (a time-out fired as it came)
        // moved the link on after the session had set it Idle: nothing runs any
        // more, so the link goes back to Idle and a new query can start.
        setState(Idle);
        return true;
    }
    switch (code) {
        case LINK_CONNECTED: onConnected(); return true;
        case LINK_MODEM_OK: onModemOk(); return true;
        case LINK_LOGIN: onLogin(payload); return true;
        case LINK_END: onEnd(payload); return true;
        case LINK_DONE: onDone(); return true;
        case LINK_BAD_PASSWORD: onBadPassword(); return true;
        case LINK_LINE:
            if (phase_ == Phase::Periodic) {
                periodicDataPresent = true;
                host_.periodicLine(payload.text);
                if (link_.dataFileFailed()) endUnwritableStream(dataFileName_);
            }
            return true;
        default: return false;
    }
}

bool QuerySession::timer(int id) {
    ui::Dialog& w = host_.dialog();
    switch (id) {
        case LINK_CONNECTED:
            w.killTimer(LINK_CONNECTED);
            // The login goes out once: not again when the logger asked for it already.
            if (!loginSent_ && state() == LoginSent) onConnected();
            return true;
        case LINK_MODEM_OK: onModemTimer(); return true;
        case LINK_LOGIN_TIMEOUT: onLoginTimeout(); return true;
        case kSilenceTimer:
            if (phase_ != Phase::Query && phase_ != Phase::Storing && phase_ != Phase::Download &&
                phase_ != Phase::Periodic) {
                silence_.stop(w);
            } else if (phase_ == Phase::Periodic && link_.dataFileFailed()) {
                endUnwritableStream(dataFileName_);
            } else if (silence_.silent(w)) {
                // The logger fell silent: keep what arrived and end the session
                // before telling so, so that nothing arriving while the message
                // is open is taken for the rest of the answer.
                link_.closeDataFile();
                endSession(true);
                w.message(u"Keine Antwort vom Logger!");
            }
            return true;
        default: return false;
    }
}

void QuerySession::onConnected() {
    host_.dialog().setCursor(ui::Cursor::Wait);
    if (state() == Connected) {
        phase_ = Phase::Login;
        const int wait = connectWaitMs > 0 ? connectWaitMs : kind_ == SessionKind::StationData ? 2000 : 1000;
        host_.dialog().setTimer(LINK_CONNECTED, wait);
        setState(LoginSent);
        link_.resetReceiveLine();
    } else if (phase_ == Phase::Login) {
        sendLogin();
    }
}

void QuerySession::sendLogin() {
    ui::Dialog& w = host_.dialog();
    w.killTimer(LINK_CONNECTED);
    link_.resetReceiveLine();
    // The reply is an identification whatever came before it.
    setState(LoginSent);
    send(field(ctx_.currentStation.loggerUser) + u"/" + field(ctx_.currentStation.loggerPassword) + u"\r");
    loginSent_ = true;
    w.setTimer(LINK_LOGIN_TIMEOUT, 5000);
}

void QuerySession::onModemOk() {
    if (state() != ModemInit || phase_ != Phase::ModemInit) return;
    ui::Dialog& w = host_.dialog();
    w.killTimer(LINK_MODEM_OK);
    phase_ = Phase::Dialling;
    setState(Dialling);
    link_.resetReceiveLine();
    w.setTimer(LINK_MODEM_OK, 60000);
    const sys::LocalText phone = field(ctx_.currentStation.phone);
    if (phone.size() < 2) return;
    w.setTimer(LINK_MODEM_OK, 1000);
    send(u"ATD " + phone + u"\r");
    dialCountdown = ctx_.settings.dialWait;
    status(u"W\u00E4hle Stations-Nr:" + phone + u" Warte:" + number(dialCountdown));
}

void QuerySession::onModemTimer() {
    ui::Dialog& w = host_.dialog();
    const std::uint32_t s = state();
    if (s == ModemInit && phase_ == Phase::ModemInit) {
        w.killTimer(LINK_MODEM_OK);
        setState(Idle);
        fail(Outcome::NoModem, u"Kein Modem angeschlossen!",
             stationIdentity() + u" kann nicht abgefragt werden. Kein Modem angeschlossen!");
    } else if (s == Dialling && dialCountdown > 0) {
        --dialCountdown;
        status(u"W\u00E4hle Stations-Nr:" + field(ctx_.currentStation.phone) + u" Warte:" + number(dialCountdown));
    } else if (s == Dialling || phase_ == Phase::Dialling) {
        // Time ran out, or the modem ended the call without saying how ("OK").
        w.killTimer(LINK_MODEM_OK);
        setState(Idle);
        fail(Outcome::NoConnection, u"Zur Zeit keine Verbindung m\u00F6glich!",
             stationIdentity() + u" kann nicht abgefragt werden!");
    } else {
        w.killTimer(LINK_MODEM_OK);
    }
}

void QuerySession::onLoginTimeout() {
    ui::Dialog& w = host_.dialog();
    w.killTimer(LINK_LOGIN_TIMEOUT);
    if (state() != LoginSent) return;
    setState(Idle);
    if (kind_ == SessionKind::StationData) {
        fail(Outcome::NoLogger, u"Keine Verbindung zum Logger!", stationIdentity() + u" kann nicht abgefragt werden!");
        return;
    }
    notIdentified(false);
}

void QuerySession::notIdentified(bool logoff) {
    stopTimers();
    setState(Idle);
    phase_ = Phase::Idle;
    if (logoff) link_.sendText("logoff\r");
    status(u"Keine Verbindung zum Logger!");
    host_.dialog().setCursor(ui::Cursor::Arrow);
    sys::writeField(ctx_.currentStation.owner, u"");
    sys::writeField(ctx_.currentStation.number, u"");
    host_.loggerSilent();
    finish(Outcome::NoLogger);
}

void QuerySession::onLogin(const ui::Payload& payload) {
    if (phase_ != Phase::Login) return;
    // With number 0 ("Unbk", "parmod") the logger gave no identity.
    sys::LocalText ident = payload.number ? payload.text : sys::LocalText();
    core::loggerToLocal(ident);
    if (kind_ == SessionKind::StationData) checkStation(ident);
    else identifyStation(ident);
}

void QuerySession::checkStation(const sys::LocalText& ident) {
    ui::Dialog& w = host_.dialog();
    const sys::LocalText expected = field(ctx_.currentStation.owner) + u"/" + field(ctx_.currentStation.number);
    // Only as many characters as the expected identity has are compared.
    if (ident.compare(0, expected.size(), expected) != 0) {
        w.setCursor(ui::Cursor::Arrow);
        setState(Idle);
        stopTimers();
        phase_ = Phase::Idle;
        link_.sendText("logoff\r");
        status(u"Falsche Station");
        host_.showLastQuery(u"Falsche Station!");
        w.message(u"Station " + ident + u" antwortet anstelle " + stationIdentity() + u"!", u"Falsche Station!");
        link_.closePort();
        finish(Outcome::WrongStation);
        return;
    }
    link_.echoLines = 0;
    w.clearItems(kAnswerList);
    stopTimers();
    setState(Answer);
    runQuery();
}

void QuerySession::identifyStation(const sys::LocalText& ident) {
    ui::Dialog& w = host_.dialog();
    w.showInputPanel(false);
    core::StationEntry& cur = ctx_.currentStation;
    if (ident.size() > 6) {
        // "owner/number/..." up to a CR; owner and number are cut to their fields,
        // and the default paths make both safe for a file name.
        const sys::LocalText line = ident.substr(0, ident.find(u'\r'));
        const std::size_t slash = line.find(u'/');
        sys::writeField(cur.owner, line.substr(0, slash));
        sys::LocalText rest = slash == sys::LocalText::npos ? sys::LocalText() : line.substr(slash + 1);
        sys::writeField(cur.number, rest.substr(0, rest.find(u'/')));
        datahandling::defaultStationPaths(cur);
    }
    if (field(cur.owner).empty() && field(cur.number).empty()) {
        // The logger did not say who it is: as if it had not answered.
        return notIdentified(true);
    }
    if (datahandling::reloadCurrentStation(ctx_.paths, cur) == datahandling::ReloadResult::Found) {
        stopTimers();
        setState(Answer);
        runQuery();
        return;
    }
    // Unknown station (or no directory yet): offer to register it.
    w.setCursor(ui::Cursor::Arrow);
    setState(Idle);
    stopTimers();
    phase_ = Phase::Idle;
    link_.sendText("logoff\r");
    status(u"Unbekannte Station");
    core::StationEntry& e = ctx_.editBuffer;
    e = core::StationEntry{};
    sys::writeField(e.name, u"Unbekannte Station");
    sys::writeField(e.owner, field(cur.owner));
    sys::writeField(e.number, field(cur.number));
    // The type the logger tells; the model chosen on the start panel only where it tells none.
    const std::uint32_t model = core::currentLoggerModel(ctx_);
    const std::u16string_view told = core::stationTypeOfIdentity(ident);
    sys::writeField(e.loggerType, !told.empty() ? told
                                  : model == 1  ? std::u16string_view(u"GW-8")
                                                : core::loggerModelText(model));
    host_.unknownStation();
    finish(Outcome::UnknownStation);
}

// ---- The query --------------------------------------------------------------------------

void QuerySession::runQuery() {
    phase_ = Phase::Query;
    host_.dialog().setCursor(ui::Cursor::Arrow);
    if (kind_ == SessionKind::Quick && pendingFlag) return sendPendingLine();
    if (queryState == 0) momentaryQuery();
    else gw8Query();
}

namespace {

sys::LocalText stationText(const core::StationEntry& e) {
    return u"Station " + sys::readField(e.owner) + u" " + sys::readField(e.number) + u" (" + sys::readField(e.name) +
           u")";
}

}  // namespace

// A station directory or settings file from elsewhere must not make a query
// write outside the data root: such a path is refused, and said so.
bool QuerySession::storedInside(const sys::LocalText& stored, std::u16string_view whose) {
    if (sys::storedPathInside(stored)) return true;
    host_.dialog().message(sys::LocalText(whose) + u": der Pfad " + stored +
                           u" f\u00FChrt aus dem Datenordner hinaus. Dort wird nichts geschrieben!");
    return false;
}

bool QuerySession::createAnswerFile(const sys::LocalText& stored) {
    if (!storedInside(stored, stationText(ctx_.currentStation))) {
        unwritable_ = stored;
        return false;
    }
    const std::filesystem::path path = ctx_.paths.resolve(stored);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!link_.createDataFile(path.string())) {
        unwritable_ = stored;
        return false;
    }
    dataFileName_ = stored;
    return true;
}

void QuerySession::requestStatus(std::u16string_view text, bool written, const sys::LocalText& stored) {
    // The answer is still listed; the user learns it is not kept.
    if (written) status(text);
    else status(sys::LocalText(text) + u": Datei " + stored + u" kann nicht geschrieben werden!");
    host_.showLastQuery(u"Jetzt!");
}

void QuerySession::momentaryQuery() {
    host_.dialog().clearItems(kAnswerList);
    const sys::LocalText stored = field(ctx_.currentStation.momentaryPath);
    const bool written = createAnswerFile(stored);
    armSilence();
    send(u"Send\r");
    momentaryAsked_ = true;
    requestStatus(u"Momentanwert-abfrage", written, stored);
}

void QuerySession::noteLoggerClock() {
    momentaryAsked_ = false;
    const ui::Dialog& w = host_.dialog();
    if (w.itemCount(kAnswerList) < 2) return;
    // The second line of the momentary values is the logger's time of them,
    // "dd.mm.yyyy hh:mm": its clock, to the minute.
    const std::u16string line = w.itemText(kAnswerList, 1);
    const std::size_t blank = line.find(u' ');
    if (blank == std::u16string::npos) return;
    const auto logger = params::parseLoggerClock(std::u16string_view(line).substr(0, blank),
                                                 std::u16string_view(line).substr(blank + 1));
    if (!logger) return;
    const bool summerTime = clock_.timeZone().state == sys::ZoneState::Daylight;
    // The logger's clock lies somewhere in the minute it shows: it is off by
    // `shown` to `shown` + 59 seconds.
    const std::int64_t shown = params::clockDeviation(*logger, clock_, summerTime);
    if (shown <= params::kClockToleranceSeconds && shown + 59 >= -params::kClockToleranceSeconds) return;
    const std::int64_t minutes = (shown + 30) / 60;
    clockNote_ = u" Uhr des Loggers " + sys::fromBytes(std::to_string(minutes < 0 ? -minutes : minutes)) +
                 (minutes < 0 ? u" min nach!" : u" min vor!");
}

void QuerySession::sendPendingLine() {
    phase_ = Phase::Storing;
    armSilence();
    send(pendingLine);
    status(u"Wert speichern!");
}

void QuerySession::gw8Query() {
    const sys::LocalText stored = gw8StoredPath(ctx_.currentStation, queryState);
    if (queryState == kQueryPeriodic) {
        // The interval (dialog 163 in interval mode); cancelled, the logger is asked for 1 s.
        requestedMark = 1;
        host_.askStartTime();
        if (phase_ != Phase::Query) return;  // the line went while the interval was asked
        link_.echoLines = 1;
        const bool written = createAnswerFile(stored);
        phase_ = Phase::Periodic;
        if (!written) return endUnwritableStream(stored);
        periodicFile_ = ctx_.paths.resolve(stored);
        armSilence();
        send(u"Send/PM/" + number(requestedMark) + u"\r");
        requestStatus(u"Periodische Abfrage", written, stored);
        return;
    }
    const bool written = createAnswerFile(stored);
    armSilence();
    if (queryState == kQueryInfo) {
        send(u"Send/Info\r");
        requestStatus(u"Info-abfrage", written, stored);
        send(u"logoff\r");
    } else {
        send(u"Send/Stat/K\r");
        requestStatus(u"Statistik-abfrage", written, stored);
    }
}

bool QuerySession::startDownload(const ui::Payload& payload) {
    const std::uint32_t kind = ctx_.settings.queryKind;
    // A logger that logged off after its answer is asked for nothing more.
    if (phase_ != Phase::Query || queryState != 0 || kind < 1 || kind > 8 || payload.text == u"logoff") return false;
    core::StationEntry& cur = ctx_.currentStation;

    // The receive thread writes the data into a file of their own beside the
    // station raw data file, which they replace once they are complete.
    dataFileLost();  // the momentary values are complete
    rawFile_.clear();
    partialFile_.clear();
    dataFileName_.clear();
    const sys::LocalText stored = field(cur.rawDataPath);
    if (stored.size() > 3 && storedInside(stored, stationText(ctx_.currentStation))) {
        const sys::LocalText partial = partialRawName(stored);
        const std::filesystem::path path = ctx_.paths.resolve(partial);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (link_.createDataFile(path.string())) {
            rawFile_ = ctx_.paths.resolve(stored);
            partialFile_ = path;
            dataFileName_ = partial;
        }
    }

    const sys::SystemTime t = clock_.localTime();
    const sys::TimeZone zone = clock_.timeZone();
    nowMark = static_cast<std::uint32_t>(query::nowMark({t.year, t.month, t.day, t.hour, t.minute},
                                                        zone.standardBias, zone.daylightBias));
    markYear = t.year;
    const DownloadCommand command = downloadCommand({static_cast<int>(kind), nowMark, cur.lastDownloadMark,
                                                     requestedMark, kind_ == SessionKind::Quick});
    requestedMark = command.requestedMark;
    downloadKind_ = kind;

    phase_ = Phase::Download;
    setState(RawData);
    link_.resetReceiveLine();
    armSilence();
    link_.sendText(command.text);
    sys::LocalText text = u"Datenabfrage " + number(kind);
    if (rawFile_.empty()) {
        // The data still come (and are counted); the user learns they are not kept.
        unwritable_ = stored;
        text += u": Datei " + stored + u" kann nicht geschrieben werden!";
    }
    status(text);
    host_.downloadStarted();
    return true;
}

void QuerySession::finishDownload(bool failed) {
    if (phase_ != Phase::Download) return;  // no download: the mark and the copies stay
    const std::filesystem::path raw = std::exchange(rawFile_, {});
    const std::filesystem::path partial = std::exchange(partialFile_, {});
    if (raw.empty()) return;
    // A transfer cut short is no download: its bytes stay in the partial file, the
    // raw data file and the mark stay where the last complete one left them and
    // nothing is copied. So too when the data could not be kept whole: the next
    // download fetches them again.
    if (failed || dataFileLost()) return keepPartial(partial);
    if (!holdsDataBlock(partial)) {
        // Nothing new since the last transfer: the last download stays as it was.
        std::error_code ec;
        std::filesystem::remove(partial, ec);
        noNewData_ = true;
        return;
    }
    ui::Dialog& w = host_.dialog();
    std::string error;
    if (!sys::replaceFile(partial, raw, &error)) {
        w.message(sys::fromUtf8(error));
        if (unwritable_.empty()) unwritable_ = field(ctx_.currentStation.rawDataPath);
        return keepPartial(partial);
    }
    core::StationEntry& cur = ctx_.currentStation;
    cur.lastDownloadMark = nowMark;
    DownloadStorage s;
    s.paths = &ctx_.paths;
    s.rawFile = raw;
    s.station = &cur;
    s.year = markYear;
    s.mark = nowMark;
    if (downloadKind_ >= 6) {
        const sys::LocalText collective = field(ctx_.settings.dataFilePath);
        const bool collect = kind_ == SessionKind::Quick || (cur.flags & core::kStationCollect);
        if (ctx_.settings.dataFileEnabled && collect && !collective.empty() &&
            storedInside(collective, u"Die Sammeldatei der Einstellungen"))
            s.collective = ctx_.paths.resolve(collective);
        s.datedCopy = (cur.flags & core::kStationExport) != 0;
    }
    const StorageResult stored = storeDownload(s);
    if (!stored.firstFailed.empty() && unwritable_.empty()) unwritable_ = sys::fromFsPath(stored.firstFailed);
    for (const std::string& problem : stored.problems) w.message(sys::fromUtf8(problem));
    // The station data dialog also hands the station back when it closes; the
    // directory gets the new mark at once so that nothing can lose it.
    if (kind_ == SessionKind::StationData && !datahandling::storeStation(ctx_.paths, cur, &error))
        w.message(sys::fromUtf8(error));
}

void QuerySession::keepPartial(const std::filesystem::path& partial) {
    std::error_code ec;
    if (std::filesystem::file_size(partial, ec) > 0) partialKept_ = dataFileName_;
    else std::filesystem::remove(partial, ec);  // nothing arrived: nothing to keep
}

void QuerySession::onEnd(const ui::Payload& payload) {
    switch (phase_) {
        case Phase::Idle: return;
        case Phase::ModemInit:
        case Phase::Dialling:
            // The modem ended the call (busy, no carrier, no dial tone); it said so.
            host_.dialog().killTimer(LINK_MODEM_OK);
            setState(Idle);
            fail(Outcome::NoConnection, u"Zur Zeit keine Verbindung m\u00F6glich!");
            return;
        case Phase::Login:
            // A modem answered instead of a logger, or the line went before the login.
            setState(Idle);
            fail(Outcome::NoLogger, u"Keine Verbindung zum Logger!");
            return;
        case Phase::Query:
        case Phase::Storing:
        case Phase::Periodic:
            if (momentaryAsked_ && payload.number == 0) noteLoggerClock();
            if (payload.number == 0 && state() == Answer && startDownload(payload)) return;
            endSession(payload.number != 0);
            return;
        case Phase::Download:
            endSession(payload.number != 0);
            return;
    }
}

void QuerySession::onDone() {
    if (phase_ != Phase::Storing) return;
    silence_.stop(host_.dialog());
    pendingFlag = false;
    pendingLine.clear();
    setState(Idle);
    phase_ = Phase::Idle;
    link_.sendText("logoff\r");
    status(u"Fertig!!");
    finish(Outcome::Done);
    host_.valueStored();
}

void QuerySession::onBadPassword() {
    if (phase_ != Phase::Login) return;
    stopTimers();
    setState(Idle);
    phase_ = Phase::Idle;
    host_.dialog().setCursor(ui::Cursor::Arrow);
    if (kind_ == SessionKind::StationData) {
        link_.sendText("logoff\r");
        link_.closePort();
        status(u"Falsches Passwort!!");
        finish(Outcome::BadPassword);
        return;
    }
    status(u"Falsches Passwort!!");
    finish(Outcome::BadPassword);
    host_.badPassword();
}

// ---- Ends ---------------------------------------------------------------------------------

void QuerySession::endSession(bool failed) {
    ui::Dialog& w = host_.dialog();
    stopTimers();
    w.setCursor(ui::Cursor::Arrow);
    link_.sendText("logoff\r");
    status(u"logoff");
    finishDownload(failed);
    dataFileLost();
    setState(Idle);
    phase_ = Phase::Idle;
    if (kind_ == SessionKind::StationData) link_.closePort();
    sys::LocalText done = failed     ? u"Abfrage abgebrochen: " + field(ctx_.currentStation.loggerType)
                          : noNewData_ ? sys::LocalText(u"Keine neuen Daten")
                                       : sys::LocalText(u"Fertig!!");
    if (!unwritable_.empty()) done += u" Datei " + unwritable_ + u" kann nicht geschrieben werden!";
    if (!partialKept_.empty() && partialKept_ != unwritable_) done += u" Unvollst\u00E4ndige Daten in " + partialKept_;
    if (!failed) done += clockNote_;
    status(done);
    finish(failed ? Outcome::LineLost : Outcome::Done);
    if (kind_ == SessionKind::Quick) host_.sessionEnded();
}

// A periodic stream whose file cannot be written ends at once, with the reason:
// it would run on for hours and keep nothing.
void QuerySession::endUnwritableStream(const sys::LocalText& stored) {
    const std::string why = link_.dataFileProblem();
    if (link_.dataFileOpen()) link_.closeDataFile();
    if (unwritable_.empty()) unwritable_ = stored;
    periodicFile_.clear();  // what it holds is not the stream
    endSession(true);
    const std::filesystem::path path = ctx_.paths.resolve(stored);
    host_.dialog().message(u"Die Datei " + (path.empty() ? stored : sys::fromFsPath(path)) +
                           u" kann nicht geschrieben werden" +
                           (why.empty() ? sys::LocalText() : u" (" + sys::fromUtf8(why) + u")") +
                           u". Die periodische Abfrage ist beendet.");
}

bool QuerySession::dataFileLost() {
    if (link_.dataFileOpen()) link_.closeDataFile();
    if (dataFileName_.empty() || !link_.dataFileFailed()) return false;
    if (unwritable_.empty()) unwritable_ = dataFileName_;
    return true;
}

void QuerySession::fail(Outcome outcome, std::u16string_view statusText, std::u16string_view message,
                        std::u16string_view caption) {
    ui::Dialog& w = host_.dialog();
    stopTimers();
    phase_ = Phase::Idle;
    w.setCursor(ui::Cursor::Arrow);
    status(statusText);
    if (kind_ == SessionKind::StationData) {
        link_.closePort();
        if (!message.empty()) w.message(sys::LocalText(message), sys::LocalText(caption));
    }
    finish(outcome);
}

void QuerySession::finish(Outcome outcome) {
    outcome_ = outcome;
    host_.finished(outcome);
}

}  // namespace query
