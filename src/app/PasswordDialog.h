#pragma once
// The password dialog (109 "Passwort") at start-up: the user picks their entry
// and gives the application password. It always lets the start-up go on; it
// only decides SettingsRecord::currentUser (user 0 on a wrong password or
// Cancel). "Ändern..." opens the password change dialog (110).
//
// The password change dialog (110 "Passwort ändern") replaces the application
// password after checking the old one and a confirmation. A new password
// longer than the record holds (21 characters) is refused with a message
// rather than cut, so the password a user types at the next start is the one
// that was stored.

#include <cstddef>

#include "core/SettingsRecord.h"
#include "platform/ui/Dialog.h"

namespace app {

// Longest application password the record holds.
inline constexpr std::size_t kPasswordChars = 21;

class PasswordDialog : public ui::Dialog {
public:
    explicit PasswordDialog(core::SettingsRecord& settings);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    core::SettingsRecord& settings_;
};

class PasswordChangeDialog : public ui::Dialog {
public:
    explicit PasswordChangeDialog(core::SettingsRecord& settings);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

private:
    void close(int result);

    core::SettingsRecord& settings_;
};

}  // namespace app
