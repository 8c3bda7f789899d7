#include "params/ui/DataDeletionDialog.h"

#include <memory>

#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace params {

DataDeletionDialog::DataDeletionDialog(core::AppContext& ctx, comm::CommLink* link, Model model,
                                       ParamSessionState& state, const sys::Clock& clock)
    : LoggerTargetDialog(158, ctx, link, model, state, loggerTargetRow(model).deleteLineMode, clock),
      params_(model) {
    if (link) {
        session_ = std::make_unique<ParamSession>(params_, state, ctx, *link, host_, clock);
        session_->setCableOnly(true);
    }
}

void DataDeletionDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == 1) start();
    else if (id == 2) cancel();
}

void DataDeletionDialog::start() {
    if (state_.transferring() || (session_ && session_->busy())) return;
    if (text(kOwner).empty()) {
        message(std::u16string(kNoDataOwner));
        return;
    }
    if (text(kNumber).empty() || targetText().find(u'/') != targetText().rfind(u'/')) {
        message(u"Bitte Datenherr und Stations-Nummer ohne \"/\" eingeben!");
        setFocus(kNumber);
        return;
    }
    showInputPanel(false);
    if (!session_ || !link_->isOpen()) {
        message(u"Kann Comm-Port nicht \u00F6ffnen");
        return;
    }
    link_->resetReceiveLine();
    params_.shared().initTargetText = targetText();
    // The logger must be the station named: the session checks it against this.
    params_.stationIdText = targetText();
    state_.readRequest = 0;
    state_.recordIndex = 0;
    state_.writeRequest = static_cast<std::uint32_t>(Kind::DataDeletion);
    session_->start(*this);
}

void DataDeletionDialog::onUser(int code, const ui::Payload& payload) {
    if (!session_) return;
    const std::u16string& line = payload.text;
    if (code == comm::LINK_PARAM_LINE && line.starts_with(u"Falsche Stations")) {
        // Refused: nothing more goes to this logger.
        state_.writeRequest = 0;
        link_->sendText(std::string_view("logoff\r"));
        message(line, u"Daten l\u00F6schen!");
        finishAfterMessage(0, row().logoffAndWait);
        return;
    }
    session_->notify(*this, code, payload);
    if (code == comm::LINK_PARAM_LINE && line.starts_with(u"ok") && state_.writeRequest == 0 &&
        session_->outcome() == ParamOutcome::Done) {
        if (row().logoffAndWait) link_->sendText(std::string_view("logoff\r"));
        message(u"Daten l\u00F6schen erfolgreich:\r" + params_.shared().initTargetText + std::u16string(row().deleted),
                u"Daten l\u00F6schen", ui::Icon::Info);
        finishAfterMessage(1, row().logoffAndWait);
    }
}

void DataDeletionDialog::onTimer(int id) {
    if (session_ && session_->timer(*this, id)) return;
    LoggerTargetDialog::onTimer(id);
}

void runDataDeletion(core::AppContext& ctx, ui::Dialog& owner, Model model) {
    runTargetDialog<DataDeletionDialog>(ctx, owner, model);
}

}  // namespace params

// ---- Preview for `stavrix --render 158`.
namespace {
const ui::Preview kPreview{158, [] {
    return params::previewTargetDialog<params::DataDeletionDialog>(u"VOREv", params::Model::GW8);
}};
}  // namespace
