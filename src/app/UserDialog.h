#pragma once
// The user table dialog (134 "Benutzer"): pages through the ten users of the
// settings record; "Speichern >" stores the shown entry and turns the page.
// Changes live in the record and reach the file when the program ends.

#include "core/SettingsRecord.h"
#include "platform/ui/Dialog.h"

namespace app {

class UserDialog : public ui::Dialog {
public:
    explicit UserDialog(core::SettingsRecord& settings);

    int index() const { return index_; }

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    void fill();
    void save();

    core::SettingsRecord& settings_;
    int index_ = 0;
};

}  // namespace app
