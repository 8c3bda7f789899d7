#include "app/Link.h"

#include "link/CommLink.h"

namespace app {

void closeLink(core::AppContext& ctx) {
    if (ctx.link && ctx.link->isOpen()) ctx.link->closePort();
}

}  // namespace app
