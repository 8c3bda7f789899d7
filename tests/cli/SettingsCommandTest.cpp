#include <gtest/gtest.h>

#include "core/Settings.h"
#include "platform/sys/SingleInstance.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::runCli;
using testsupport::TempRoot;

namespace {

class SettingsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(testsupport::programPath("stavrix-cli")))
            << "build stavrix-cli first";
    }
    core::SettingsRecord load() {
        core::SettingsRecord r{};
        EXPECT_TRUE(core::loadSettings(root.paths(), r));
        return r;
    }
    TempRoot root;
};

}  // namespace

TEST_F(SettingsCommand, ShowOnAnEmptyRootCreatesFoldersAndPrintsDefaults) {
    auto r = runCli(root.path(), {"settings", "show"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line : {"\nportName: COM1:\n", "\nmodemInit: &MU1\n", "\nqueryKind: 6\n",
                             "\ndialWait: 60\n", "\nlineColours: 0x000000 0xFF0000 0xFF0000 0x0000FF ",
                             "\ndataFilePath: My Documents\\Solvadin\\Solvadin.rdt\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_EQ(r.out.rfind("deviceName: ", 0), 0u);  // table order: the first field first
    EXPECT_EQ(r.out.find("users["), std::string::npos);
    EXPECT_TRUE(root.exists("SVData/ConData"));
    EXPECT_TRUE(root.exists("My Documents/Solvadin"));
}

TEST_F(SettingsCommand, SetStoresTheField) {
    struct Case {
        const char* field;
        const char* value;
        const char* shown;
    } cases[] = {
        {"portName", "/dev/ttyUSB0", "portName: /dev/ttyUSB0"},
        {"modemInit", "&F&C1", "modemInit: &F&C1"},
        {"dialWait", "90", "dialWait: 90"},
        {"queryKind", "8", "queryKind: 8"},
        {"startInQuery", "1", "startInQuery: 1"},
        {"loggerModel", "3", "loggerModel: 3"},
        {"dataFilePath", "My Documents\\Solvadin\\Alle.rdt", "dataFilePath: My Documents\\Solvadin\\Alle.rdt"},
        {"dataOwnerCode", "BY001", "dataOwnerCode: BY001"},
        {"dataOwnerText", "Wasserwirtschaftsamt\\nMüllerstraße 1", "dataOwnerText: Wasserwirtschaftsamt\\nMüllerstraße 1"},
    };
    for (const auto& c : cases) {
        auto set = runCli(root.path(), {"settings", "set", c.field, c.value});
        EXPECT_EQ(set.exitCode, 0) << c.field << ": " << set.err;
        auto show = runCli(root.path(), {"settings", "show"});
        EXPECT_NE(show.out.find(std::string("\n") + c.shown + "\n"), std::string::npos) << c.shown;
    }
    core::SettingsRecord r = load();
    EXPECT_EQ(sys::readField(r.dataOwnerText), u"Wasserwirtschaftsamt\r\nM\u00fcllerstra\u00dfe 1");
    EXPECT_EQ(r.dialWait, 90u);
}

TEST_F(SettingsCommand, RefusedValuesSaveNothing) {
    ASSERT_EQ(runCli(root.path(), {"settings", "set", "dialWait", "75"}).exitCode, 0);
    std::string before = root.read("SVData/Settings/Solvadin.SET");
    struct Case {
        const char* field;
        std::string value;
        const char* message;
    } cases[] = {
        {"queryKind", "9", "von 0 bis 8"},
        {"loggerModel", "-1", "von 0 bis 3"},
        {"startInQuery", "ja", "von 0 bis 1"},
        {"dialWait", "0", "von 1 bis 3600"},
        {"dataOwnerCode", "ABCDEF", "höchstens 5 Zeichen"},
        {"dataOwnerCode", "A/B", "\"/\""},
        {"portName", "", "nicht leer"},
        {"modemInit", std::string(32, 'X'), "höchstens 31 Zeichen"},
        {"modemInit", "AT\r", "Steuerzeichen"},
        {"dataFilePath", std::string(256, 'p'), "höchstens 255 Zeichen"},
        {"dataFilePath", "/media/stick/alle.rdt", "führt aus dem Datenordner hinaus"},
        {"logFilePath", "..\\..\\log.txt", "führt aus dem Datenordner hinaus"},
        {"deviceName", "Modem \u4e2d", "nicht gespeichert werden"},
        {"noSuchField", "1", "Unbekanntes Feld"},
    };
    for (const auto& c : cases) {
        auto r = runCli(root.path(), {"settings", "set", c.field, c.value});
        EXPECT_EQ(r.exitCode, 2) << c.field;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.field << ": " << r.err;
    }
    EXPECT_EQ(root.read("SVData/Settings/Solvadin.SET"), before);
    EXPECT_EQ(runCli(root.path(), {"settings", "set", "dialWait"}).exitCode, 2);
}

TEST_F(SettingsCommand, PasswordsAreNotPrinted) {
    core::AppPaths paths = root.paths();
    core::createFolders(paths);
    core::SettingsRecord r{};
    core::defaultSettings(r);
    sys::writeField(r.appPassword, u"geheim");
    sys::writeField(r.users[1].name, u"Huber");
    sys::writeField(r.users[1].loggerPassword, u"sesam");
    ASSERT_TRUE(core::saveSettings(paths, r));
    auto show = runCli(root.path(), {"settings", "show"});
    EXPECT_NE(show.out.find("\nappPassword: ****\n"), std::string::npos);
    EXPECT_NE(show.out.find("\nusers[1]: name=Huber "), std::string::npos);
    EXPECT_EQ(show.out.find("geheim"), std::string::npos);
    EXPECT_EQ(show.out.find("sesam"), std::string::npos);
}

TEST_F(SettingsCommand, SetIsRefusedWhileTheProgramWithWindowsRuns) {
    ASSERT_EQ(runCli(root.path(), {"settings", "set", "dataOwnerCode", "BY001"}).exitCode, 0);
    {
        // The lock the running program holds on its root.
        sys::SingleInstance program(root.path());
        ASSERT_EQ(program.role(), sys::SingleInstance::Role::First);
        auto r = runCli(root.path(), {"settings", "set", "dataOwnerCode", "BY002"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("Das Programm stavrix (mit Fenstern) l\u00E4uft auf " + root.path().string()),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Nichts wurde gespeichert"), std::string::npos) << r.err;
        EXPECT_EQ(sys::readField(load().dataOwnerCode), u"BY001");
        EXPECT_EQ(runCli(root.path(), {"settings", "show"}).exitCode, 0);  // looking is fine
    }
    ASSERT_EQ(runCli(root.path(), {"settings", "set", "dataOwnerCode", "BY002"}).exitCode, 0);
    EXPECT_EQ(sys::readField(load().dataOwnerCode), u"BY002");
}
