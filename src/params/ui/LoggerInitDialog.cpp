#include "params/ui/LoggerInitDialog.h"

#include <memory>

#include "core/Charset.h"
#include "params/protocol/ParamTime.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace params {

LoggerInitDialog::LoggerInitDialog(core::AppContext& ctx, comm::CommLink* link, Model model,
                                   ParamSessionState& state, const sys::Clock& clock)
    : LoggerTargetDialog(153, ctx, link, model, state, loggerTargetRow(model).initLineMode, clock) {}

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
    link_->sendText(initLine());
    setText(comm::kLineDisplay, u"Initialisiere " + targetText());
    setTimer(comm::LINK_CONNECTED, 4000);
    state_.readRequest = state_.writeRequest = state_.recordIndex = 0;
}

void LoggerInitDialog::onUser(int code, const ui::Payload& payload) {
    if (code == comm::LINK_AUTOSTART) {
        if (row().buttonReport) message(u"Button!", u"Initialisieren!");
        return;
    }
    if (code != comm::LINK_PARAM_LINE) return;
    const std::u16string& line = payload.text;
    if (line.starts_with(u"PZak/R/")) {  // the logger returned the line: confirm it
        if (link_) link_->sendText(std::string_view("ok\r"));
    } else if (line.starts_with(u"ok")) {
        killTimer(comm::LINK_CONNECTED);
        message(u"Initialisieren erfolgreich:\r" + sharedParams().initTargetText, u"Initialisieren!", ui::Icon::Info);
        finishAfterMessage(1, false);
    }
}

void LoggerInitDialog::onTimer(int id) {
    if (id != comm::LINK_CONNECTED) return LoggerTargetDialog::onTimer(id);
    // No "ok" within 4 s: the user learns it; a late answer still counts, and
    // "Abbrechen" ends the dialog.
    killTimer(id);
    setText(comm::kLineDisplay, u"Keine Antwort vom Logger!");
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
