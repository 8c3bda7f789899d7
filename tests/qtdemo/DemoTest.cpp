// stavrix --demo with --screenshot: the quick query on the embedded simulator,
// "Momentanwerte holen" pressed, the window saved after the query.

#include <gtest/gtest.h>

#include <filesystem>

#include "datahandling/StationDirectory.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

TEST(Demo, ScreenshotAfterTheMomentaryValues) {
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    ASSERT_TRUE(core::createFolders(paths));
    // The simulator's station is known, so the query runs without the question.
    core::StationEntry s{};
    sys::writeField(s.owner, u"0815");
    sys::writeField(s.number, u"4711");
    sys::writeField(s.name, u"Musterbach");
    sys::writeField(s.loggerType, u"RM-7");
    datahandling::defaultStationPaths(s);
    ASSERT_TRUE(datahandling::writeStationDirectory(paths, {s}));
    const std::filesystem::path png = root.path() / "demo.png";
    const std::filesystem::path trace = root.path() / "trace.txt";

    auto r = testsupport::runProgram(testsupport::programPath("stavrix"),
                                     {"--demo", "--root", root.path().string(), "--screenshot", png.string(),
                                      "--trace", trace.string()},
                                     {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    EXPECT_EQ(root.read("SVData/MomData/0815-4711.svm").rfind("Station 0815/4711 Musterbach\r", 0), 0u);
    // The byte trace holds the conversation, e.g. the momentary-value request.
    EXPECT_NE(root.read("trace.txt").find("Send"), std::string::npos);
    // The run's port never reached the settings file.
    const std::string pts("/\0d\0e\0v\0/\0p\0t\0s\0", 16);  // as the record's UTF-16 holds it
    EXPECT_EQ(root.read("SVData/Settings/Solvadin.SET").find(pts), std::string::npos);
}

TEST(Demo, ScreenshotOnAFreshRootEndsAfterTheUnknownStationQuestion) {
    // The station is unknown: the question and the message that nothing was
    // registered are answered, and the program ends with its picture.
    testsupport::TempRoot root;
    const std::filesystem::path png = root.path() / "demo.png";
    auto r = testsupport::runProgram(testsupport::programPath("stavrix"),
                                     {"--demo", "--root", root.path().string(), "--screenshot", png.string()},
                                     {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

// Without --root the demo plays on a temporary root of its own and removes it
// at the end: the user's root (here STAVRIX_ROOT) gets nothing.
TEST(Demo, WithoutARootTheUsersDataStayAlone) {
    testsupport::TempRoot user, tmp;
    auto r = testsupport::runProgram(testsupport::programPath("stavrix"),
                                     {"--demo", "--screenshot", (tmp.path() / "demo.png").string()},
                                     {"QT_QPA_PLATFORM=offscreen", "STAVRIX_ROOT=" + user.path().string(),
                                      "TMPDIR=" + tmp.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Vorf\u00fchrung auf dem vor\u00fcbergehenden Ordner " + tmp.path().string() + "/stavrix-demo-"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(user.path()));
    for (const std::string& name : testsupport::folderEntries(tmp.path()))
        EXPECT_NE(name.rfind("stavrix-demo-", 0), 0u) << name;  // removed at the end
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "demo.png"));
}

TEST(Demo, WithoutADisplayTheProgramSaysSoInGerman) {
    auto r = testsupport::runProgram(testsupport::programPath("stavrix"), {},
                                     {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("stavrix braucht eine grafische Oberfl\u00e4che"), std::string::npos) << r.err;
}
