#include "datahandling/StationListDialog.h"

#include "resources/Resources.h"

namespace datahandling {

void fillStationListBox(ui::Dialog& dialog, int listBox, const StationList& list, int selected) {
    dialog.clearItems(listBox);
    for (const StationListItem& item : list) dialog.insertItem(listBox, -1, item.text);
    dialog.select(listBox, selected);
}

bool StationListDialog::loadList(DirectoryOpen open) {
    auto loaded = loadStationList(ctx_.paths, sortKey(), open);
    if (!loaded) {
        message(res::string(40019));
        return false;
    }
    list_ = std::move(*loaded);
    setCheck(sortKey() == 1 ? kSortByName : kSortByNumber, true);
    showList();
    return true;
}

void StationListDialog::sortBy(std::uint32_t key) {
    ctx_.settings.stationFlag = key;
    setCheck(kSortByNumber, key == 0);
    setCheck(kSortByName, key == 1);
    resortStationList(list_, key);
}

std::optional<std::size_t> StationListDialog::selectedLine() const {
    int line = selection(kStationListBox);
    if (line < 0 || static_cast<std::size_t>(line) >= list_.size()) return std::nullopt;
    return static_cast<std::size_t>(line);
}

bool StationListDialog::saveList(SaveFilter filter) {
    std::string error;
    if (saveStationList(ctx_.paths, list_, filter, &error)) return true;
    message(res::string(40019) + u"\r" + sys::fromUtf8(error));
    return false;
}

}  // namespace datahandling
