// Station selection (106) driven headless on a real directory.

#include <gtest/gtest.h>

#include "StationDialogFixture.h"
#include "datahandling/StationSelectDialog.h"
#include "resources/Resources.h"

using namespace datahandling;
using stationtest::lines;
using stationtest::station;

namespace {

class StationSelect : public stationtest::StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        writeDirectory({station(u"BY001", u"0200", u"inn"), station(u"BY001", u"0100", u"Zusam"),
                        station(u"BY002", u"0300", u"Amper")});
    }
};

}  // namespace

TEST_F(StationSelect, MissingDirectoryShowsTheMessageAndCloses) {
    std::filesystem::remove(ctx.paths.stationDirectory);
    StationSelectDialog dlg(ctx);
    loop.open(dlg);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Stations-Informationen gefunden!"});
    EXPECT_EQ(loop.messages()[0].box.icon, ui::Icon::Stop);
    EXPECT_FALSE(std::filesystem::exists(ctx.paths.stationDirectory));
}

TEST_F(StationSelect, SortKeyDecidesTextsOrderAndTheWrittenOrder) {
    ctx.settings.stationFlag = 0;
    StationSelectDialog dlg(ctx);
    loop.open(dlg);
    EXPECT_TRUE(dlg.checked(kSortByNumber));
    EXPECT_FALSE(dlg.checked(kSortByName));
    EXPECT_EQ(lines(dlg, kStationListBox),
              (std::vector<std::u16string>{u"0100 BY001 Zusam", u"0200 BY001 inn", u"0300 BY002 Amper"}));

    dlg.user().click(kSortByName);
    EXPECT_EQ(ctx.settings.stationFlag, 1u);
    EXPECT_EQ(lines(dlg, kStationListBox),
              (std::vector<std::u16string>{u"Amper BY002 0300", u"inn BY001 0200", u"Zusam BY001 0100"}));
    dlg.user().click(1);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(namesOnDisk(), (std::vector<std::u16string>{u"Amper", u"inn", u"Zusam"}));
    // Entries without paths got their default ones on the way.
    EXPECT_EQ(sys::readField(onDisk()[0].rawDataPath), u"SVData\\BY002-0300.rdt");
}

TEST_F(StationSelect, TappingALineMakesItCurrentAndTakesBackWhatTheQueryChanged) {
    int opened = 0;
    StationSelectDialog dlg(ctx, [&](core::AppContext& c, ui::Dialog& owner) {
        ++opened;
        EXPECT_EQ(&owner, &dlg);
        // The station is current, with its default paths, while its data dialog runs.
        EXPECT_EQ(sys::readField(c.currentStation.name), u"inn");
        EXPECT_EQ(sys::readField(c.currentStation.momentaryPath), u"SVData\\MomData\\BY001-0200.svm");
        c.currentStation.lastDownloadMark = 4711;
        sys::writeField(c.currentStation.lastDownloadText, u"05.03.2024 10:15");
        c.currentStation.channels[2].measurand = 7;
    });
    loop.open(dlg);
    // Arrow keys move through the stations without opening one.
    dlg.user().moveTo(kStationListBox, 1);
    dlg.user().moveTo(kStationListBox, 2);
    EXPECT_EQ(opened, 0);
    dlg.user().choose(kStationListBox, u"0200 BY001 inn");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dlg.selection(kStationListBox), -1);  // the same line can be tapped again

    // Written at once: the directory has it before the list closes.
    auto entries = onDisk();
    auto at = findStation(entries, u"BY001", u"0200");
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(entries[*at].lastDownloadMark, 4711u);
    EXPECT_EQ(sys::readField(entries[*at].lastDownloadText), u"05.03.2024 10:15");
    EXPECT_EQ(entries[*at].channels[2].measurand, 7);

    // Re-sorting keeps the change, and so does the final save.
    dlg.user().click(kSortByName);
    dlg.user().click(1);
    entries = onDisk();
    EXPECT_EQ(entries[*findStation(entries, u"BY001", u"0200")].lastDownloadMark, 4711u);
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(StationSelect, WithoutADataDialogATapOnlyMakesTheStationCurrent) {
    StationSelectDialog dlg(ctx);
    loop.open(dlg);
    dlg.user().choose(kStationListBox, 2);
    EXPECT_EQ(sys::readField(ctx.currentStation.name), u"Amper");
    EXPECT_EQ(sys::readField(ctx.currentStation.rawDataPath), u"SVData\\BY002-0300.rdt");
    EXPECT_FALSE(dlg.ended());
}

TEST_F(StationSelect, AFailedSaveIsReportedAndKeepsTheOldDirectory) {
    std::string before = testsupport::readFile(ctx.paths.stationDirectory);
    StationSelectDialog dlg(ctx);
    loop.open(dlg);
    dlg.user().click(kSortByName);
    {
        testsupport::FileSizeLimit diskFull(core::kStationEntrySize);
        dlg.user().click(1);
    }
    EXPECT_TRUE(dlg.ended());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text.rfind(u"Keine Stations-Informationen gefunden!\r", 0), 0u);
    EXPECT_NE(loop.messages()[0].box.text.find(u"Pellarin.DIR"), std::u16string::npos);
    EXPECT_EQ(testsupport::readFile(ctx.paths.stationDirectory), before);
}
