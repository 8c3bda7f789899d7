// Start-up, the main window's commands and the exit, headless on a temporary root.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/StartUp.h"
#include "core/Settings.h"
#include "core/StationEntry.h"
#include "link/CommLink.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Version.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

using app::Application;
using sys::readField;
using testsupport::TempRoot;
namespace cmd = app::cmd;

namespace {

const std::filesystem::path kSettingsRel = "SVData/Settings/Solvadin.SET";

std::string bytesOf(const core::SettingsRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

struct StartUpTest : ::testing::Test {
    TempRoot root;
    headless::Loop loop;
    std::vector<std::string> calls;  // what the hooked-in commands saw

    // A settings file for the start.
    void writeSettings(const std::function<void(core::SettingsRecord&)>& change) {
        core::SettingsRecord r{};
        core::defaultSettings(r);
        sys::writeField(r.users[2].name, u"Keller");
        sys::writeField(r.users[2].visum, u"K");
        change(r);
        root.write(kSettingsRel, bytesOf(r));
    }

    // Starts with a password dialog answered by picking `line` and typing `password`.
    void startNormally(Application& a, std::u16string line = {}, std::u16string password = {}) {
        loop.onModal(109, [this, line, password](ui::Dialog& d) {
            calls.push_back("password");
            if (!line.empty()) d.user().choose(1037, line);
            d.user().type(1017, password);
            d.user().click(1);
        });
        ASSERT_TRUE(a.start());
    }

    app::CommandHandler record(std::string name) {
        return [this, name](app::CommandEnv&) { calls.push_back(name); };
    }
};

}  // namespace

TEST_F(StartUpTest, FirstStartMakesFoldersAndSettingsAndShowsTheStartPanel) {
    Application a(loop, root.path());
    a.commands().setFileReminder(record("reminder"));
    startNormally(a);
    for (const char* folder : {"SVData/ParaSet", "SVData/Settings", "SVData/Export", "SVData/Previous",
                               "SVData/MomData", "SVData/InfoData", "SVData/StatData", "SVData/PeriData",
                               "SVData/ConData", "SVData/Settings/Logger-Modem", "SVData/Settings/SMS-Center",
                               "My Documents/Solvadin"})
        EXPECT_TRUE(std::filesystem::is_directory(root.path() / folder)) << folder;
    EXPECT_TRUE(root.exists(kSettingsRel));
    EXPECT_EQ(readField(a.context().settings.portName), u"COM1:");

    app::MainWindow& main = a.mainWindow();
    EXPECT_EQ(main.caption(), u"Stavrix");
    EXPECT_EQ(loop.menuBar(main.window()), 450);
    EXPECT_FALSE(loop.fullScreen(main.window()));
    EXPECT_EQ(calls, (std::vector<std::string>{"password", "reminder"}));
    ASSERT_NE(a.startPanel(), nullptr);
    EXPECT_TRUE(a.startPanel()->isOpen());
    EXPECT_EQ(a.startPanel()->owner(), main.window());
    EXPECT_EQ(loop.foreground(), a.startPanel()->window());
    EXPECT_EQ(loop.opened(), (std::vector<int>{app::kMainWindowResource, 109, 112}));
    EXPECT_FALSE(loop.inputPanel());
    EXPECT_EQ(app::displayFont(), (ui::Font{30, 400, u"Tahoma"}));
}

TEST_F(StartUpTest, ThePasswordDialogDecidesTheCurrentUser) {
    writeSettings([](core::SettingsRecord& r) {
        sys::writeField(r.appPassword, u"pw");
        r.currentUser = 5;
    });
    {
        Application a(loop, root.path());
        startNormally(a, u"Keller : K", u"pw");
        EXPECT_EQ(a.context().settings.currentUser, 2u);
    }
    headless::Loop again;
    Application b(again, root.path());
    again.onModal(109, [](ui::Dialog& d) {
        d.user().type(1017, u"falsch");
        d.user().click(1);
    });
    ASSERT_TRUE(b.start());
    EXPECT_EQ(b.context().settings.currentUser, 0u);  // start-up goes on anyway
    EXPECT_NE(b.startPanel(), nullptr);
}

TEST_F(StartUpTest, QueryModeGoesStraightToTheQuickQueryFullScreen) {
    writeSettings([](core::SettingsRecord& r) {
        r.startInQuery = 1;
        r.currentUser = 2;
    });
    Application a(loop, root.path());
    a.commands().setFileReminder(record("reminder"));
    a.commands().add(cmd::QuickQuery, [this, &a](app::CommandEnv& env) {
        calls.push_back("query");
        EXPECT_TRUE(loop.fullScreen(env.window.window()));
        EXPECT_EQ(a.context().settings.currentUser, 0u);
    });
    ASSERT_TRUE(a.start());  // no handler for 109: a password dialog would throw
    EXPECT_EQ(calls, (std::vector<std::string>{"query"}));
    EXPECT_EQ(a.startPanel(), nullptr);
    EXPECT_TRUE(loop.fullScreen(a.mainWindow().window()));
    EXPECT_EQ(loop.menuBar(a.mainWindow().window()), 450);  // the menu stays after the query
}

TEST_F(StartUpTest, ParametrierenOpensTheWorkbenchOfTheChosenModel) {
    Application a(loop, root.path());
    startNormally(a);
    std::vector<int> opened;
    for (int id : {144, 168, 114})
        loop.onModal(id, [&opened, id](ui::Dialog& d) {
            opened.push_back(id);
            d.user().click(2);  // "Quit"
        });
    app::StartPanel& panel = *a.startPanel();
    for (std::u16string_view model : {u"RM-7", u"GW-8-512", u"HV-5x"}) {
        panel.user().choose(1037, model);
        panel.user().click(40024);
    }
    a.mainWindow().user().menu(cmd::Workbench);
    EXPECT_EQ(opened, (std::vector<int>{144, 114, 168, 168}));
    // "Quit" left each model's block in its default file.
    for (const char* file : {"default.PG5", "default.PG8", "default.PH5"})
        EXPECT_TRUE(std::filesystem::exists(root.path() / "SVData/ParaSet" / file)) << file;
}

TEST_F(StartUpTest, CollectiveFileReminderAtStartAndBeforeTheStationListAndTheImportCommand) {
    // A collective file of 6000 kB: offered for deletion at start-up (No), and
    // again before the station list (Yes).
    const auto data = root.path() / "My Documents/Solvadin/Solvadin.rdt";
    std::filesystem::create_directories(data.parent_path());
    { std::ofstream(data, std::ios::binary); }
    std::filesystem::resize_file(data, 6000 * 1024);
    loop.answer(ui::Answer::No);
    Application a(loop, root.path());
    startNormally(a);
    // With the import log on and no log yet: first the note, then the question.
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(loop.messages()[0].box.caption, u"Anmerkung");
    EXPECT_EQ(loop.messages()[1].box.caption, u"Frage");
    loop.answer(ui::Answer::Yes);
    loop.onModal(106, [](ui::Dialog& d) { d.user().click(2); });
    a.mainWindow().user().menu(cmd::Stations);
    ASSERT_GE(loop.messages().size(), 4u);
    EXPECT_EQ(loop.messages()[3].box.caption, u"Frage");
    EXPECT_FALSE(std::filesystem::exists(data));

    loop.answerFile(std::nullopt);
    a.mainWindow().user().menu(cmd::Import);
    ASSERT_EQ(loop.files().size(), 1u);
    EXPECT_EQ(loop.files()[0].request.title, u"Open File");
    EXPECT_EQ(loop.messages().back().box.text, u"Import beendet!");
}

TEST_F(StartUpTest, ModelCommandsFollowTheModelChosenOnTheStartPanel) {
    using M = core::LoggerModel;
    Application a(loop, root.path());
    for (auto [model, name] : {std::pair{M::HV5x, "HV"}, {M::GW8, "GW8"}, {M::GW5x, "GW5"}, {M::RM7, "RM7"}}) {
        a.commands().addForModel(cmd::Workbench, model, record(std::string("workbench ") + name));
        a.commands().addForModel(cmd::DeleteData, model, record(std::string("delete ") + name));
        if (model != M::GW5x) a.commands().addForModel(cmd::Initialise, model, record(std::string("init ") + name));
    }
    startNormally(a);
    calls.clear();
    app::StartPanel& panel = *a.startPanel();
    panel.user().choose(1037, u"RM-7");
    panel.user().click(40024);
    panel.user().choose(1037, u"GW-8-512");
    panel.user().click(40024);
    panel.user().choose(1037, u"GW-5x");
    a.mainWindow().user().menu(cmd::Workbench);
    a.mainWindow().user().menu(cmd::Initialise);  // a GW-5x is initialised as a HV-5x
    a.mainWindow().user().menu(cmd::DeleteData);
    EXPECT_EQ(calls, (std::vector<std::string>{"workbench RM7", "workbench GW8", "workbench GW5", "init HV",
                                               "delete GW5"}));
    EXPECT_TRUE(loop.messages().empty());
}

TEST_F(StartUpTest, TheStationListFollowsTheFileReminder) {
    Application a(loop, root.path());
    a.commands().setFileReminder(record("reminder"));
    a.commands().add(cmd::Stations, record("stations"));
    startNormally(a);
    calls.clear();
    a.startPanel()->user().click(40023);
    a.mainWindow().user().menu(cmd::Stations);
    EXPECT_EQ(calls, (std::vector<std::string>{"reminder", "stations", "reminder", "stations"}));
}

TEST_F(StartUpTest, TheEditorCommandMigratesTheOldDirectoryFirst) {
    // Two complete 872-byte records and a partial third.
    std::string old(2 * 872 + 100, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(1 + i % 200);
    root.write("SVData/Settings/Solvadin.DIR", old);
    root.write("SVData/Settings/Pellarin.DIR", "stale");
    Application a(loop, root.path());
    startNormally(a);
    loop.onModal(155, [this](ui::Dialog& d) {
        calls.push_back("editor");
        EXPECT_EQ(d.itemCount(1016), 2);
        d.user().click(1);
    });
    a.mainWindow().user().menu(cmd::EditStations);

    EXPECT_EQ(calls.back(), "editor");
    EXPECT_FALSE(root.exists("SVData/Settings/Solvadin.DIR"));
    std::string migrated = root.read("SVData/Settings/Pellarin.DIR");
    ASSERT_EQ(migrated.size(), 2 * sizeof(core::StationEntry));
    EXPECT_EQ(migrated.substr(0, 872), old.substr(0, 872));
    EXPECT_EQ(migrated.substr(872, 2880), std::string(2880, '\0'));
    EXPECT_EQ(migrated.substr(3752, 872), old.substr(872, 872));
}

TEST_F(StartUpTest, TheStationListOpensFromMenuAndStartPanel) {
    Application a(loop, root.path());
    startNormally(a);
    int shown = 0;
    loop.onModal(106, [&](ui::Dialog& d) {
        ++shown;
        d.user().click(1);
    });
    root.write("SVData/Settings/Pellarin.DIR", "");
    a.startPanel()->user().click(40023);
    a.mainWindow().user().menu(cmd::Stations);
    EXPECT_EQ(shown, 2);
}

TEST_F(StartUpTest, SettingsUsersAndAboutOpenFromTheMenu) {
    Application a(loop, root.path());
    startNormally(a);
    loop.onModal(104, [](ui::Dialog& d) {
        d.user().type(1017, u"ATZ");
        d.user().click(1);
    });
    a.mainWindow().user().menu(cmd::Settings);
    EXPECT_EQ(readField(a.context().settings.modemInit), u"ATZ");
    loop.onModal(134, [](ui::Dialog& d) {
        d.user().type(1017, u"Neuer");
        d.user().click(1);
        d.user().click(2);
    });
    a.mainWindow().user().menu(cmd::Users);
    EXPECT_EQ(readField(a.context().settings.users[0].name), u"Neuer");
    a.mainWindow().user().menu(cmd::About);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, app::aboutText());
    EXPECT_NE(app::aboutText().find(u"\rVersion " + sys::fromUtf8(sys::programVersion()) + u"\r"), std::u16string::npos);
    EXPECT_EQ(loop.messages()[0].box.caption, u"\u00dcber Solvadin");
    a.mainWindow().user().menu(cmd::Guide);  // "Hilfe → Anleitung" opens the guide
    EXPECT_EQ(loop.guidesShown(), 1);
}

TEST_F(StartUpTest, TheSettingsDialogAndTheExitCloseTheSerialPort) {
    testsupport::PtyPeer peer;
    Application a(loop, root.path());
    startNormally(a);
    ASSERT_EQ(a.context().link, &a.link());
    ASSERT_TRUE(a.link().openPort(peer.path(), 0));
    loop.onModal(104, [&](ui::Dialog& d) {
        EXPECT_FALSE(a.link().isOpen());  // before a new port is chosen
        d.user().click(2);
    });
    a.mainWindow().user().menu(cmd::Settings);

    ASSERT_TRUE(a.link().openPort(peer.path(), 0));
    a.mainWindow().user().menu(cmd::Exit);
    EXPECT_FALSE(a.link().isOpen());
}

TEST_F(StartUpTest, ExitSavesTheSettingsAndEndsTheLoop) {
    Application a(loop, root.path());
    startNormally(a);
    a.startPanel()->user().choose(1037, u"GW-5x");
    std::string before = root.read(kSettingsRel);
    a.startPanel()->user().click(2);  // "Beenden"
    EXPECT_TRUE(loop.quitting());
    EXPECT_EQ(a.run(), 0);
    std::string saved = root.read(kSettingsRel);
    ASSERT_EQ(saved.size(), sizeof(core::SettingsRecord));
    EXPECT_NE(saved, before);
    EXPECT_EQ(saved, bytesOf(a.context().settings));
    EXPECT_EQ(a.context().settings.loggerModel, 2u);
    EXPECT_TRUE(loop.messages().empty());
}

TEST_F(StartUpTest, TheCloseBoxEndsTheProgramAsBeendenDoes) {
    Application a(loop, root.path());
    startNormally(a);
    a.context().settings.dialWait = 77;
    a.mainWindow().user().close();
    EXPECT_TRUE(loop.quitting());
    core::SettingsRecord saved{};
    core::loadSettings(a.context().paths, saved);
    EXPECT_EQ(saved.dialWait, 77u);
}

TEST_F(StartUpTest, AFailedSaveIsReportedAndTheProgramEndsAnyway) {
    Application a(loop, root.path());
    startNormally(a);
    std::filesystem::remove(root.path() / kSettingsRel);
    std::filesystem::create_directories(root.path() / kSettingsRel);  // no file can take its place
    a.mainWindow().user().menu(cmd::Exit);
    EXPECT_TRUE(loop.quitting());
    ASSERT_EQ(loop.messages().size(), 1u);
    const std::u16string& text = loop.messages()[0].box.text;
    EXPECT_EQ(text.rfind(u"Die Einstellungen konnten nicht gespeichert werden!\r", 0), 0u);
    EXPECT_NE(text.find(app::aboutText()), std::u16string::npos);
}
