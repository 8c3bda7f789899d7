#include "params/ui/LoggerTargetDialog.h"

#include "platform/sys/LocalText.h"

namespace params {
namespace {

constexpr std::u16string_view kConfirmOnFront = u"\r\nSie m\u00FCssen noch auf Logger-Front best\u00E4tigen!";

constexpr LoggerTargetRow kRows[] = {
    {Model::HV5x, 0, 0, u"\r\nKeine Best\u00E4tigung n\u00F6tig!", false, true},
    {Model::GW8, 1, 1, u"", true, false},
    {Model::GW5x, 0, 0, kConfirmOnFront, false, true},
    {Model::RM7, 100, 0, kConfirmOnFront, false, true},
};

}  // namespace

const LoggerTargetRow& loggerTargetRow(Model model) {
    return kRows[static_cast<std::size_t>(model) % std::size(kRows)];
}

LoggerTargetDialog::LoggerTargetDialog(int resourceId, core::AppContext& ctx, comm::CommLink* link, Model model,
                                       ParamSessionState& state, std::uint32_t lineMode, const sys::Clock& clock)
    : Dialog(resourceId), ctx_(ctx), link_(link), model_(model), state_(state), lineMode_(lineMode), clock_(clock) {}

void LoggerTargetDialog::onInit() {
    if (link_) {
        link_->ownerWindow = window();
        link_->linkState = comm::Idle;
        link_->openPort(core::parameterPortName(ctx_, static_cast<std::uint32_t>(model_)), lineMode_);  // a failure is told by the link
    }
    const std::u16string owner = sys::readField(ctx_.settings.dataOwnerCode);
    setText(kOwner, owner);
    // Only the maker's service data owner may initialise or clear a logger of
    // another data owner.
    enable(kOwner, owner.starts_with(u"VOREv"));
    const sys::TimeZone zone = clock_.timeZone();
    if (zone.state == sys::ZoneState::Unknown)
        message(u"Sie sollten die Zeitzone noch richtig einstellen!", u"Info");
    if (has(kSummerTime)) setCheck(kSummerTime, zone.state == sys::ZoneState::Daylight);
    setFocus(kNumber);
    showInputPanel(true);
}

std::u16string LoggerTargetDialog::targetText() const {
    return text(kOwner).substr(0, 63) + u"/" + text(kNumber).substr(0, 63);
}

void LoggerTargetDialog::closeLink() {
    killTimer(comm::LINK_CONNECTED);
    killTimer(comm::kSilenceTimer);
    if (!link_) return;
    link_->linkState = comm::Idle;
    link_->closePort();
}

void LoggerTargetDialog::cancel() {
    if (link_ && link_->isOpen()) link_->sendText(std::string_view("logoff\r"));
    state_.readRequest = state_.writeRequest = 0;
    closeLink();
    showInputPanel(false);
    end(0);
}

void LoggerTargetDialog::finishAfterMessage(int result, bool wait) {
    if (wait) {
        // GW-8 takes its time over the logoff before the line goes.
        pendingResult_ = result;
        if (link_) link_->linkState = comm::Idle;
        setTimer(kCloseTimer, 500);
        return;
    }
    closeLink();
    end(result);
}

void LoggerTargetDialog::onTimer(int id) {
    if (id != kCloseTimer) return;
    killTimer(kCloseTimer);
    closeLink();
    end(pendingResult_);
}

}  // namespace params
