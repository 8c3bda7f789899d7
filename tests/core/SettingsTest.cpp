#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/TempRoot.h"

using namespace core;
using testsupport::TempRoot;

namespace {

const std::filesystem::path kSettingsRel = "SVData/Settings/Solvadin.SET";

std::string bytesOf(const core::SettingsRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// A complete record with recognisable values everywhere, reserved bytes included.
core::SettingsRecord sampleRecord() {
    core::SettingsRecord r{};
    sys::writeField(r.deviceName, u"Handy-Modem");
    sys::writeField(r.portName, u"COM3:");
    sys::writeField(r.modemInit, u"&F");
    sys::writeField(r.appPassword, u"geheim");
    r.queryKind = 2;
    r.stationFlag = 1;
    for (int i = 0; i < 30; ++i) r.lineColours[i] = 0x010203u * static_cast<std::uint32_t>(i);
    r.dialWait = 90;
    for (int i = 0; i < 64; ++i) r.reserved432[i] = static_cast<std::uint8_t>(0xA0 + i);
    sys::writeField(r.logFilePath, u"log.txt");
    sys::writeField(r.dataFilePath, u"data.rdt");
    r.loggerModel = 3;
    r.currentUser = 2;
    sys::writeField(r.users[2].name, u"M\u00fcller");
    sys::writeField(r.dataOwnerCode, u"BY001");
    for (int i = 0; i < 16; ++i) r.reserved4052[i] = static_cast<std::uint8_t>(0xF0 + i);
    return r;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core::createFolders(paths)); }
    TempRoot root;
    core::AppPaths paths = root.paths();
};

}  // namespace

TEST(SettingsDefaults, ValuesOfAFreshRecord) {
    core::SettingsRecord r{};
    core::defaultSettings(r);
    EXPECT_EQ(sys::readField(r.portName), u"COM1:");
    EXPECT_EQ(sys::readField(r.modemInit), u"&MU1");
    EXPECT_EQ(r.queryKind, 6u);
    EXPECT_EQ(r.dialWait, 60u);
    EXPECT_EQ(r.dataFileEnabled, 1u);
    EXPECT_EQ(r.logFileEnabled, 1u);
    EXPECT_EQ(sys::readField(r.dataFilePath), u"My Documents\\Solvadin\\Solvadin.rdt");
    EXPECT_EQ(sys::readField(r.logFilePath), u"My Documents\\Solvadin\\- Import Logbuch.TXT");
    EXPECT_EQ(r.lineColours[1], 0xFF0000u);
    EXPECT_EQ(r.lineColours[3], 0x0000FFu);
    EXPECT_EQ(r.lineColours[6], 0x00FF00u);
    EXPECT_EQ(r.lineColours[11], 0x008080u);
    EXPECT_EQ(r.lineColours[29], 0u);
}

TEST_F(SettingsFile, CreateFoldersMakesTheWholeTree) {
    for (const char* rel : {"SVData/ParaSet", "SVData/Settings", "SVData/Export", "SVData/Previous",
                            "SVData/MomData", "SVData/InfoData", "SVData/StatData", "SVData/PeriData",
                            "SVData/ConData", "SVData/Settings/Logger-Modem", "SVData/Settings/SMS-Center",
                            "My Documents/Solvadin"})
        EXPECT_TRUE(std::filesystem::is_directory(root.path() / rel)) << rel;
    EXPECT_TRUE(core::createFolders(paths));  // existing folders are fine
}

TEST_F(SettingsFile, MissingFileGivesDefaultsAndAnEmptyFile) {
    core::SettingsRecord r{};
    EXPECT_FALSE(core::loadSettings(paths, r));
    EXPECT_EQ(sys::readField(r.portName), u"COM1:");
    EXPECT_TRUE(root.exists(kSettingsRel));
    EXPECT_EQ(std::filesystem::file_size(paths.settingsFile), 0u);
}

TEST_F(SettingsFile, ShortFileGetsDefaultsOverWhatWasRead) {
    std::string bytes = bytesOf(sampleRecord());
    root.write(kSettingsRel, bytes.substr(0, 4067));
    core::SettingsRecord r{};
    EXPECT_FALSE(core::loadSettings(paths, r));
    EXPECT_EQ(sys::readField(r.portName), u"COM1:");        // default applied
    EXPECT_EQ(r.queryKind, 6u);
    EXPECT_EQ(sys::readField(r.appPassword), u"");          // password cleared
    EXPECT_EQ(sys::readField(r.deviceName), u"Handy-Modem");  // no default: kept as read
    EXPECT_EQ(sys::readField(r.users[2].name), u"M\u00fcller");
    EXPECT_EQ(r.loggerModel, 3u);
}

TEST_F(SettingsFile, LongFileReadsOneRecordAndSaveTruncates) {
    core::SettingsRecord sample = sampleRecord();
    root.write(kSettingsRel, bytesOf(sample) + std::string(100, 'x'));
    core::SettingsRecord r{};
    EXPECT_TRUE(core::loadSettings(paths, r));
    EXPECT_EQ(bytesOf(r), bytesOf(sample));
    ASSERT_TRUE(core::saveSettings(paths, r));
    EXPECT_EQ(root.read(kSettingsRel), bytesOf(sample));
}

TEST_F(SettingsFile, ReservedBytesSurviveLoadAndSave) {
    core::SettingsRecord sample = sampleRecord();
    root.write(kSettingsRel, bytesOf(sample));
    core::SettingsRecord r{};
    ASSERT_TRUE(core::loadSettings(paths, r));
    r.dialWait = 45;
    ASSERT_TRUE(core::saveSettings(paths, r));
    std::string saved = root.read(kSettingsRel);
    ASSERT_EQ(saved.size(), 4068u);
    EXPECT_EQ(saved.substr(432, 64), bytesOf(sample).substr(432, 64));
    EXPECT_EQ(saved.substr(4052, 16), bytesOf(sample).substr(4052, 16));
    EXPECT_EQ(static_cast<unsigned char>(saved[428]), 45);
}

TEST_F(SettingsFile, UnreadableFileGivesDefaults) {
    std::filesystem::create_directory(paths.settingsFile);  // cannot be read as a file
    core::SettingsRecord r{};
    EXPECT_FALSE(core::loadSettings(paths, r));
    EXPECT_EQ(sys::readField(r.modemInit), u"&MU1");
}

TEST_F(SettingsFile, IndicesOutOfRangeAreReset) {
    core::SettingsRecord sample = sampleRecord();
    sample.queryKind = 99;
    sample.loggerModel = 4;
    sample.currentUser = 10;
    sample.stationFlag = 7;
    sample.dialWait = 0;  // no time to dial: every modem call would fail
    root.write(kSettingsRel, bytesOf(sample));
    core::SettingsRecord r{};
    core::loadSettings(paths, r);
    EXPECT_EQ(r.queryKind, 6u);
    EXPECT_EQ(r.loggerModel, 0u);
    EXPECT_EQ(r.currentUser, 0u);
    EXPECT_EQ(r.stationFlag, 0u);
    EXPECT_EQ(r.dialWait, 60u);
}

TEST_F(SettingsFile, FailedSaveIsReportedAndKeepsTheOldFile) {
    core::SettingsRecord old = sampleRecord();
    ASSERT_TRUE(core::saveSettings(paths, old));
    core::SettingsRecord changed = old;
    changed.dialWait = 1;

    std::string error;
    bool ok;
    {
        testsupport::FileSizeLimit diskFullAfter(1000);
        ok = core::saveSettings(paths, changed, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("Solvadin.SET"), std::string::npos) << error;
    EXPECT_NE(error.find("(Datei zu gro\xC3\x9F)"), std::string::npos) << error;  // the reason in German too
    EXPECT_EQ(root.read(kSettingsRel), bytesOf(old));
    EXPECT_EQ(testsupport::folderEntries(paths.settingsFolder),
              (std::vector<std::string>{"Logger-Modem", "SMS-Center", "Solvadin.SET"}));  // no temporary file
}

TEST_F(SettingsFile, SaveIntoAMissingFolderFails) {
    std::filesystem::remove_all(paths.settingsFolder);
    root.write("SVData/Settings", "not a folder");
    EXPECT_FALSE(core::saveSettings(paths, sampleRecord()));
}
