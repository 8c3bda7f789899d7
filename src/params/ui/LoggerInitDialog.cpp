#include "params/ui/LoggerInitDialog.h"

#include <memory>

#include "core/Charset.h"
#include "params/protocol/ParamTime.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace params {

LoggerInitDialog::LoggerInitDialog(core::AppContext& ctx, comm::CommLink* link, Model model,
                                   ParamSessionState& state, const sys::Clock& clock)
    : LoggerTargetDialog(153, ctx, link, model, state, loggerTargetRow(model).initLineMode, clock) {
    if (link) silence_.emplace(*link);
}

std::string LoggerInitDialog::initLine() const {
    const sys::SystemTime t = loggerClockTime(clock_, checked(kSummerTime));
    return core::localToLoggerBytes(u"PZak/R/1/0/" + targetText() + u"/" + sys::fromBytes(formatDate(t)) + u"/" +
                                    sys::fromBytes(formatTime(t)) + u"\r");
}

void LoggerInitDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == 1) send();
    else if (id == 2) cancel();
}

void LoggerInitDialog::send() {
    if (outcome_ == ParamOutcome::None && !sent_.empty()) return;  // one at a time
    if (text(kOwner).empty()) {
        // An empty data owner would be written into the logger.
        message(std::u16string(kNoDataOwner));
        return;
    }
    if (text(kNumber).empty() || targetText().find(u'/') != targetText().rfind(u'/')) {
        message(u"Bitte Datenherr und Stations-Nummer ohne \"/\" eingeben!");
        setFocus(kNumber);
        return;
    }
    showInputPanel(false);
    sharedParams().initTargetText = targetText();
    if (!link_ || !link_->isOpen()) {
        message(u"Kann Comm-Port nicht \u00F6ffnen");
        return;
    }
    link_->ownerWindow = window();
    link_->linkState = comm::ParamAnswer;
    link_->resetReceiveLine();
    sent_ = initLine();
    link_->sendText(sent_);
    sent_.pop_back();
    echoSeen_ = false;
    outcome_ = ParamOutcome::None;
    setText(comm::kLineDisplay, u"Initialisiere " + targetText());
    // No fixed time-out: a logger that takes its time is waited for until it
    // has been silent for 30 s.
    silence_->arm(*this);
    state_.readRequest = state_.writeRequest = state_.recordIndex = 0;
}

void LoggerInitDialog::failWith(ParamOutcome outcome, const std::u16string& text) {
    if (silence_) silence_->stop(*this);
    if (link_) link_->linkState = comm::Idle;  // nothing more is awaited
    outcome_ = outcome;
    setText(comm::kLineDisplay, text.substr(0, text.find(u'\r')));
    message(text, u"Initialisieren!");
}

void LoggerInitDialog::onUser(int code, const ui::Payload& payload) {
    if (code == comm::LINK_AUTOSTART) {
        if (row().buttonReport) message(u"Button!", u"Initialisieren!");
        return;
    }
    if (sent_.empty() || outcome_ != ParamOutcome::None) return;
    if (code == comm::LINK_END && payload.number == 1) {
        if (link_) link_->linkState = comm::Idle;
        failWith(ParamOutcome::Refused, u"Der Logger lehnt die Initialisierung ab (" + payload.text + u")");
        return;
    }
    if (code != comm::LINK_PARAM_LINE) return;
    const std::u16string& line = payload.text;
    if (line.empty()) return;
    if (!echoSeen_) {
        // Confirmed only when the logger returned exactly what was sent.
        if (line == core::loggerBytesToLocal(sent_)) {
            echoSeen_ = true;
            if (link_) link_->sendText(std::string_view("ok\r"));
            return;
        }
        if (link_) link_->sendText(std::string_view("logoff\r"));
        failWith(ParamOutcome::Disturbed, u"\u00DCbertragung gest\u00F6rt: der Logger gab\r\n" + line +
                                               u"\r\nzur\u00FCck statt\r\n" + core::loggerBytesToLocal(sent_) +
                                               u"\r\nNicht best\u00E4tigt: der Logger kann trotzdem ge\u00E4ndert sein.");
        return;
    }
    if (line.starts_with(u"ok")) {
        if (silence_) silence_->stop(*this);
        outcome_ = ParamOutcome::Done;
        message(u"Initialisieren erfolgreich:\r" + sharedParams().initTargetText, u"Initialisieren!", ui::Icon::Info);
        finishAfterMessage(1, false);
        return;
    }
    failWith(ParamOutcome::Disturbed, u"\u00DCbertragung gest\u00F6rt: keine Best\u00E4tigung (" + line + u")");
}

void LoggerInitDialog::onTimer(int id) {
    if (id != comm::kSilenceTimer) return LoggerTargetDialog::onTimer(id);
    if (silence_ && silence_->silent(*this) && outcome_ == ParamOutcome::None && !sent_.empty())
        failWith(ParamOutcome::Silent, u"Keine Antwort vom Logger!");
}

void LoggerInitDialog::cancel() {
    if (model_ == Model::RM7) state_.connectPhase = 0;
    LoggerTargetDialog::cancel();
}

void runLoggerInit(core::AppContext& ctx, ui::Dialog& owner, Model model) {
    runTargetDialog<LoggerInitDialog>(ctx, owner, model);
}

}  // namespace params

// ---- Preview for `stavrix --render 153`.
namespace {
const ui::Preview kPreview{153, [] {
    return params::previewTargetDialog<params::LoggerInitDialog>(u"BY001", params::Model::RM7);
}};
}  // namespace
