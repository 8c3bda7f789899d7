#pragma once
// The main window's commands: the ids the menu bar and the start panel send,
// and the table that maps each id to the function that carries it out.
//
// Hooking a command in
// --------------------
// Write a free function taking the CommandEnv and add one line for it to
// installFeatureCommands() in Commands.cpp:
//
//     void openStationList(app::CommandEnv& env) {
//         StationListDialog dlg(env.ctx);
//         env.window.runModal(dlg);          // the main window owns it
//     }
//     ...
//     table.add(app::cmd::Stations, openStationList);
//
// Commands that depend on the logger model chosen on the start panel are added
// per model; the table picks the handler by SettingsRecord::loggerModel:
//
//     table.addForModel(app::cmd::Workbench, datahandling::LoggerModel::GW8, openGw8Workbench);
//
// A command without a handler shows a short "not yet available" note. The
// shell's own commands (about box, exit, settings, users) are installed by
// installShellCommands() in ShellCommands.cpp.

#include <functional>
#include <map>
#include <utility>

#include "core/AppContext.h"
#include "core/LoggerModel.h"
#include "platform/ui/Dialog.h"

namespace app {

namespace cmd {
inline constexpr int About = 40010;         // "Über Solvadin"
inline constexpr int Exit = 40015;          // "&Beenden", start panel "Beenden"
inline constexpr int EditStations = 40016;  // "&Bearbeiten...": station editor
inline constexpr int Settings = 40020;      // "&Einstellungen..."
inline constexpr int Import = 40022;        // "Stations-Import..."
inline constexpr int Stations = 40023;      // "&Stationen...", start panel "Stationen abfragen..."
inline constexpr int Workbench = 40027;     // "&Parametrieren...", start panel "Parametrieren..."
inline constexpr int Initialise = 40028;    // "Initialisieren..."
inline constexpr int DeleteData = 40029;    // "Daten löschen..."
inline constexpr int Export = 40031;        // "&Datenfile exportieren..."
inline constexpr int QuickQuery = 40032;    // "Tessaro..", start panel "Tessaro"
inline constexpr int Users = 40033;         // "Benutzer..."
inline constexpr int Guide = 40034;         // "&Anleitung" (F1): the user guide
inline constexpr int Collect = 40040;       // "Alle Modemstationen abfragen"
}  // namespace cmd

// What a command works with.
struct CommandEnv {
    core::AppContext& ctx;
    ui::Dialog& window;  // the main window: owner of the dialogs a command opens
};

using CommandHandler = std::function<void(CommandEnv&)>;

// The note a command without a handler shows.
inline constexpr std::u16string_view kNotYetAvailable = u"Diese Funktion ist noch nicht verf\u00fcgbar.";

class CommandTable {
public:
    // Replaces an earlier handler of the id.
    void add(int id, CommandHandler handler);
    // A handler for one logger model of a model-dependent command.
    void addForModel(int id, core::LoggerModel model, CommandHandler handler);
    // The data-file reminder, run at start-up and before the station list.
    void setFileReminder(CommandHandler handler) { fileReminder_ = std::move(handler); }

    // True if `id` (for the current model, where that matters) has a handler.
    bool handles(int id, std::uint32_t loggerModel = 0) const;

    // Runs the command; one without a handler shows kNotYetAvailable.
    void run(int id, CommandEnv& env) const;
    void runFileReminder(CommandEnv& env) const;

private:
    const CommandHandler* find(int id, std::uint32_t loggerModel) const;

    std::map<int, CommandHandler> handlers_;
    std::map<std::pair<int, std::uint32_t>, CommandHandler> modelHandlers_;
    CommandHandler fileReminder_;
};

// The shell's own commands.
void installShellCommands(CommandTable& table);

// The commands of other subsystems (station list, editor, query, workbench, ...):
// one line each, see the top of this file.
void installFeatureCommands(CommandTable& table);

}  // namespace app
