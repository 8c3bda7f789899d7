#pragma once
// Data deletion (dialog 158) "Daten löschen": the parameter session logs in to
// the logger on the cable, checks that it is the station named, and sends the
// deletion line "PZak/M/1/0/owner/number". The logger confirms with "ok", or
// refuses in its own words ("Falsche Stations-Nummer ...").

#include "params/protocol/ModelParams.h"
#include "params/ui/DialogSessionHost.h"
#include "params/ui/LoggerTargetDialog.h"

namespace params {

class DataDeletionDialog : public LoggerTargetDialog {
public:
    DataDeletionDialog(core::AppContext& ctx, comm::CommLink* link, Model model, ParamSessionState& state,
                       const sys::Clock& clock = sys::systemClock());

    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;

    ParamSession& session() { return *session_; }

private:
    void start();

    ModelParams params_;
    DialogSessionHost host_;
    std::unique_ptr<ParamSession> session_;
};

// Command 40029: the data deletion of a model.
void runDataDeletion(core::AppContext& ctx, ui::Dialog& owner, Model model);

}  // namespace params
