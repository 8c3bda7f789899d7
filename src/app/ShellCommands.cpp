// The shell's own commands: About box, user guide, exit, settings, users.

#include "app/Commands.h"
#include "app/Link.h"
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"
#include "app/UserDialog.h"
#include "core/Settings.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/EventLoop.h"

namespace app {
namespace {

void about(CommandEnv& env) { env.window.message(aboutText(), u"\u00dcber Solvadin", ui::Icon::Info); }

void guide(CommandEnv& env) {
    if (!env.window.loop().showGuide(env.window.window()))
        env.window.message(u"Die Anleitung (Anleitung.md) wurde nicht gefunden.", u"Anleitung", ui::Icon::Info);
}

// The record reaches the file only here. A failed save is reported with what
// went wrong; the program ends anyway.
void exitProgram(CommandEnv& env) {
    std::string error;
    if (!core::saveSettings(env.ctx.paths, env.ctx.settings, &error))
        env.window.message(u"Die Einstellungen konnten nicht gespeichert werden!\r" + sys::fromUtf8(error) +
                               u"\r\r" + aboutText(),
                           u"Stavrix");
    closeLink(env.ctx);
    env.window.loop().quit(0);
}

void settings(CommandEnv& env) {
    SettingsDialog dlg(env.ctx.settings, env.ctx.paths, {}, [&ctx = env.ctx] { closeLink(ctx); });
    env.window.runModal(dlg);
}

void users(CommandEnv& env) {
    UserDialog dlg(env.ctx.settings);
    env.window.runModal(dlg);
}

}  // namespace

void installShellCommands(CommandTable& table) {
    table.add(cmd::About, about);
    table.add(cmd::Guide, guide);
    table.add(cmd::Exit, exitProgram);
    table.add(cmd::Settings, settings);
    table.add(cmd::Users, users);
}

}  // namespace app
