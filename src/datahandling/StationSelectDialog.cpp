#include "datahandling/StationSelectDialog.h"

#include <cstring>
#include <memory>

#include "platform/ui/Preview.h"

namespace datahandling {

StationSelectDialog::StationSelectDialog(core::AppContext& ctx, StationDataOpener openStationData)
    : StationListDialog(106, ctx), openStationData_(std::move(openStationData)) {}

void StationSelectDialog::onInit() {
    if (!loadList(DirectoryOpen::ReadOnly)) end(2);
}

void StationSelectDialog::onCommand(int id, ui::Notify notify) {
    switch (id) {
        case kStationListBox:
            if (notify == ui::Notify::Activated)  // a tap or Enter; arrow keys only move
                if (auto line = selectedLine()) openStation(*line);
            break;
        case kSortByNumber:
        case kSortByName:
            // Sorted in memory: the list may hold changes the directory does not have yet.
            sortBy(id == kSortByName ? 1 : 0);
            showList();
            break;
        case 1: finish(); break;
        default: break;
    }
}

void StationSelectDialog::openStation(std::size_t line) {
    const core::StationEntry chosen = list_[line].entry;
    ctx_.currentStation = chosen;
    if (lacksPaths(ctx_.currentStation)) defaultStationPaths(ctx_.currentStation);
    if (openStationData_) openStationData_(ctx_, *this);
    if (ended()) return;
    // The hand-back: the line takes what the query changed, and the directory is
    // written at once so a later crash or close box cannot lose it.
    if (std::memcmp(&ctx_.currentStation, &chosen, sizeof chosen) != 0) {
        replaceStationItem(list_, line, ctx_.currentStation, sortKey());
        saveList(SaveFilter::All);
    }
    // No line stays selected, so tapping the same station again opens it again.
    showList();
}

void StationSelectDialog::finish() {
    saveList(SaveFilter::All);
    end(1);
}

}  // namespace datahandling

namespace {
// Preview for the picture of dialog 106: sample stations instead of the directory.
struct StationSelectPreview : datahandling::StationSelectDialog {
    using StationSelectDialog::StationSelectDialog;
    void onInit() override { adoptList(datahandling::previewStations(sortKey())); }
};
const ui::Preview kPreview{106, [] {
    static core::AppContext ctx;
    return std::make_unique<StationSelectPreview>(ctx);
}};
}  // namespace
