#include "app/PasswordDialog.h"

#include <string>

#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace app {
namespace {

constexpr int kOk = 1, kCancel = 2, kChange = 3;
constexpr int kUserCombo = 1037, kPassword = 1017;
constexpr int kOldPassword = 1017, kNewPassword = 1018, kConfirmation = 1079;
// What the password fields take (longer input cannot match anything stored).
constexpr int kTypedChars = 79;

bool passwordAccepted(const core::SettingsRecord& s, std::u16string_view typed) {
    sys::LocalText stored = sys::readField(s.appPassword);
    return stored.empty() || stored == typed;
}

}  // namespace

// ---- Password dialog ---------------------------------------------------------

PasswordDialog::PasswordDialog(core::SettingsRecord& settings) : Dialog(109), settings_(settings) {}

void PasswordDialog::onInit() {
    setLimit(kPassword, kTypedChars);
    setText(kPassword, u"");
    for (int i = 0; i < core::kUserCount; ++i) {
        const core::UserRecord& u = settings_.users[i];
        sys::LocalText name = sys::readField(u.name);
        if (name.empty()) continue;
        addItem(kUserCombo, name + u' ' + sys::readField(u.firstName) + u": " + sys::readField(u.visum), i);
    }
    select(kUserCombo, 0);
    showInputPanel(true);
    setFocus(kPassword);
}

void PasswordDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    switch (id) {
        case kOk: {
            int line = selection(kUserCombo);
            const int* user = line >= 0 ? itemAs<int>(kUserCombo, line) : nullptr;
            bool accepted = passwordAccepted(settings_, text(kPassword).substr(0, kTypedChars));
            settings_.currentUser = user && accepted ? static_cast<std::uint32_t>(*user) : 0;
            showInputPanel(false);
            end(kOk);
            break;
        }
        case kCancel:
            settings_.currentUser = 0;
            showInputPanel(false);
            end(kCancel);
            break;
        case kChange: {
            PasswordChangeDialog change(settings_);
            runModal(change);
            showInputPanel(true);
            break;
        }
        default: break;
    }
}

// ---- Password change dialog ----------------------------------------------------

PasswordChangeDialog::PasswordChangeDialog(core::SettingsRecord& settings) : Dialog(110), settings_(settings) {}

void PasswordChangeDialog::onInit() {
    for (int id : {kOldPassword, kNewPassword, kConfirmation}) setLimit(id, kTypedChars);
    showInputPanel(true);
    setFocus(kOldPassword);
}

void PasswordChangeDialog::close(int result) {
    showInputPanel(false);
    end(result);
}

void PasswordChangeDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == kCancel) {
        close(kCancel);
        return;
    }
    if (id != kOk) return;
    // A wrong old password closes the dialog without a word and without change.
    if (!passwordAccepted(settings_, text(kOldPassword))) {
        close(kCancel);
        return;
    }
    sys::LocalText fresh = text(kNewPassword);
    if (fresh.size() > kPasswordChars) {
        message(u"Das neue Passwort darf h\u00f6chstens 21 Zeichen lang sein!", u"Stavrix");
        setText(kNewPassword, u"");
        setText(kConfirmation, u"");
        setFocus(kNewPassword);
        return;
    }
    if (fresh == text(kConfirmation)) {
        sys::writeField(settings_.appPassword, fresh);
        message(u"Ihr Passwort wurde ge\u00e4ndert!", u"Stavrix", ui::Icon::Info);
    } else {
        message(u"Ihr Passwort wurde NICHT ge\u00e4ndert!", u"Stavrix");
    }
    close(kOk);
}

}  // namespace app

namespace {
const ui::Preview kPreview{109, [] {
    static core::SettingsRecord s{};
    sys::writeField(s.users[0].name, u"M\u00fcller");
    sys::writeField(s.users[0].firstName, u"J\u00fcrgen");
    sys::writeField(s.users[0].visum, u"JM");
    sys::writeField(s.users[1].name, u"\u00d6hler");
    sys::writeField(s.users[1].firstName, u"Eva");
    sys::writeField(s.users[1].visum, u"E\u00d6");
    return std::make_unique<app::PasswordDialog>(s);
}};
}  // namespace
