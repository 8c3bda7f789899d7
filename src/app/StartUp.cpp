#include "app/StartUp.h"

#include <atomic>
#include <cstdint>

#include "app/Link.h"
#include "app/PasswordDialog.h"
#include "core/Settings.h"
#include "datahandling/MeasurandTable.h"
#include "link/CommLink.h"

namespace app {

Application::Application(ui::EventLoop& loop, const std::filesystem::path& root)
    : loop_(loop), link_(std::make_unique<comm::CommLink>(loop)), main_(ctx_, commands_) {
    ctx_.paths = core::buildPaths(root);
    ctx_.link = link_.get();
    installShellCommands(commands_);
    installFeatureCommands(commands_);
}

Application::~Application() {
    panel_.reset();  // before the main window it belongs to
}

bool Application::start(Mode mode) {
    datahandling::buildMeasurandTable();
    loop_.open(main_);
    if (loop_.menuBar(main_.window()) != kMainMenu) {
        main_.message(u"SHCreateMenuBar Failed", u"Error");
        main_.end(0);
        return false;
    }
    link_->setMainWindow(main_.window());
    // The window in front owns what the link reports: a record editor opened over
    // the workbench gets the lines of its transfer, the workbench again after it.
    link_->setForegroundWindow([this] { return loop_.foregroundAnyThread(); });
    loop_.showInputPanel(false);
    core::createFolders(ctx_.paths);  // whatever then fails to open says so itself
    core::loadSettings(ctx_.paths, ctx_.settings);
    // loggerModel doubles as the receive thread's line-mode memory: the thread
    // reads and rewrites it through atomic_ref so the two threads never tear it.
    link_->setLineModeMemory(
        {[this] { return std::atomic_ref<std::uint32_t>(ctx_.settings.loggerModel).load(); },
         [this](std::uint32_t mode) {
             std::atomic_ref<std::uint32_t>(ctx_.settings.loggerModel).store(mode);
         }});

    CommandEnv env{ctx_, main_};
    if (mode == Mode::QuickQueryFirst) {
        ctx_.settings.currentUser = 0;
        // The start panel is the main window's face behind the quick query.
        panel_.emplace(ctx_.settings.loggerModel);
        loop_.open(*panel_, main_.window());
        commands_.run(cmd::QuickQuery, env);
    } else if (ctx_.settings.startInQuery != 1) {
        PasswordDialog password(ctx_.settings);
        main_.runModal(password);
        commands_.runFileReminder(env);
        panel_.emplace(ctx_.settings.loggerModel);
        loop_.open(*panel_, main_.window());
    } else {
        loop_.setFullScreen(main_.window(), true);
        ctx_.settings.currentUser = 0;
        commands_.run(cmd::QuickQuery, env);
    }
    return true;
}

int Application::run() {
    int code = loop_.run();
    closeLink(ctx_);
    return code;
}

}  // namespace app
