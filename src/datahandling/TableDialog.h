#pragma once
// Table (dialog 113), opened by "Liste" of the graph: one line per raw data line,
// with the values of the channels the graph shows (DataTable.h). The title names
// the file's station; tapping a line (or Enter on it) shows it whole in a box
// "Wertzeile", while the arrow keys only move through the lines. A file
// that cannot be read or has no SOH closes the dialog after its message.

#include <filesystem>

#include "core/AppContext.h"
#include "datahandling/DataTable.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

class TableDialog : public ui::Dialog {
public:
    static constexpr int kTitle = 1030;
    static constexpr int kLines = 1052;
    static constexpr int kClose = 2;

    TableDialog(std::filesystem::path rawFile, const ChannelSelection& selection);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    std::filesystem::path path_;
    ChannelSelection selection_;
};

// Opens the table of the current station's raw data file over `owner` and
// returns when it is closed.
void showTable(core::AppContext& ctx, ui::Dialog& owner, const ChannelSelection& selection);

}  // namespace datahandling
