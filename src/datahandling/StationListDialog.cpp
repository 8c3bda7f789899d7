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
    adoptList(std::move(*loaded));
    return true;
}

void StationListDialog::adoptList(StationList list) {
    list_ = std::move(list);
    setCheck(sortKey() == 1 ? kSortByName : kSortByNumber, true);
    showList();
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

StationList previewStations(std::uint32_t stationFlag) {
    struct Sample {
        const char16_t *owner, *number, *name;
    };
    const Sample samples[] = {{u"BY001", u"0100", u"Pegel Zusam"},      {u"BY001", u"0200", u"Inn Rosenheim"},
                              {u"BY002", u"0300", u"Isar Bad Tölz"},    {u"BY002", u"0310", u"Würm Gauting"},
                              {u"OÖ0014", u"12205", u"Große Mühl Neufelden"}, {u"BW014", u"1225", u"Fils Süßen"}};
    StationList list;
    for (const Sample& s : samples) {
        core::StationEntry e{};
        sys::writeField(e.owner, s.owner);
        sys::writeField(e.number, s.number);
        sys::writeField(e.name, s.name);
        insertStationItem(list, e, stationFlag);
    }
    return list;
}

}  // namespace datahandling
