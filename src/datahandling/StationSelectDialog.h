#pragma once
// Station selection (dialog 106): the stations of the directory, sorted by
// number or name. Tapping a line makes that station the current one and opens
// its data dialog; what the query changed in the current station (last
// download, channels) is handed back into the list and written to the directory
// as soon as the data dialog returns. "Beenden" writes the list and closes.

#include <functional>

#include "datahandling/StationListDialog.h"

namespace datahandling {

// Opens the station data dialog (108) modally over `owner` for
// ctx.currentStation, which it may change.
using StationDataOpener = std::function<void(core::AppContext& ctx, ui::Dialog& owner)>;

class StationSelectDialog : public StationListDialog {
public:
    // Without an opener a tap only makes the station current.
    explicit StationSelectDialog(core::AppContext& ctx, StationDataOpener openStationData = {});

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onClose() override { finish(); }

private:
    void openStation(std::size_t line);
    void finish();

    StationDataOpener openStationData_;
};

}  // namespace datahandling
