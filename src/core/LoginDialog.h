#pragma once
// Login (dialog 152) "Anmelden": the logger user and password of a station,
// shared by the query sessions and the parameter session (so it lies below both),
// asked again after a logger refused them. OK takes up to 20 characters of each
// back into the station; "Cancel" leaves it as it was.

#include "core/StationEntry.h"
#include "platform/ui/Dialog.h"

namespace core {

class LoginDialog : public ui::Dialog {
public:
    static constexpr int kUser = 1017;
    static constexpr int kPassword = 1018;

    explicit LoginDialog(core::StationEntry& station);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    core::StationEntry& station_;
};

}  // namespace core
