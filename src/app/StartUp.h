#pragma once
// The program's start-up and run: paths, main window, folders and settings,
// then the password dialog and the start panel, or in query mode the quick
// query over a full-screen main window; the message loop; the clean-up.
//
//     qtui::Loop loop;                      // or headless::Loop in tests
//     app::Application application(loop, sys::rootFolder(rootOption));
//     if (!application.start()) return 0;
//     return application.run();
//
// The application owns the serial link (AppContext::link) and closes it at
// the end. Commands are installed by the constructor (installShellCommands, then
// installFeatureCommands); tests may add or replace handlers before start().

#include <filesystem>
#include <memory>
#include <optional>

#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/StartPanel.h"
#include "core/AppContext.h"
#include "platform/ui/EventLoop.h"

namespace comm {
class CommLink;
}

namespace app {

class Application {
public:
    Application(ui::EventLoop& loop, const std::filesystem::path& root);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Everything up to the message loop. False: the main window could not get
    // its menu bar ("SHCreateMenuBar Failed" was shown) and the program ends.
    // QuickQueryFirst (stavrix --demo): the quick query at once, as in query mode
    // but in a normal window, over the main window with its start panel.
    enum class Mode { AsSet, QuickQueryFirst };
    bool start(Mode mode = Mode::AsSet);
    // The message loop until the exit command, then the clean-up; the exit code.
    int run();

    core::AppContext& context() { return ctx_; }
    comm::CommLink& link() { return *link_; }
    CommandTable& commands() { return commands_; }
    MainWindow& mainWindow() { return main_; }
    StartPanel* startPanel() { return panel_ ? &*panel_ : nullptr; }

private:
    ui::EventLoop& loop_;
    core::AppContext ctx_;
    std::unique_ptr<comm::CommLink> link_;
    CommandTable commands_;
    MainWindow main_;
    std::optional<StartPanel> panel_;
};

}  // namespace app
