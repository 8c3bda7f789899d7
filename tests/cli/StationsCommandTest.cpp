#include <gtest/gtest.h>

#include "datahandling/StationDirectory.h"
#include "platform/sys/SingleInstance.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::runCli;

TEST(StationsCommand, ListPrintsOneStationALineInFileOrder) {
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    core::createFolders(paths);
    core::StationEntry a{}, b{};
    sys::writeField(a.owner, u"BY001");
    sys::writeField(a.number, u"0200");
    sys::writeField(a.name, u"M\u00fchlbach\tOst");
    sys::writeField(a.loggerType, u"GW-8");
    a.flags = 0x1001;
    sys::writeField(a.phone, u"0891234");
    sys::writeField(b.owner, u"BY001");
    sys::writeField(b.number, u"0100");
    sys::writeField(b.name, u"Isar");
    sys::writeField(b.loggerType, u"RM-7");
    ASSERT_TRUE(datahandling::writeStationDirectory(paths, {a, b}));

    auto r = runCli(root.path(), {"stations", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "BY001\t0200\tMühlbach Ost\tGW-8\t0x1001\t0891234\n"
                     "BY001\t0100\tIsar\tRM-7\t0x0000\t\n");
}

TEST(StationsCommand, MissingDirectoryIsReported) {
    testsupport::TempRoot root;
    auto r = runCli(root.path(), {"stations", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Keine Stations-Informationen gefunden!"), std::string::npos);
    EXPECT_EQ(runCli(root.path(), {"stations"}).exitCode, 2);
}

namespace {

std::vector<core::StationEntry> directoryOf(const testsupport::TempRoot& root) {
    return datahandling::readStationDirectory(root.paths()).value_or(std::vector<core::StationEntry>{});
}

}  // namespace

TEST(StationsCommand, AddTakesAStationByTheRulesOfTheStationForm) {
    testsupport::TempRoot root;
    auto r = runCli(root.path(), {"stations", "add", " BY001/0042 ", "--name", "Mühlbach", "--type", "GW-8",
                                  "--phone", "0891234", "--user", "messung", "--password", "geheim"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dir = directoryOf(root);
    ASSERT_EQ(dir.size(), 1u);
    const core::StationEntry& e = dir[0];
    EXPECT_EQ(sys::readField(e.owner), u"BY001");  // blanks around dropped, as the form does
    EXPECT_EQ(sys::readField(e.number), u"0042");
    EXPECT_EQ(sys::readField(e.name), u"M\u00fchlbach");
    EXPECT_EQ(sys::readField(e.loggerType), u"GW-8");
    EXPECT_EQ(e.flags, core::kStationCollect);  // a GW-8 collects, as the form ticks it
    EXPECT_EQ(sys::readField(e.phone), u"0891234");
    EXPECT_EQ(sys::readField(e.loggerUser), u"messung");
    EXPECT_EQ(sys::readField(e.loggerPassword), u"geheim");
    EXPECT_EQ(sys::readField(e.rawDataPath), u"SVData\\BY001-0042.rdt");
    EXPECT_EQ(sys::readField(e.momentaryPath), u"SVData\\MomData\\BY001-0042.svm");

    // A second one, appended; the defaults: RM-7, no flags; a file name made safe.
    ASSERT_EQ(runCli(root.path(), {"stations", "add", "BY001/..", "--name", "Punkte"}).exitCode, 0);
    dir = directoryOf(root);
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(sys::readField(dir[1].loggerType), u"RM-7");
    EXPECT_EQ(dir[1].flags, 0u);
    EXPECT_EQ(sys::readField(dir[1].rawDataPath), u"SVData\\BY001-__.rdt");

    struct Refused {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::vector<std::string> add{"stations", "add"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = add;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    for (const Refused& c : std::vector<Refused>{
             {with({"BY001/0042", "--name", "Doppelt"}), 1,
              "Die Station <<BY001 / 0042>> gibt es schon. Bitte eine andere Stations-Nr eingeben."},
             {with({"/0043", "--name", "Ohne"}), 1, "Bitte den Datenherrn eingeben!"},
             {with({"BY001/", "--name", "Ohne"}), 1, "Bitte die Stations-Nr eingeben!"},
             {with({"BY001/0043", "--name", ""}), 1, "Bitte den Namen der Station eingeben!"},
             {with({"BY001/00/43", "--name", "Schr\u00e4g"}), 1, "d\u00fcrfen kein \"/\" enthalten."},
             {with({"BY0012345/0043", "--name", "Lang"}), 2, "Der Wert f\u00fcr DATENHERR ist zu lang: h\u00f6chstens 6 Zeichen."},
             {with({"BY001/0043", "--name", "Tab\there"}), 2, "darf keine Steuerzeichen enthalten."},
             {with({"BY001/0043", "--name", "X", "--type", "AB-1"}), 2, "Unbekannter Loggertyp: AB-1"},
             {with({"BY001/0043", "--name", "X", "--user", "nur"}), 2, "Aufruf:"},
             {with({"BY001/0043"}), 2, "Aufruf:"},
             {with({"BY0010043", "--name", "X"}), 2, "Aufruf:"},
         }) {
        SCOPED_TRACE(c.args[2]);
        auto refused = runCli(root.path(), c.args);
        EXPECT_EQ(refused.exitCode, c.exitCode);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    }
    EXPECT_EQ(directoryOf(root).size(), 2u);  // nothing of it was stored
}

TEST(StationsCommand, RemoveTakesOneStationOut) {
    testsupport::TempRoot root;
    for (const char* id : {"BY001/0001", "BY001/0002", "BY002/0001"})
        ASSERT_EQ(runCli(root.path(), {"stations", "add", id, "--name", "S"}).exitCode, 0);
    auto r = runCli(root.path(), {"stations", "remove", "BY001/0002"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(runCli(root.path(), {"stations", "list"}).out,
              "BY001\t0001\tS\tRM-7\t0x0000\t\nBY002\t0001\tS\tRM-7\t0x0000\t\n");
    r = runCli(root.path(), {"stations", "remove", "BY001/0002"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Station BY001/0002 steht nicht im Stationsverzeichnis.\n");
    EXPECT_EQ(runCli(root.path(), {"stations", "remove"}).exitCode, 2);
}

// Every writer of the station directory and the settings, the import and the
// query (its download mark) included, keeps off while the program with windows
// holds the root: that program would write its lists back over the change.
TEST(StationsCommand, ChangesAreRefusedWhileTheProgramWithWindowsRuns) {
    testsupport::TempRoot root;
    ASSERT_EQ(runCli(root.path(), {"stations", "add", "BY001/0001", "--name", "S"}).exitCode, 0);
    ASSERT_EQ(runCli(root.path(), {"settings", "set", "dataOwnerCode", "BY001"}).exitCode, 0);
    const std::string before = root.read("SVData/Settings/Pellarin.DIR");
    const std::string settingsBefore = root.read("SVData/Settings/Solvadin.SET");
    const std::string list = root.write("liste.txt", "BY001\t0003\tx\tNeu\tVarimet\r").string();
    sys::SingleInstance program(root.path());
    ASSERT_EQ(program.role(), sys::SingleInstance::Role::First);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"stations", "add", "BY001/0002", "--name", "T"},
          std::vector<std::string>{"stations", "remove", "BY001/0001"},
          std::vector<std::string>{"import", list, "--yes"},
          std::vector<std::string>{"query", "--station", "BY001/0001", "--port", "/dev/null"},
          std::vector<std::string>{"settings", "set", "dataOwnerCode", "BY002"}}) {
        SCOPED_TRACE(args[0]);
        auto r = runCli(root.path(), args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("Das Programm stavrix (mit Fenstern) l\u00e4uft"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(root.read("SVData/Settings/Pellarin.DIR"), before);
    EXPECT_EQ(root.read("SVData/Settings/Solvadin.SET"), settingsBefore);
    EXPECT_EQ(runCli(root.path(), {"stations", "list"}).exitCode, 0);  // looking is fine
}
