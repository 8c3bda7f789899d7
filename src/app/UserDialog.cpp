#include "app/UserDialog.h"

#include <string>

#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace app {
namespace {

constexpr int kHeader = 1022, kName = 1017, kFirstName = 1020, kVisum = 1021, kLoggerUser = 1023,
              kLoggerPassword = 1024, kPrevious = 1078, kNext = 1019, kSave = 1, kCancel = 2;

// Characters each field takes over (the Visum field is wider than its input).
constexpr int kNameChars = 24, kVisumChars = 4, kLoggerChars = 21;

bool isEdit(int id) {
    return id == kName || id == kFirstName || id == kVisum || id == kLoggerUser || id == kLoggerPassword;
}

}  // namespace

UserDialog::UserDialog(core::SettingsRecord& settings) : Dialog(134), settings_(settings) {}

void UserDialog::onInit() {
    index_ = 0;
    setLimit(kName, kNameChars);
    setLimit(kFirstName, kNameChars);
    setLimit(kVisum, kVisumChars);
    setLimit(kLoggerUser, kLoggerChars);
    setLimit(kLoggerPassword, kLoggerChars);
    fill();
    showInputPanel(true);
    setFocus(kName);
}

void UserDialog::fill() {
    const core::UserRecord& u = settings_.users[index_];
    setText(kHeader, u"Benutzer " + sys::fromBytes(std::to_string(index_ + 1)) + u" von " +
                         sys::fromBytes(std::to_string(core::kUserCount)));
    setText(kName, sys::readField(u.name));
    setText(kFirstName, sys::readField(u.firstName));
    setText(kVisum, sys::readField(u.visum).substr(0, kVisumChars));
    setText(kLoggerUser, sys::readField(u.loggerUser));
    setText(kLoggerPassword, sys::readField(u.loggerPassword));
}

void UserDialog::save() {
    core::UserRecord& u = settings_.users[index_];
    // The name is taken over even when too short: clearing it frees the entry.
    sys::writeField(u.name, text(kName).substr(0, kNameChars));
    if (sys::readField(u.name).size() < 2) {
        message(u"Der Name muss mindestens zwei Zeichen lang sein!", u"Benutzer");
        return;
    }
    sys::writeField(u.firstName, text(kFirstName).substr(0, kNameChars));
    sys::writeField(u.visum, text(kVisum).substr(0, kVisumChars));
    sys::writeField(u.loggerUser, text(kLoggerUser).substr(0, kLoggerChars));
    sys::writeField(u.loggerPassword, text(kLoggerPassword).substr(0, kLoggerChars));
    if (index_ < core::kUserCount - 1) ++index_;
    fill();
}

void UserDialog::onCommand(int id, ui::Notify notify) {
    if (isEdit(id)) {
        if (notify == ui::Notify::SetFocus) showInputPanel(true);
        else if (notify == ui::Notify::KillFocus) showInputPanel(false);
        return;
    }
    if (notify != ui::Notify::Clicked) return;
    switch (id) {
        case kPrevious:
            if (index_ > 0) --index_;
            fill();
            break;
        case kNext:
            if (index_ < core::kUserCount - 1) ++index_;
            fill();
            break;
        case kSave: save(); break;
        case kCancel:
            showInputPanel(false);
            end(kCancel);
            break;
        default: break;
    }
}

}  // namespace app

namespace {
const ui::Preview kPreview{134, [] {
    static core::SettingsRecord s{};
    auto& u = s.users[0];
    sys::writeField(u.name, u"M\u00fcller");
    sys::writeField(u.firstName, u"J\u00fcrgen");
    sys::writeField(u.visum, u"JM");
    sys::writeField(u.loggerUser, u"messung");
    sys::writeField(u.loggerPassword, u"geheim");
    return std::make_unique<app::UserDialog>(s);
}};
}  // namespace
