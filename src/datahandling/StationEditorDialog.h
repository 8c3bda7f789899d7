#pragma once
// Station editor (dialog 155): the station list with "Neu...", "Ändern...",
// "Löschen", the sort key radios and "Beenden". Changes are made in the list
// and reach the directory when the editor closes; entries then lacking a
// number or a name are left out, which is how a station is blanked away. A new
// station joins the list only when its form is confirmed with what the
// station rules ask (owner, number, name, an identity of its own).

#include <optional>

#include "datahandling/StationListDialog.h"

namespace datahandling {

class StationEditorDialog : public StationListDialog {
public:
    explicit StationEditorDialog(core::AppContext& ctx);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onClose() override { finish(); }

private:
    void newStation();
    void change();
    // A line other than `line` has the owner and number of `e`.
    bool takenByAnother(const core::StationEntry& e, std::optional<std::size_t> line) const;
    void remove();
    void finish();
};

// The "&Bearbeiten..." command: converts an old directory without channel
// tables, then runs the editor modally over `owner`. If the conversion fails its
// reason is shown and the editor does not open (it would start from an empty
// list that the next conversion replaces).
void editStations(core::AppContext& ctx, ui::Dialog& owner);

}  // namespace datahandling
