#pragma once
// Station form (dialog 105) "Station Erfassen": edits the station edit buffer
// (ctx.editBuffer): owner, number, name, telephone, logger login, logger type,
// the four station flags, and through "Kanal" the channels' control flags.
// Choosing a logger type ticks "sammeln" for GW-8 and ZB-4 and unticks it for
// the others. OK takes the fields (cut to their input limits); "Abbr." leaves
// the edit buffer as it was when the form opened, including a logger type
// already chosen and what "Kanal" changed.

#include <functional>

#include "core/AppContext.h"
#include "datahandling/StationRules.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

class StationFormDialog : public ui::Dialog {
public:
    explicit StationFormDialog(core::AppContext& ctx);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    void accept();
    void cancel();

    core::StationEntry& station_;
    core::StationEntry before_{};
};

// Runs the form over ctx.editBuffer, modal over `owner`, until what was typed
// meets the station rules: each refusal is told and the form asks again with
// what was typed. False when it is cancelled; the edit buffer is then as it was.
// `taken`: another station has the owner and number of the given entry.
bool runStationForm(core::AppContext& ctx, ui::Dialog& owner, StationChange change,
                    const std::function<bool(const core::StationEntry&)>& taken);

}  // namespace datahandling
