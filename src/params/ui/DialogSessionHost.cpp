#include "params/ui/DialogSessionHost.h"

#include "core/LoginDialog.h"

namespace params {

bool DialogSessionHost::askLogin(ui::Dialog& owner, core::StationEntry& station) {
    core::LoginDialog login(station);
    return owner.runModal(login) == 1;
}

}  // namespace params
