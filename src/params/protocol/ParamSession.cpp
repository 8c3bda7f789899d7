#include "params/protocol/ParamSession.h"

#include <algorithm>
#include <utility>

#include "core/Charset.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/EventLoop.h"

namespace params {

using namespace comm;

namespace {

// What the models do differently in a session.
struct SessionTraits {
    Model model;
    std::u16string_view typePrefix;  // the logger type text must begin so; empty: no check
    std::u16string_view wrongType;   // before and after the type text
    std::u16string_view wrongTypeTail;
    bool goPrgAfterIdentification;   // "GoPrg" after an identification, "GoPar" otherwise
    bool fixedConnection;            // the connection is always number 1
    bool progressTexts;
};

constexpr SessionTraits kTraits[] = {
    {Model::HV5x, u"VHV5", u"Falscher Loggertyp ", u"", false, true, true},
    {Model::GW8, u"", u"", u"", false, true, false},
    {Model::GW5x, u"VGW5", u"Falscher Loggertyp ", u" in Stavrix eingestellt!", false, true, true},
    {Model::RM7, u"V", u"Falscher Loggertyp ", u"  in Stavrix eingestellt!", true, false, true},
};

const SessionTraits& traits(Model m) { return kTraits[static_cast<std::size_t>(m) % std::size(kTraits)]; }

// Progress texts by request code: reading, sending ("%u" is the record number).
struct ProgressText {
    std::uint32_t code;
    std::u16string_view read;
    std::u16string_view write;
};
constexpr ProgressText kProgress[] = {
    {1, u"Logger abfragen", u"Logger senden"},
    {2, u"Verbindung %u abfragen", u"Verbindung %u senden"},
    {3, u"Passwort %u abfragen", u"Passwort %u senden"},
    {4, u"Messkanal %u abfragen", u"Messkanal %u senden"},
    {5, u"Messparameter %u abfragen", u"Messparameter %u senden"},
    {6, u"Grenzwert %u abfragen", u"Grenzwert %u senden"},
    {7, u"Alarmkanal %u abfragen", u"Alarm %u senden"},
    {8, u"Ereignis %u abfragen", u"Ereignis %u senden"},
    {9, u"Timer %u abfragen", u"Timer %u senden"},
    {10, u"Digital-Ausg. %u abfragen", u"Digital-Ausg. %u senden"},
    {11, u"Berechnung %u abfragen", u"Berechnung %u senden"},
    {12, u"Zeit abfragen", u""},
    {15, u"Hardware abfragen", u""},
};

const ProgressText* progressOf(std::uint32_t code) {
    for (const ProgressText& p : kProgress)
        if (p.code == code) return &p;
    return nullptr;
}

std::u16string withNumber(std::u16string_view text, std::uint32_t number) {
    std::u16string out(text);
    if (auto at = out.find(u"%u"); at != std::u16string::npos) out.replace(at, 2, formatU32(number));
    return out;
}

// The chain's code after `code`; the measuring parameters follow the channels
// in a chain that does not name them. 0 at the end.
std::uint32_t nextInChain(std::span<const Kind> chain, std::uint32_t code) {
    auto at = std::find(chain.begin(), chain.end(), static_cast<Kind>(code));
    if (at == chain.end() && code == static_cast<std::uint32_t>(Kind::Scaling))
        at = std::find(chain.begin(), chain.end(), Kind::Channel);
    if (at == chain.end() || ++at == chain.end()) return 0;
    return static_cast<std::uint32_t>(*at);
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

template <std::size_t N>
void setField(char16_t (&field)[N], std::u16string_view text) { sys::writeField(field, text); }

}  // namespace

// The interpreter's view of the session: the shared request values, the link,
// and the controls of the window the transfer runs in.
class ParamSession::WindowLineHost : public LineHost {
public:
    WindowLineHost(ParamSession& s, ui::Dialog& w) : s_(s), w_(w) {}
    std::uint32_t readRequest() const override { return s_.state_.readRequest; }
    std::uint32_t writeRequest() const override { return s_.state_.writeRequest; }
    std::uint32_t transferScope() const override { return s_.state_.transferScope; }
    void setReadRequest(std::uint32_t code) override { s_.state_.readRequest = code; }
    void setWriteRequest(std::uint32_t code) override { s_.state_.writeRequest = code; }
    void setReloadAfterSubdialog(std::uint32_t value) override { s_.state_.reloadAfterSubdialog = value; }
    void sendText(std::string_view bytes) override { s_.send(w_, bytes); }
    void checkCurrent() override {
        if (w_.has(kCtlCurrent)) w_.setCheck(kCtlCurrent, ui::Check::Checked);
    }
    void setControlText(int id, std::u16string_view text) override { s_.setIf(w_, id, text); }
    void postCommand(int id) override { s_.pendingCommand_ = id; }
    void setArrowCursor() override { w_.setCursor(ui::Cursor::Arrow); }
    void showStopMessage(std::u16string_view text) override { w_.message(std::u16string(text)); }
    bool summerTimeChecked() const override { return w_.has(1035) && w_.checked(1035); }
    const sys::Clock& clock() const override { return s_.clock_; }

private:
    ParamSession& s_;
    ui::Dialog& w_;
};

ParamSession::ParamSession(ModelParams& params, ParamSessionState& state, core::AppContext& ctx, CommLink& link,
                           ParamSessionHost& host, const sys::Clock& clock)
    : params_(params), state_(state), ctx_(ctx), link_(link), host_(host), clock_(clock), silence_(link) {}

std::u16string ParamSession::failureText(bool noConnection) const {
    std::u16string text = widen(params_.table().name) + u" kann nicht abgefragt werden";
    return text + (noConnection ? u". Keine Verbindung!" : u"!");
}

bool ParamSession::viaModem() const {
    return !cableOnly_ && sys::readField(ctx_.currentStation.phone).size() > 1;
}

// ---- Helpers -------------------------------------------------------------------------

void ParamSession::send(ui::Dialog& w, std::string_view bytes) {
    link_.sendText(bytes);
    // Every line the session sends waits for a reply: from now on silence counts.
    if (phase_ == Phase::Login || phase_ == Phase::Mode || phase_ == Phase::Transfer) silence_.arm(w);
}

void ParamSession::setIf(ui::Dialog& w, int id, std::u16string_view text) {
    if (w.has(id)) w.setText(id, text);
}

void ParamSession::status(ui::Dialog& w, std::u16string_view text) {
    setIf(w, kLineDisplay, text);
    host_.statusShown(text);
}

void ParamSession::progress(ui::Dialog& w, std::u16string_view text) {
    if (text.empty() || !traits(params_.model()).progressTexts) return;
    setIf(w, kCtlProgress, text);
    host_.statusShown(text);
}

void ParamSession::clearRequests() {
    state_.readRequest = 0;
    state_.writeRequest = 0;
}

void ParamSession::stopTimers(ui::Dialog& w) {
    if (!w.isOpen()) return;
    w.killTimer(kAnswerTimer);
    w.killTimer(kDialTimer);
    silence_.stop(w);
}

void ParamSession::finish(ui::Dialog& w, ParamOutcome outcome) {
    stopTimers(w);
    clearRequests();
    outcome_ = outcome;
    phase_ = outcome == ParamOutcome::Done || outcome == ParamOutcome::NotInService ? Phase::Ready : Phase::Idle;
    if (w.isOpen()) w.setCursor(ui::Cursor::Arrow);
    host_.finished(outcome);
}

void ParamSession::fail(ui::Dialog& w, ParamOutcome outcome, std::u16string_view message) {
    link_.linkState = Idle;
    finish(w, outcome);
    if (!message.empty()) w.message(std::u16string(message));
}

// ---- Start -----------------------------------------------------------------------------

void ParamSession::start(ui::Dialog& window) {
    if (busy()) return;  // one transfer at a time
    outcome_ = ParamOutcome::None;
    loggedOffOnce_ = false;
    pendingCommand_ = 0;
    link_.ownerWindow = window.window();
    window.setCursor(ui::Cursor::Wait);
    if (state_.connectPhase == 0 && viaModem()) {
        link_.flushOutput();
        phase_ = Phase::ModemInit;
        link_.linkState = ModemInit;
        link_.resetReceiveLine();
        link_.sendText(core::localToLoggerBytes(u"AT" + sys::readField(ctx_.settings.modemInit) + u"\r"));
        window.setTimer(kDialTimer, 3000);
        return;
    }
    phase_ = Phase::Start;
    link_.linkState = Connected;
    window.post(LINK_CONNECTED, ui::Payload{});
}

// ---- Notifications ---------------------------------------------------------------------------

bool ParamSession::notify(ui::Dialog& w, int code, const ui::Payload& payload) {
    switch (code) {
        case LINK_CONNECTED: onConnected(w); return true;
        case LINK_MODEM_OK: onModemOk(w); return true;
        case LINK_LOGIN: onLogin(w, payload); return true;
        case LINK_PARAM_LINE: onParamLine(w, payload.text); return true;
        case LINK_END: onEnd(w, payload); return true;
        case LINK_BAD_PASSWORD: onBadPassword(w); return true;
        default: return false;
    }
}

bool ParamSession::timer(ui::Dialog& w, int id) {
    switch (id) {
        case kAnswerTimer: onAnswerTimeout(w); return true;
        case kDialTimer: onDialTimer(w); return true;
        case kSilenceTimer:
            if (silence_.silent(w)) onSilence(w);
            return true;
        default: return false;
    }
}

void ParamSession::onConnected(ui::Dialog& w) {
    if (phase_ == Phase::Idle || phase_ == Phase::Ready) return;  // not ours
    if (link_.linkState == Connected && phase_ != Phase::Login) {
        // The start (or the modem connected): is a logger there?
        w.killTimer(kDialTimer);
        phase_ = Phase::Start;
        link_.flushOutput();
        link_.resetReceiveLine();
        link_.sendText(std::string_view("AT\r"));
        w.setTimer(kAnswerTimer, 4000);
        return;
    }
    // The logger answered: log in.
    w.killTimer(kAnswerTimer);
    core::StationEntry& station = ctx_.currentStation;
    if (sys::readField(station.loggerUser).empty()) {
        const std::uint32_t u = ctx_.settings.currentUser < core::kUserCount ? ctx_.settings.currentUser : 0;
        setField(station.loggerUser, sys::readField(ctx_.settings.users[u].loggerUser));
        setField(station.loggerPassword, sys::readField(ctx_.settings.users[u].loggerPassword));
    }
    if (!host_.askLogin(w, station)) {
        link_.linkState = Idle;
        finish(w, ParamOutcome::LoginCancelled);
        return;
    }
    if (!state_.transferring()) {
        link_.linkState = Idle;
        finish(w, ParamOutcome::Done);
        return;
    }
    state_.connectPhase = 1;
    phase_ = Phase::Login;
    link_.linkState = LoginSent;
    link_.resetReceiveLine();
    send(w, core::localToLoggerBytes(sys::readField(station.loggerUser) + u"/" +
                                     sys::readField(station.loggerPassword) + u"\r"));
}

void ParamSession::onModemOk(ui::Dialog& w) {
    if (phase_ != Phase::ModemInit || link_.linkState != ModemInit) return;
    w.killTimer(kDialTimer);
    phase_ = Phase::Dialling;
    link_.linkState = Dialling;
    link_.resetReceiveLine();
    w.setTimer(kDialTimer, 60000);
    const std::u16string phone = sys::readField(ctx_.currentStation.phone);
    if (phone.size() <= 1) return;
    w.setTimer(kDialTimer, 1000);
    link_.sendText(core::localToLoggerBytes(u"ATD " + phone + u"\r"));
    state_.dialCountdown = static_cast<std::int32_t>(ctx_.settings.dialWait);
    status(w, u"W\u00E4hle Stations-Nr:" + phone + u" Warte:" + formatU32(state_.dialCountdown));
}

void ParamSession::onDialTimer(ui::Dialog& w) {
    const std::uint32_t s = link_.linkState;
    if (s == ModemInit && phase_ == Phase::ModemInit) {
        fail(w, ParamOutcome::NoModem,
             sys::readField(ctx_.currentStation.owner) + u" " + sys::readField(ctx_.currentStation.number) +
                 u" kann nicht abgefragt werden. Kein Modem angeschlossen!");
    } else if (s == Dialling && phase_ == Phase::Dialling) {
        if (state_.dialCountdown <= 0) {
            fail(w, ParamOutcome::NoConnection, failureText(false));
            return;
        }
        --state_.dialCountdown;
        status(w, u"W\u00E4hle Stations-Nr:" + sys::readField(ctx_.currentStation.phone) + u" Warte:" +
                      formatU32(static_cast<std::uint32_t>(state_.dialCountdown)));
    } else {
        w.killTimer(kDialTimer);
    }
}

void ParamSession::onAnswerTimeout(ui::Dialog& w) {
    w.killTimer(kAnswerTimer);
    if (phase_ != Phase::Start) return;
    fail(w, ParamOutcome::NoAnswer, failureText(true));
}

void ParamSession::onLogin(ui::Dialog& w, const ui::Payload& payload) {
    if (phase_ != Phase::Start && phase_ != Phase::Login) return;
    w.killTimer(kAnswerTimer);
    const bool identified = payload.number != 0;
    std::u16string owner = params_.ownerCode(), number = params_.stationNumber();
    std::u16string version = state_.versionText;
    if (identified && payload.text.size() > 6) {
        std::u16string ident = payload.text;
        core::loggerToLocal(ident);
        ident = ident.substr(0, ident.find(u'\r'));
        std::u16string parts[4];
        std::size_t from = 0;
        for (int i = 0; i < 4 && from <= ident.size(); ++i) {
            const std::size_t slash = ident.find(u'/', from);
            parts[i] = ident.substr(from, slash == std::u16string::npos ? std::u16string::npos : slash - from);
            from = slash == std::u16string::npos ? ident.size() + 1 : slash + 1;
        }
        owner = parts[0];
        number = parts[1];
        version = parts[3];
        state_.versionText = version;
        state_.loggerTypeText = version.substr(0, version.find(u' '));
        state_.versionNumber = 0;
        if (const std::size_t blank = version.find(u' '); blank != std::u16string::npos) {
            std::u16string digits;
            for (char16_t c : version.substr(blank + 1)) {
                if (c == u' ' || c == u'\r') break;
                if (c != u'.') digits += c;
            }
            state_.versionNumber = parseU32(digits);
        }
    }
    setIf(w, kCtlTitle, u"Station " + owner + u" / " + number);
    if (state_.transferScope > 2) setIf(w, kCtlVersion, version);

    const SessionTraits& t = traits(params_.model());
    if (!identified && state_.loggerTypeText.empty() && !t.typePrefix.empty() && !loggedOffOnce_) {
        // A logger still in parameter mode from someone else's session says
        // nothing of its type: log it off and start again, so that it
        // identifies itself at the login.
        loggedOffOnce_ = true;
        link_.sendText(std::string_view("logoff\r"));
        phase_ = Phase::Start;
        link_.linkState = Connected;
        link_.resetReceiveLine();
        link_.sendText(std::string_view("AT\r"));
        w.setTimer(kAnswerTimer, 4000);
        return;
    }
    if (!t.typePrefix.empty() && !startsWith(state_.loggerTypeText, t.typePrefix)) {
        link_.sendText(std::string_view("logoff\r"));
        state_.connectPhase = 0;
        fail(w, ParamOutcome::WrongType,
             std::u16string(t.wrongType) + state_.loggerTypeText + std::u16string(t.wrongTypeTail));
        return;
    }
    const std::u16string connected = owner + u"/" + number;
    if (connected != params_.stationIdText) {
        const ui::Answer a = w.message(u"Sie sind mit der Station " + connected + u" verbunden!\r\nDie gespeicherten "
                                       u"Parameter sind von " + params_.stationIdText + u"!",
                                       u"Logger parametrieren", ui::Icon::Stop, ui::Buttons::OkCancel);
        if (a != ui::Answer::Ok) {
            link_.sendText(std::string_view("logoff\r"));
            state_.connectPhase = 0;
            fail(w, ParamOutcome::WrongStation, {});
            return;
        }
    }
    // The block takes the identity of the logger it talks to only once it goes on.
    if (params_.model() == Model::GW8) {
        setField(params_.gw8().ownerCode, owner);
        setField(params_.gw8().stationNumber, number);
    } else {
        setField(params_.block().ownerCode, owner);
        setField(params_.block().stationNumber, number);
    }
    if (params_.model() != Model::GW8 && identified) setField(params_.block().versionText, version);
    state_.connectPhase = 2;
    phase_ = Phase::Mode;
    link_.linkState = ParamAnswer;
    send(w, t.goPrgAfterIdentification && identified ? std::string_view("GoPrg\r") : std::string_view("GoPar\r"));
}

void ParamSession::onParamLine(ui::Dialog& w, const std::u16string& line) {
    if (phase_ != Phase::Mode && phase_ != Phase::Transfer) return;
    w.killTimer(kAnswerTimer);
    if (line.empty()) return;
    phase_ = Phase::Transfer;
    WindowLineHost lineHost(*this, w);
    const int go = interpretLine(params_, line, lineHost);
    bool sent = false;
    if (go == 1) {
        sent = readStep(w);
        if (!sent) sent = writeStep(w);
    }
    if (go == 0 && startsWith(line, u"Not ")) {
        finish(w, ParamOutcome::NotInService);
    } else if (go == 0 && startsWith(line, u"Unbk")) {
        finish(w, ParamOutcome::Refused);
    } else if (go == 1 && !sent && !state_.transferring()) {
        finish(w, ParamOutcome::Done);  // the last answer, or the logger's "ok" to the last put
    }
    // A command the interpreter gave the window ("Vom Logger" after a password
    // was sent) goes once the transfer is over, so that it can start the next.
    if (pendingCommand_ && phase_ == Phase::Ready && w.isOpen())
        w.loop().sendCommand(w.window(), std::exchange(pendingCommand_, 0));
}

void ParamSession::onEnd(ui::Dialog& w, const ui::Payload& payload) {
    if (phase_ == Phase::Idle) return;
    const Phase was = phase_;
    if (was == Phase::Ready) {
        // Between transfers: the logger logged off or the line went.
        state_.connectPhase = 0;
        link_.linkState = Idle;
        phase_ = Phase::Idle;
        return;
    }
    const bool unbk = payload.number == 1 && payload.text == u"Unbk";
    if (unbk) {
        state_.connectPhase = 0;
        w.message(u"logoff\r");
        link_.sendText(std::string_view("logoff\r"));
    } else if (payload.number == 1) {
        state_.connectPhase = 0;  // the line went (the link said so)
    }
    status(w, u"Fertig!!");
    link_.linkState = Idle;
    ParamOutcome outcome = ParamOutcome::Refused;
    if (was == Phase::ModemInit || was == Phase::Dialling) outcome = ParamOutcome::NoConnection;
    else if (payload.number == 1 && !unbk) outcome = ParamOutcome::LineLost;
    if (payload.number == 0) state_.connectPhase = 0;  // logged off, or the transfer ended
    finish(w, outcome);
}

void ParamSession::onBadPassword(ui::Dialog& w) {
    if (phase_ == Phase::Idle) return;
    state_.connectPhase = 0;
    status(w, u"Fertig!!");
    link_.linkState = Idle;
    finish(w, ParamOutcome::BadPassword);
}

void ParamSession::onSilence(ui::Dialog& w) {
    if (phase_ != Phase::Login && phase_ != Phase::Mode && phase_ != Phase::Transfer) return;
    state_.connectPhase = 0;
    fail(w, ParamOutcome::Silent, u"Keine Antwort vom Logger!");
}

void ParamSession::logoff(ui::Dialog& w) {
    if (link_.isOpen() && link_.linkState != Idle) link_.sendText(std::string_view("logoff\r"));
    state_.connectPhase = 0;
    clearRequests();
    stopTimers(w);
    link_.linkState = Idle;
    phase_ = Phase::Idle;
}

// ---- The read and write steps ----------------------------------------------------------------------

std::uint32_t ParamSession::recordsOf(std::uint32_t code) const {
    if (code == 1 || code == 2 || code == 12 || code == 15) return 1;
    Kind kind = static_cast<Kind>(code == 5 ? 4 : code);  // the measuring parameters of the channels
    const RecordSpec* spec = params_.table().record(kind);
    if (!spec) return code == 10 ? kDigitalOutputCount : 0;
    return recordsInUse(params_.bytes(), *spec);
}

std::uint32_t ParamSession::numberOf(std::uint32_t code) const {
    if (code == 2 && traits(params_.model()).fixedConnection) return 1;
    return state_.recordIndex + 1;
}

void ParamSession::advance(std::uint32_t& request, std::uint32_t code, bool writing) {
    if (code == 12 || code == 15) {
        state_.recordIndex = 0;
        request = 0;
        return;
    }
    bool finished = true;
    if (code == 1 || code == 2) {
        state_.recordIndex = 0;
    } else if (state_.recordIndex + 1 < recordsOf(code) && state_.transferScope > 1) {
        ++state_.recordIndex;
        finished = false;
    } else if (state_.transferScope > 1) {
        state_.recordIndex = 0;
    }
    if (!finished) return;
    const ModelTable& t = params_.table();
    if (code == 4) request = 5;
    else if (state_.transferScope == 3) request = nextInChain(writing ? t.writeChain : t.readChain, code);
    else request = 0;
}

bool ParamSession::readStep(ui::Dialog& w) {
    const std::uint32_t code = state_.readRequest;
    if (code == 400) {
        send(w, queryLine(Kind::SetValue, state_.recordIndex + 1));
        state_.readRequest = 0;
        return true;
    }
    const ProgressText* p = progressOf(code);
    if (!p) {
        state_.readRequest = 0;
        return false;
    }
    // GW-8 reads the set values of its channels as their measuring parameters.
    const Kind kind = params_.model() == Model::GW8 && code == 5 ? Kind::SetValue : static_cast<Kind>(code);
    const std::uint32_t number = numberOf(code);
    if (kind != Kind::SetValue) progress(w, withNumber(p->read, number));
    send(w, queryLine(kind, number));
    advance(state_.readRequest, code, false);
    return true;
}

bool ParamSession::writeStep(ui::Dialog& w) {
    WindowLineHost lineHost(*this, w);
    std::uint32_t& code = state_.writeRequest;
    const std::uint32_t slot = state_.recordIndex;
    auto put = [&](std::uint32_t kind, std::uint32_t at) {
        return formatPut(params_, kind, at, clock_, lineHost.summerTimeChecked());
    };
    if (code == 400 || code == 12) {
        auto line = put(code, slot);
        code = 0;
        if (!line) return false;
        send(w, *line);
        return true;
    }
    if (code == 20) {
        // Stays 20 until the logger returns the deletion line.
        auto line = put(code, 0);
        if (!line) {
            code = 0;
            return false;
        }
        send(w, *line);
        return true;
    }
    // A kind the model does not send is passed over: nothing goes out for it,
    // and nothing is waited for. The request is moved past such kinds at once,
    // so that it is 0 while the last put is confirmed.
    auto lineFor = [&](std::uint32_t c) {
        const std::uint32_t at = c == 2 && traits(params_.model()).fixedConnection ? 0 : state_.recordIndex;
        return put(c, at);
    };
    auto skipSilentKinds = [&] {
        while (code >= 1 && code <= 11 && !lineFor(code)) advance(code, code, true);
    };
    skipSilentKinds();
    if (code >= 1 && code <= 11) {
        const std::uint32_t current = code;
        const std::uint32_t number = numberOf(current);
        auto line = lineFor(current);
        advance(code, current, true);
        skipSilentKinds();
        if (const ProgressText* p = progressOf(current)) progress(w, withNumber(p->write, number));
        send(w, *line);
        return true;
    }
    code = 0;
    return false;
}

}  // namespace params
