#include "params/ui/DialogSessionHost.h"

#include "query/LoginDialog.h"

namespace params {

bool DialogSessionHost::askLogin(ui::Dialog& owner, core::StationEntry& station) {
    query::LoginDialog login(station);
    return owner.runModal(login) == 1;
}

}  // namespace params
