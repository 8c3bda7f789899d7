#pragma once
// Station editor (dialog 155): the station list with "Neu...", "Ändern...",
// "Löschen", the sort key radios and "Beenden". Changes are made in the list
// and reach the directory when the editor closes; entries then lacking a
// number or a name are left out, which is how a station is blanked away.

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
    // Another line has the owner and number of the edit buffer.
    bool takenByAnother(std::size_t line) const;
    void remove();
    void finish();
};

// The "&Bearbeiten..." command: converts an old directory without channel
// tables, then runs the editor modally over `owner`. If the conversion fails its
// reason is shown and the editor does not open (it would start from an empty
// list that the next conversion replaces).
void editStations(core::AppContext& ctx, ui::Dialog& owner);

}  // namespace datahandling
