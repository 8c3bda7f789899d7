#include <gtest/gtest.h>

#include "datahandling/StationDirectory.h"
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
