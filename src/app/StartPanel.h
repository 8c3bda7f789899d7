#pragma once
// The start panel (dialog 112): a modeless panel in the main window whose
// buttons send the main window's commands and whose combo box chooses the
// logger model.

#include <cstdint>

#include "platform/ui/Dialog.h"

namespace app {

class StartPanel : public ui::Dialog {
public:
    // loggerModel: the settings field the combo box edits (0 HV-5x, 1 GW-8,
    // 2 GW-5x, 3 RM-7), through atomic_ref since the receive thread may rewrite
    // it. Commands go to the owner window given to open().
    explicit StartPanel(std::uint32_t& loggerModel);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    bool escapeCloses() const override { return false; }  // its close ends the program

private:
    std::uint32_t& loggerModel_;
};

}  // namespace app
