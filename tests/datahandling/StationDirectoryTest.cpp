#include <gtest/gtest.h>

#include "core/LoggerModel.h"
#include "datahandling/StationDirectory.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::TempRoot;

namespace {

core::StationEntry station(std::u16string_view owner, std::u16string_view number, std::u16string_view name) {
    core::StationEntry e{};
    sys::writeField(e.owner, owner);
    sys::writeField(e.number, number);
    sys::writeField(e.name, name);
    sys::writeField(e.loggerType, u"GW-8");
    e.channels[0].measurand = 1;
    e.channels[15].referenceLevel = 123.5f;
    return e;
}

std::string bytesOf(const core::StationEntry& e) { return std::string(reinterpret_cast<const char*>(&e), sizeof e); }

std::vector<std::u16string> names(const std::vector<core::StationEntry>& entries) {
    std::vector<std::u16string> out;
    for (const auto& e : entries) out.push_back(sys::readField(e.name));
    return out;
}

std::vector<std::u16string> texts(const StationList& list) {
    std::vector<std::u16string> out;
    for (const auto& item : list) out.push_back(item.text);
    return out;
}

class Directory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core::createFolders(paths)); }
    std::vector<core::StationEntry> onDisk() {
        auto entries = readStationDirectory(paths);
        EXPECT_TRUE(entries.has_value());
        return entries.value_or(std::vector<core::StationEntry>{});
    }
    TempRoot root;
    core::AppPaths paths = root.paths();
};

}  // namespace

TEST_F(Directory, ShortTailIsIgnoredAndDropsOutAtTheNextSave) {
    core::StationEntry a = station(u"BY001", u"0001", u"Isar"), b = station(u"BY001", u"0002", u"Inn");
    testsupport::writeFile(paths.stationDirectory, bytesOf(a) + bytesOf(b) + std::string(100, '\x7f'));
    auto entries = onDisk();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(bytesOf(entries[1]), bytesOf(b));
    ASSERT_TRUE(writeStationDirectory(paths, entries));
    EXPECT_EQ(std::filesystem::file_size(paths.stationDirectory), 2 * core::kStationEntrySize);
}

TEST_F(Directory, MissingDirectory) {
    EXPECT_FALSE(readStationDirectory(paths, DirectoryOpen::ReadOnly).has_value());
    EXPECT_FALSE(std::filesystem::exists(paths.stationDirectory));
    auto created = readStationDirectory(paths, DirectoryOpen::CreateIfMissing);
    ASSERT_TRUE(created.has_value());
    EXPECT_TRUE(created->empty());
    EXPECT_EQ(std::filesystem::file_size(paths.stationDirectory), 0u);
}

TEST_F(Directory, FailedRewriteKeepsTheOldList) {
    ASSERT_TRUE(writeStationDirectory(paths, {station(u"BY001", u"0001", u"Isar")}));
    std::string before = testsupport::readFile(paths.stationDirectory);
    std::vector<core::StationEntry> longer(3, station(u"BY001", u"0002", u"Inn"));
    std::string error;
    bool ok;
    {
        testsupport::FileSizeLimit diskFullAfter(2 * core::kStationEntrySize);
        ok = writeStationDirectory(paths, longer, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("Pellarin.DIR"), std::string::npos) << error;
    EXPECT_EQ(testsupport::readFile(paths.stationDirectory), before);
    for (const std::string& name : testsupport::folderEntries(paths.settingsFolder))
        EXPECT_TRUE(name == "Pellarin.DIR" || name == "Solvadin.SET" || name == "Logger-Modem" ||
                    name == "SMS-Center")
            << "left behind: " << name;
}

TEST_F(Directory, DefaultPathsFollowOwnerAndNumberMadeSafe) {
    core::StationEntry e = station(u"BY001", u"0042", u"Isar");
    sys::writeField(e.rawDataPath, u"/somewhere/else.rdt");
    defaultStationPaths(e);
    EXPECT_EQ(sys::readField(e.rawDataPath), u"SVData\\BY001-0042.rdt");
    EXPECT_EQ(sys::readField(e.momentaryPath), u"SVData\\MomData\\BY001-0042.svm");
    EXPECT_EQ(paths.resolve(sys::readField(e.rawDataPath)), root.path() / "SVData/BY001-0042.rdt");

    core::StationEntry hostile = station(u"../..", u"a/b\r", u"x");
    defaultStationPaths(hostile);
    EXPECT_EQ(sys::readField(hostile.rawDataPath), u"SVData\\_____-a_b_.rdt");
    EXPECT_EQ(paths.resolve(sys::readField(hostile.momentaryPath)).parent_path(), paths.momDataFolder);
}

TEST_F(Directory, ListTextsAndOrderFollowTheSortKey) {
    std::vector<core::StationEntry> entries = {station(u"BY001", u"0200", u"inn"), station(u"BY001", u"0100", u"Zusam"),
                                         station(u"BY002", u"0300", u"Amper")};
    ASSERT_TRUE(writeStationDirectory(paths, entries));

    auto byNumber = loadStationList(paths, 0);
    ASSERT_TRUE(byNumber.has_value());
    EXPECT_EQ(texts(*byNumber), (std::vector<std::u16string>{u"0100 BY001 Zusam", u"0200 BY001 inn",
                                                               u"0300 BY002 Amper"}));
    resortStationList(*byNumber, 1);  // by name, ignoring case
    EXPECT_EQ(texts(*byNumber), (std::vector<std::u16string>{u"Amper BY002 0300", u"inn BY001 0200",
                                                               u"Zusam BY001 0100"}));
    ASSERT_TRUE(saveStationList(paths, *byNumber));
    EXPECT_EQ(names(onDisk()), (std::vector<std::u16string>{u"Amper", u"inn", u"Zusam"}));
}

TEST_F(Directory, EditingTheList) {
    StationList list;
    EXPECT_EQ(insertStationItem(list, station(u"BY001", u"0002", u"B"), 0), 0u);
    EXPECT_EQ(insertStationItem(list, station(u"BY001", u"0001", u"A"), 0), 0u);
    EXPECT_EQ(insertStationItem(list, station(u"BY001", u"0003", u"C"), 0), 2u);
    // Changing the number moves the line to its new place.
    EXPECT_EQ(replaceStationItem(list, 0, station(u"BY001", u"0009", u"A"), 0), 2u);
    EXPECT_EQ(texts(list).back(), u"0009 BY001 A");
    // After a removal the line before the removed one is selected, or the first.
    EXPECT_EQ(removeStationItem(list, 1), std::optional<std::size_t>(0));
    EXPECT_EQ(removeStationItem(list, 0), std::optional<std::size_t>(0));
    EXPECT_EQ(removeStationItem(list, 0), std::nullopt);
}

TEST_F(Directory, EditorSaveDropsIncompleteEntriesAndFillsPaths) {
    StationList list;
    insertStationItem(list, station(u"BY001", u"0001", u"Isar"), 0);
    insertStationItem(list, station(u"BY001", u"", u"ohne Nummer"), 0);
    insertStationItem(list, station(u"BY001", u"0003", u""), 0);
    ASSERT_TRUE(saveStationList(paths, list, SaveFilter::OnlyComplete));
    auto entries = onDisk();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(sys::readField(entries[0].rawDataPath), u"SVData\\BY001-0001.rdt");
    EXPECT_EQ(entries[0].channels[15].referenceLevel, 123.5f);
}

TEST_F(Directory, ReloadAndStoreTheCurrentStation) {
    core::StationEntry current = station(u"BY001", u"0002", u"alt");
    EXPECT_EQ(reloadCurrentStation(paths, current), ReloadResult::NoDirectory);

    ASSERT_TRUE(storeStation(paths, station(u"BY001", u"0001", u"Isar")));
    core::StationEntry inn = station(u"BY001", u"0002", u"Inn");
    inn.lastDownloadMark = 4711;
    ASSERT_TRUE(storeStation(paths, inn));
    EXPECT_EQ(reloadCurrentStation(paths, current), ReloadResult::Found);
    EXPECT_EQ(current.lastDownloadMark, 4711u);

    inn.lastDownloadMark = 4800;  // same identity: replaced in place
    ASSERT_TRUE(storeStation(paths, inn));
    EXPECT_EQ(names(onDisk()), (std::vector<std::u16string>{u"Isar", u"Inn"}));
    EXPECT_EQ(onDisk()[1].lastDownloadMark, 4800u);

    core::StationEntry unknown = station(u"BY001", u"0099", u"x");
    EXPECT_EQ(reloadCurrentStation(paths, unknown), ReloadResult::NotFound);
    EXPECT_EQ(sys::readField(unknown.name), u"x");
}

TEST_F(Directory, LegacyDirectoryMigratesWithoutItsPartialTail) {
    core::StationEntry a = station(u"BY001", u"0001", u"Isar"), b = station(u"BY001", u"0002", u"Inn");
    std::string legacy = bytesOf(a).substr(0, core::kLegacyStationEntrySize) + bytesOf(b).substr(0, core::kLegacyStationEntrySize) +
                         std::string(500, '\x55');
    testsupport::writeFile(paths.legacyStationDirectory, legacy);
    ASSERT_TRUE(writeStationDirectory(paths, {station(u"XX", u"9", u"replaced")}));

    MigrationResult r = migrateLegacyDirectory(paths);
    EXPECT_TRUE(r.legacyFound);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records, 2u);
    EXPECT_FALSE(std::filesystem::exists(paths.legacyStationDirectory));
    std::string image = testsupport::readFile(paths.stationDirectory);
    ASSERT_EQ(image.size(), 2 * core::kStationEntrySize);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(image.substr(i * core::kStationEntrySize, core::kLegacyStationEntrySize),
                  legacy.substr(i * core::kLegacyStationEntrySize, core::kLegacyStationEntrySize));
        std::string channels = image.substr(i * core::kStationEntrySize + core::kLegacyStationEntrySize,
                                            core::kStationEntrySize - core::kLegacyStationEntrySize);
        EXPECT_EQ(channels.find_first_not_of('\0'), std::string::npos) << "channel table of record " << i;
    }
    EXPECT_FALSE(migrateLegacyDirectory(paths).legacyFound);  // nothing left to do
}

TEST_F(Directory, FailedMigrationKeepsTheLegacyFile) {
    std::string legacy = bytesOf(station(u"BY001", u"0001", u"Isar")).substr(0, core::kLegacyStationEntrySize);
    testsupport::writeFile(paths.legacyStationDirectory, legacy + legacy);
    MigrationResult r;
    {
        testsupport::FileSizeLimit diskFullAfter(core::kStationEntrySize);
        r = migrateLegacyDirectory(paths);
    }
    EXPECT_TRUE(r.legacyFound);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(testsupport::readFile(paths.legacyStationDirectory), legacy + legacy);
    EXPECT_FALSE(std::filesystem::exists(paths.stationDirectory));
}

TEST(LoggerModels, ListsAndCollectDefault) {
    EXPECT_EQ(core::loggerModelText(1), u"GW-8-512");
    EXPECT_EQ(core::loggerModelText(3), u"RM-7");
    EXPECT_EQ(core::loggerModelText(4), u"");
    EXPECT_EQ(core::kStationLoggerTypes.size(), 6u);
    for (auto type : core::kStationLoggerTypes) EXPECT_EQ(core::collectsByDefault(type), type == u"GW-8" || type == u"ZB-4");
}
