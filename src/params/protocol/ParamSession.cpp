#include "params/protocol/ParamSession.h"

#include <algorithm>
#include <utility>

#include "core/Charset.h"
#include "core/LoggerModel.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/RecordCompare.h"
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

// How often a garbled answer is asked for again before the transfer fails.
constexpr int kMaxReasks = 3;

bool allDigits(std::u16string_view s) {
    if (!s.empty() && (s[0] == u'-' || s[0] == u'+')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool decimal(std::u16string_view s) {
    const std::size_t dot = s.find(u'.');
    if (dot == std::u16string_view::npos) return allDigits(s);
    const std::u16string_view frac = s.substr(dot + 1);
    return allDigits(s.substr(0, dot)) && (frac.empty() || (frac[0] != u'-' && frac[0] != u'+' && allDigits(frac)));
}

bool generalNumber(std::u16string_view s) {
    if (s.empty()) return false;
    for (char16_t c : s)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
    return true;
}

bool timeOfDay(std::u16string_view s) {
    const std::size_t colon = s.find(u':');
    return colon != std::u16string_view::npos && allDigits(s.substr(0, colon)) && allDigits(s.substr(colon + 1));
}

// The fields of a record answer have the form their types give them and there
// are as many as the model answers with: a byte lost or changed on the way
// mostly breaks one of them. (A changed digit or letter does not; the check at
// the end of the transfer finds those.)
bool wellFormed(const ModelTable& model, const RecordSpec& spec, std::u16string_view fields) {
    std::size_t expected = 0;
    for (const FieldSpec& f : spec.fields)
        if (f.useFor(model.id) != kAbsent) ++expected;
    if (expected == 0) return true;
    if (static_cast<std::size_t>(std::count(fields.begin(), fields.end(), u'/')) != expected - 1) return false;
    std::size_t i = 0;
    for (const FieldSpec& f : spec.fields) {
        if (f.useFor(model.id) == kAbsent) continue;
        const std::size_t end = fields.find(u'/');
        const std::u16string_view v = fields.substr(0, end);
        fields = end == std::u16string_view::npos ? std::u16string_view() : fields.substr(end + 1);
        ++i;
        bool ok = true;
        switch (f.type) {
            case FieldType::U32:
            case FieldType::MinFlag: ok = allDigits(v); break;
            case FieldType::F32: ok = decimal(v); break;
            case FieldType::Word: ok = v == widen(f.name); break;
            case FieldType::ClockTime:
            case FieldType::TimerShift: ok = timeOfDay(v); break;
            case FieldType::PointPair: {
                const std::size_t tab = v.find(u'\t');
                ok = tab != std::u16string_view::npos && generalNumber(v.substr(0, tab)) && generalNumber(v.substr(tab + 1));
                break;
            }
            case FieldType::Text:
                for (char16_t c : v) ok = ok && c >= 0x20 && c != 0x7F;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The logger types the program knows ("RM-7" ...), told by a type text ("VRM7").
std::u16string_view knownType(std::u16string_view typeText) {
    return core::stationTypeOfIdentity(u"-/-/-/" + std::u16string(typeText));
}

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
    // A session that has ended sends nothing more (a late timer or answer).
    if (phase_ == Phase::Idle || phase_ == Phase::Ready) return;
    link_.sendText(bytes);
    // Every line the session sends waits for a reply: from now on silence counts.
    if (phase_ == Phase::Login || phase_ == Phase::Mode || phase_ == Phase::Transfer || phase_ == Phase::Check)
        silence_.arm(w);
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
    w.killTimer(kSettleTimer);
    w.killTimer(kAnswerTimer);
    w.killTimer(kDialTimer);
    silence_.stop(w);
}

void ParamSession::finish(ui::Dialog& w, ParamOutcome outcome) {
    stopTimers(w);
    clearRequests();
    await_ = Awaiting{};
    outcome_ = outcome;
    phase_ = outcome == ParamOutcome::Done || outcome == ParamOutcome::NotInService ? Phase::Ready : Phase::Idle;
    if (w.isOpen()) w.setCursor(ui::Cursor::Arrow);
    host_.finished(outcome);
}

void ParamSession::fail(ui::Dialog& w, ParamOutcome outcome, std::u16string_view message) {
    link_.linkState = Idle;
    failure_ = message;
    finish(w, outcome);
    // After a failed transfer the block may differ from the logger ("Aktuell" grey).
    if (w.isOpen() && w.has(kCtlCurrent) && outcome != ParamOutcome::WrongStation)
        w.setCheck(kCtlCurrent, ui::Check::Indeterminate);
    if (!message.empty()) {
        // Shown in the window's line; told once, in the message box.
        setIf(w, kLineDisplay, message.substr(0, message.find(u'\r')));
        if (w.isOpen()) w.message(std::u16string(message));
    }
}

// A failure in parameter mode: the logger is left ("logoff", so that nothing
// half sent is taken) and the next transfer logs in again.
void ParamSession::endSession(ui::Dialog& w) {
    if (link_.isOpen()) link_.sendText(std::string_view("logoff\r"));
    state_.connectPhase = 0;
    (void)w;
}

void ParamSession::abort(ui::Dialog& w) {
    if (!busy()) return;
    if (link_.isOpen() && link_.linkState != Idle) link_.sendText(std::string_view("logoff\r"));
    state_.connectPhase = 0;
    link_.linkState = Idle;
    failure_ = u"\u00DCbertragung abgebrochen";
    finish(w, ParamOutcome::Aborted);
    phase_ = Phase::Idle;
}

// ---- Start -----------------------------------------------------------------------------

void ParamSession::start(ui::Dialog& window) {
    if (busy()) return;  // one transfer at a time
    outcome_ = ParamOutcome::None;
    loggedOffOnce_ = false;
    pendingCommand_ = 0;
    await_ = Awaiting{};
    wrote_ = state_.writeRequest != 0;
    transferred_.clear();
    checkAt_ = 0;
    differences_.clear();
    notes_.clear();
    unsent_.clear();
    failure_.clear();
    if (!sent_) {
        sent_ = std::make_unique<ModelParams>(params_.model(), scratch_);
        readBack_ = std::make_unique<ModelParams>(params_.model(), scratch_);
    }
    sent_->zero();
    readBack_->zero();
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
        case kSettleTimer:
            w.killTimer(kSettleTimer);
            if (await_.settling) askAgain(w);
            return true;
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
    silence_.stop(w);
    const bool confirmed = host_.askLogin(w, station);
    if (phase_ != Phase::Start) return;  // ended while the dialog was open
    if (!confirmed) {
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
    // A logger that names another model the program knows is that model,
    // whatever the model's own check lets pass.
    const std::u16string_view named = knownType(state_.loggerTypeText);
    const bool otherModel = !named.empty() && named != widen(params_.table().name);
    if (otherModel || (!t.typePrefix.empty() && !startsWith(state_.loggerTypeText, t.typePrefix))) {
        link_.sendText(std::string_view("logoff\r"));
        state_.connectPhase = 0;
        fail(w, ParamOutcome::WrongType,
             std::u16string(t.wrongType) + state_.loggerTypeText + std::u16string(t.wrongTypeTail));
        return;
    }
    const std::u16string connected = owner + u"/" + number;
    if (connected != params_.stationIdText) {
        // Nobody answers the logger while the user decides: the silence watch
        // waits, and a session ended meanwhile goes no further.
        silence_.stop(w);
        const ui::Answer a = w.message(u"Sie sind mit der Station " + connected + u" verbunden!\r\nDie gespeicherten "
                                       u"Parameter sind von " + params_.stationIdText + u"!",
                                       u"Logger parametrieren", ui::Icon::Stop, ui::Buttons::OkCancel);
        if (phase_ != Phase::Start && phase_ != Phase::Login) return;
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
    if (phase_ != Phase::Mode && phase_ != Phase::Transfer && phase_ != Phase::Check) return;
    w.killTimer(kAnswerTimer);
    if (line.empty()) return;
    // The logger's refusals end the transfer, whatever was asked.
    if (startsWith(line, u"NoParams")) return refuse(w, u"NoParams");
    if (startsWith(line, u"Not ")) return refuse(w, line);
    if (phase_ == Phase::Check) {
        onCheckAnswer(w, line);
        // A command the interpreter gave the window ("Vom Logger" after a
        // password was sent) goes once the transfer is over, so that it can start the next.
        if (pendingCommand_ && phase_ == Phase::Ready && w.isOpen())
            w.loop().sendCommand(w.window(), std::exchange(pendingCommand_, 0));
        return;
    }
    const bool answer = await_.what == Awaiting::What::Answer;
    const RecordRef asked{await_.kind, await_.slot};
    if (phase_ == Phase::Transfer && !accept(w, line)) return;
    phase_ = Phase::Transfer;
    WindowLineHost lineHost(*this, w);
    const int go = interpretLine(params_, line, lineHost);
    if (answer) {
        // What was stored is looked at again at the end.
        const RecordSpec* spec = params_.table().record(asked.kind);
        if (spec && spec->read && asked.slot < recordsInUse(params_.bytes(), *spec)) transferred_.push_back(asked);
    }
    bool sent = false;
    if (go == 1) {
        sent = readStep(w);
        if (!sent) sent = writeStep(w);
    }
    if (go == 1 && !sent && !state_.transferring()) transferDone(w);  // the last answer, or the "ok" to the last put
    // A command the interpreter gave the window ("Vom Logger" after a password
    // was sent) goes once the transfer is over, so that it can start the next.
    if (pendingCommand_ && phase_ == Phase::Ready && w.isOpen())
        w.loop().sendCommand(w.window(), std::exchange(pendingCommand_, 0));
}

// ---- Every line checked against its request ------------------------------------------------

bool ParamSession::answers(std::u16string_view line) const {
    if (await_.kind == Kind::DateTime) return startsWith(line, u"ADaz/Z/");
    // The kind, group and record number asked for, then the fields.
    const std::u16string prefix = linePrefix(u'A', await_.kind, await_.slot + 1) + u'/';
    if (!startsWith(line, prefix)) return false;
    const std::u16string_view fields = line.substr(prefix.size());
    if (await_.kind == Kind::SetValue) return decimal(splitFields(fields)[2]);
    const RecordSpec* spec = params_.table().record(await_.kind);
    return !spec || wellFormed(params_.table(), *spec, fields);
}

bool ParamSession::accept(ui::Dialog& w, const std::u16string& line) {
    using What = Awaiting::What;
    switch (await_.what) {
        case What::Nothing: return true;
        case What::Answer:
            if (!answers(line)) {
                if (await_.settling) w.setTimer(kSettleTimer, kSettleMs);  // more of it: wait on
                else reask(w);
                return false;
            }
            w.killTimer(kSettleTimer);
            await_.settling = false;
            await_.what = What::Nothing;
            return true;
        case What::Echo: {
            std::string sent = await_.bytes;
            if (!sent.empty() && sent.back() == '\r') sent.pop_back();
            if (line == core::loggerBytesToLocal(sent)) {
                // What the logger holds now is what the put carried.
                if (const RecordSpec* spec = params_.table().record(await_.kind)) {
                    const std::size_t at = linePrefix(u'P', await_.kind, await_.slot + 1).size() + 1;
                    decodeRecord(params_.table(), *spec, slotBytes(sent_->bytes(), *spec, await_.slot),
                                 splitFields(std::u16string_view(line).substr(std::min(at, line.size()))),
                                 Direction::Put);
                    if (spec->read) transferred_.push_back({await_.kind, await_.slot});
                    else notes_.push_back(recordLabel(params_.model(), await_.kind, await_.slot) +
                                          u" nicht gepr\u00FCft: nicht vom Logger lesbar");
                }
                await_.what = What::Ok;
                return true;
            }
            const std::u16string what = recordLabel(params_.model(), await_.kind, await_.slot);
            endSession(w);
            fail(w, ParamOutcome::Disturbed,
                 u"\u00DCbertragung gest\u00F6rt: " + what + u" kam anders zur\u00FCck:\r\n" + line +
                     u"\r\nstatt\r\n" + core::loggerBytesToLocal(sent) +
                     u"\r\nNicht best\u00E4tigt. Der Logger kann eine Teil\u00E4nderung enthalten.");
            return false;
        }
        case What::Ok:
            if (line == u"ok") {
                await_.what = What::Nothing;
                return true;
            }
            {
                const std::u16string what = recordLabel(params_.model(), await_.kind, await_.slot);
                endSession(w);
                fail(w, ParamOutcome::Disturbed,
                     u"\u00DCbertragung gest\u00F6rt: keine Best\u00E4tigung f\u00FCr " + what + u" (" + line +
                         u").\r\nDer Logger kann eine Teil\u00E4nderung enthalten.");
            }
            return false;
    }
    return true;
}

void ParamSession::reask(ui::Dialog& w) {
    if (await_.reasks >= kMaxReasks) {
        const std::u16string what = recordLabel(params_.model(), await_.kind, await_.slot);
        endSession(w);
        fail(w, ParamOutcome::Disturbed, u"\u00DCbertragung gest\u00F6rt: " + what + u" (nach " +
                                             formatU32(kMaxReasks) + u" Versuchen)");
        return;
    }
    // The rest of a garbled answer (a line end changed on the way splits it)
    // must not be taken for the answer to the query asked again.
    await_.settling = true;
    w.setTimer(kSettleTimer, kSettleMs);
}

void ParamSession::askAgain(ui::Dialog& w) {
    await_.settling = false;
    ++await_.reasks;
    link_.resetReceiveLine();
    send(w, await_.bytes);
}

void ParamSession::refuse(ui::Dialog& w, std::u16string_view word) {
    std::u16string what = u"den Parametermodus";
    if (await_.what != Awaiting::What::Nothing || phase_ == Phase::Check)
        what = recordLabel(params_.model(), await_.kind, await_.slot);
    endSession(w);
    fail(w, ParamOutcome::Refused, u"Der Logger lehnt " + what + u" ab (" + std::u16string(word) + u")");
}

void ParamSession::sendQuery(ui::Dialog& w, Kind kind, std::uint32_t slot, std::uint32_t number) {
    await_ = Awaiting{Awaiting::What::Answer, queryLine(kind, number), kind, slot, 0};
    send(w, await_.bytes);
}

void ParamSession::sendPut(ui::Dialog& w, Kind kind, std::uint32_t slot, const std::string& line) {
    await_ = Awaiting{Awaiting::What::Echo, line, kind, slot, 0};
    send(w, line);
}

// ---- The check at the end ---------------------------------------------------------------------

void ParamSession::transferDone(ui::Dialog& w) {
    if (!unsent_.empty()) {
        std::u16string kinds;
        for (std::size_t i = 0; i < unsent_.size(); ++i)
            kinds += (i == 0 ? u"" : i + 1 == unsent_.size() ? u" und " : u", ") + recordPlural(unsent_[i]);
        notes_.insert(notes_.begin(), kinds + u" nicht gesendet: nicht vom Logger lesbar");
    }
    if (!state_.verify || transferred_.empty()) {
        for (const std::u16string& n : notes_) status(w, n);
        finish(w, ParamOutcome::Done);
        return;
    }
    phase_ = Phase::Check;
    checkAt_ = 0;
    nextCheck(w);
}

void ParamSession::nextCheck(ui::Dialog& w) {
    if (checkAt_ < transferred_.size()) {
        const RecordRef r = transferred_[checkAt_];
        progress(w, recordLabel(params_.model(), r.kind, r.slot) + u" pr\u00FCfen");
        sendQuery(w, r.kind, r.slot, r.kind == Kind::Connection && traits(params_.model()).fixedConnection ? 1 : r.slot + 1);
        return;
    }
    if (!differences_.empty()) {
        std::u16string text = u"Der Logger h\u00E4lt andere Werte als gesendet:";
        for (const FieldDifference& d : differences_) text += u"\r\n" + d.text();
        fail(w, ParamOutcome::VerifyFailed, text);
        return;
    }
    for (const std::u16string& n : notes_) status(w, n);
    finish(w, ParamOutcome::Done);
}

void ParamSession::onCheckAnswer(ui::Dialog& w, const std::u16string& line) {
    if (!answers(line)) {
        if (await_.settling) w.setTimer(kSettleTimer, kSettleMs);
        else reask(w);
        return;
    }
    if (await_.settling) {
        // An answer that came late: taken, but the query goes again as planned
        // only if it does not agree.
        w.killTimer(kSettleTimer);
        await_.settling = false;
    }
    const RecordRef r = transferred_[checkAt_];
    const RecordSpec* spec = params_.table().record(r.kind);
    const std::size_t at = linePrefix(u'A', r.kind, r.slot + 1).size() + 1;
    decodeRecord(params_.table(), *spec, slotBytes(readBack_->bytes(), *spec, r.slot),
                 splitFields(std::u16string_view(line).substr(std::min(at, line.size()))), Direction::Answer);
    std::vector<FieldDifference> diffs =
        compareRecords(wrote_ ? *sent_ : params_, *readBack_, r.kind, r.slot,
                       wrote_ ? CompareFields::SentAndRead : CompareFields::Read);
    if (!diffs.empty()) {
        if (await_.reasks < kMaxReasks) {
            // A read is taken again: two answers that agree are what the logger holds.
            if (!wrote_) {
                WindowLineHost lineHost(*this, w);
                interpretLine(params_, line, lineHost);
            }
            ++await_.reasks;
            link_.resetReceiveLine();
            send(w, await_.bytes);
            return;
        }
        if (!wrote_) {
            endSession(w);
            fail(w, ParamOutcome::Disturbed, u"\u00DCbertragung gest\u00F6rt: " +
                                                 recordLabel(params_.model(), r.kind, r.slot) + u" (nach " +
                                                 formatU32(kMaxReasks) + u" Versuchen)");
            return;
        }
        differences_.insert(differences_.end(), diffs.begin(), diffs.end());
    }
    ++checkAt_;
    nextCheck(w);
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
        // The logger refused what was asked last ("Parametrierung abgebrochen"
        // has been shown by the link).
        link_.linkState = Idle;
        refuse(w, u"Unbk");
        return;
    }
    if (payload.number == 1) state_.connectPhase = 0;  // the line went (the link said so)
    link_.linkState = Idle;
    ParamOutcome outcome = ParamOutcome::Refused;
    std::u16string text = u"Der Logger hat sich abgemeldet.";
    if (was == Phase::ModemInit || was == Phase::Dialling) {
        outcome = ParamOutcome::NoConnection;
        text.clear();  // the link told why
    } else if (payload.number == 1) {
        outcome = ParamOutcome::LineLost;
        text = u"Verbindung zum Logger unterbrochen!";
    }
    if (payload.number == 0) state_.connectPhase = 0;  // logged off, or the transfer ended
    failure_ = text;
    if (!text.empty()) status(w, text);
    finish(w, outcome);
}

void ParamSession::onBadPassword(ui::Dialog& w) {
    if (phase_ == Phase::Idle) return;
    state_.connectPhase = 0;
    failure_ = u"Falsches Passwort!!";
    status(w, failure_);
    link_.linkState = Idle;
    finish(w, ParamOutcome::BadPassword);
}

void ParamSession::onSilence(ui::Dialog& w) {
    if (phase_ != Phase::Login && phase_ != Phase::Mode && phase_ != Phase::Transfer && phase_ != Phase::Check) return;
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
        sendQuery(w, Kind::SetValue, state_.recordIndex, state_.recordIndex + 1);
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
    sendQuery(w, kind, number - 1, number);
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
        const Kind kind = static_cast<Kind>(code);
        code = 0;
        if (!line) return false;
        sendPut(w, kind, slot, *line);
        return true;
    }
    if (code == 20) {
        // Stays 20 until the logger returns the deletion line.
        auto line = put(code, 0);
        if (!line) {
            code = 0;
            return false;
        }
        sendPut(w, Kind::DataDeletion, 0, *line);
        return true;
    }
    // A kind the model does not send is passed over: nothing goes out for it,
    // and nothing is waited for. The request is moved past such kinds at once,
    // so that it is 0 while the last put is confirmed.
    auto lineFor = [&](std::uint32_t c) -> std::optional<std::string> {
        // A kind the model never reads holds nothing of the logger's, so a
        // write of all groups leaves the logger's own (unless asked for).
        const RecordSpec* spec = params_.table().record(static_cast<Kind>(c));
        if (spec && !spec->read && state_.transferScope == 3 && !state_.includeUnread) {
            if (std::find(unsent_.begin(), unsent_.end(), spec->kind) == unsent_.end()) unsent_.push_back(spec->kind);
            return std::nullopt;
        }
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
        sendPut(w, static_cast<Kind>(current), number - 1, *line);
        return true;
    }
    code = 0;
    return false;
}

}  // namespace params
