#include "app/MainWindow.h"

#include "platform/sys/LocalText.h"
#include "platform/sys/Version.h"

namespace app {

std::u16string aboutText() {
    return u"Solvadin / Stavrix\rVersion " + sys::fromUtf8(sys::programVersion()) +
           u"\rStationsabfrage, Datenabruf und Parametrierung von Datenloggern";
}

MainWindow::MainWindow(core::AppContext& ctx, const CommandTable& commands)
    : Dialog(kMainWindowResource), ctx_(ctx), commands_(commands) {}

void MainWindow::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    CommandEnv env{ctx_, *this};
    commands_.run(id, env);
}

void MainWindow::onClose() { onCommand(cmd::Exit, ui::Notify::Clicked); }

}  // namespace app
