#pragma once
// What the station selection (106) and the station editor (155) share: list box
// 1016 showing a sorted StationList, the sort key radios "Nummer" and "Name",
// and writing the list back to the station directory.
//
// The StationList is the model; the list box shows its texts in the same order,
// so line i of the box is list_[i].

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/AppContext.h"
#include "datahandling/StationDirectory.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

inline constexpr int kStationListBox = 1016;
inline constexpr int kSortByNumber = 1006;  // radio "Nummer": sort key 0
inline constexpr int kSortByName = 1007;    // radio "Name": sort key 1

// Shows the texts of `list` in the list box `listBox`, in list order, and
// selects line `selected` (-1: none). Other dialogs with a station list box may
// use it too.
void fillStationListBox(ui::Dialog& dialog, int listBox, const StationList& list, int selected = -1);

// A few sample stations for the dialogs' previews.
StationList previewStations(std::uint32_t stationFlag);

class StationListDialog : public ui::Dialog {
protected:
    StationListDialog(int resourceId, core::AppContext& ctx) : Dialog(resourceId), ctx_(ctx) {}

    // Reads the directory into the list and the box, and ticks the radio of the
    // sort key. False when the directory cannot be opened: message 40019 is shown
    // and the caller closes.
    bool loadList(DirectoryOpen open);
    // Takes `list` as the dialog's list and shows it (what loadList does after reading).
    void adoptList(StationList list);
    void showList(int selected = -1) { fillStationListBox(*this, kStationListBox, list_, selected); }
    // Stores the sort key in the settings and sorts the lines by their new texts.
    void sortBy(std::uint32_t key);
    // The selected line, if any.
    std::optional<std::size_t> selectedLine() const;
    // Writes the list to the directory. A failure shows message 40019 with the
    // reason; the old directory is then left as it was.
    bool saveList(SaveFilter filter);

    std::uint32_t sortKey() const { return ctx_.settings.stationFlag == 1 ? 1u : 0u; }

    core::AppContext& ctx_;
    StationList list_;
};

}  // namespace datahandling
