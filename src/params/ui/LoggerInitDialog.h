#pragma once
// Initialisation (dialog 153) "Initialisieren": tells the logger on the cable
// which data owner and station it belongs to and sets its clock from the
// handheld's, always in standard time ("Rechner hat Sommerzeit" moves the
// local time back by the zone's biases). The logger returns the line, the
// handheld confirms with "ok", the logger's "ok" ends the dialog.

#include <optional>
#include <string>

#include "link/SilenceWatch.h"
#include "params/ui/LoggerTargetDialog.h"

namespace params {

class LoggerInitDialog : public LoggerTargetDialog {
public:
    LoggerInitDialog(core::AppContext& ctx, comm::CommLink* link, Model model, ParamSessionState& state,
                     const sys::Clock& clock = sys::systemClock());

    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;

    // "PZak/R/1/0/owner/number/dd.mm.yyyy/hh:mm:ss\r" in logger bytes, for the
    // fields and the clock now.
    std::string initLine() const;

    // How the last "OK" ended: None while it runs (or before), Done after the
    // logger's "ok" to its own line, else the failure (also shown).
    ParamOutcome outcome() const { return outcome_; }

protected:
    void cancel() override;

private:
    void send();
    void failWith(ParamOutcome outcome, const std::u16string& text);

    std::optional<comm::SilenceWatch> silence_;  // none without a link
    std::string sent_;          // the line sent, without its CR
    bool echoSeen_ = false;     // the logger returned it unchanged and was told "ok"
    ParamOutcome outcome_ = ParamOutcome::None;
};

// Command 40028: the initialisation of a model.
void runLoggerInit(core::AppContext& ctx, ui::Dialog& owner, Model model);

}  // namespace params
