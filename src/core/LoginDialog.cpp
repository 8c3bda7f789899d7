#include "core/LoginDialog.h"

#include <memory>

#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace core {

using core::kLoggerPasswordInputLimit;
using core::kLoggerUserInputLimit;

LoginDialog::LoginDialog(core::StationEntry& station) : Dialog(152), station_(station) {}

void LoginDialog::onInit() {
    setText(kUser, sys::readField(station_.loggerUser));
    setText(kPassword, sys::readField(station_.loggerPassword));
    setFocus(kUser);
    showInputPanel(true);
}

void LoginDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == 1) {
        sys::writeField(station_.loggerUser, text(kUser).substr(0, core::kLoggerUserInputLimit));
        sys::writeField(station_.loggerPassword, text(kPassword).substr(0, core::kLoggerPasswordInputLimit));
        showInputPanel(false);
        end(1);
    } else if (id == 2) {
        showInputPanel(false);
        end(2);
    }
}

}  // namespace core

// ---- Preview for `stavrix --render 152`.
namespace {
const ui::Preview kPreview{152, [] {
    static core::StationEntry station = [] {
        core::StationEntry s{};
        sys::writeField(s.loggerUser, u"pegel");
        sys::writeField(s.loggerPassword, u"geheim");
        return s;
    }();
    return std::make_unique<core::LoginDialog>(station);
}};
}  // namespace
