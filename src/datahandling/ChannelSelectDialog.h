#pragma once
// Channel selection (dialog 124) "Messkanäle": one row per channel 1 to 10 of a
// station that has a measurand. The first box marks the channel for the manual
// control measurement; the second, offered only for the level measurands 1 and
// 2, makes its manual value a dip depth. OK rebuilds those two control flags of
// the ten channels; channels 11 to 16 are left alone.

#include "core/StationEntry.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

class ChannelSelectDialog : public ui::Dialog {
public:
    explicit ChannelSelectDialog(core::StationEntry& station);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

    static constexpr int kRows = 10;
    static constexpr int takesPartBox(int row) { return 1100 + row; }
    static constexpr int labelOf(int row) { return 1110 + row; }
    static constexpr int dipDepthBox(int row) { return 1120 + row; }

private:
    void accept();

    core::StationEntry& station_;
};

}  // namespace datahandling
