// Modem and service-centre profiles: the line and comment rules of the files,
// the copy laid out like a connection record, the choice by name prefix and by
// line 2, sorting, and empty or missing folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params/ui/ConnectionProfiles.h"
#include "platform/sys/LocalText.h"
#include "support/TempRoot.h"

namespace {

using namespace params;
using sys::readField;

std::vector<std::u16string> L(std::initializer_list<const char16_t*> lines) {
    std::vector<std::u16string> out(lines.begin(), lines.end());
    out.resize(6);
    return out;
}

TEST(ProfileLines, LineAndCommentRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"comment line first", ";Kommentar\r\nModem A\r\nATZ\r\nAT&F\r\n", L({u"Modem A", u"ATZ", u"AT&F"})},
        {"text before ; runs on", "Mo;x\rdem\rL2\r", L({u"Modem", u"L2"})},
        {"CR alone, LF alone, last line open", "a\rb\nc\r\nd", L({u"a", u"b", u"c", u"d"})},
        {"empty lines count", "a\r\n\r\nc\r\n", L({u"a", u"", u"c"})},
        {"further lines ignored", "1\r2\r3\r4\r5\r6\r7\r", L({u"1", u"2", u"3", u"4", u"5", u"6"})},
        {"8-bit codes kept", "M\xFC\x80\r", L({u"M\u00FC\u0080"})},
        {"empty file", "", L({})},
    };
    for (const Case& c : cases) EXPECT_EQ(profileLines(c.bytes), c.lines) << c.name;
}

TEST(ProfileLines, ReadingStopsAtALineOf255Characters) {
    std::string bytes(300, 'x');
    bytes += "\rnext\r";
    auto lines = profileLines(bytes);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1], u"");
}

TEST(ProfileCopy, LinesLandAtTheRecordsProfilePlacesCutToTheirWidths) {
    const std::u16string longLine(80, u'z');
    ConnectionRecord r = profileCopy(L({u"Name", longLine.c_str(), u"drei", u"vier", u"", longLine.c_str()}));
    EXPECT_EQ(readField(r.modemName), u"Name");
    EXPECT_EQ(readField(r.modemLine2), std::u16string(22, u'z'));
    EXPECT_EQ(readField(r.modemLine3), u"drei");
    EXPECT_EQ(readField(r.modemLine4), u"vier");
    EXPECT_EQ(readField(r.modemLine5), u"");
    EXPECT_EQ(readField(r.modemLine6), std::u16string(50, u'z'));
}

class ProfileFolders : public ::testing::Test {
protected:
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    void SetUp() override { ASSERT_TRUE(core::createFolders(paths)); }
    void modem(const char* file, std::string_view text) {
        testsupport::writeFile(paths.modemProfileFolder / file, text);
    }
    void centre(const char* file, std::string_view text) {
        testsupport::writeFile(paths.centreProfileFolder / file, text);
    }
};

TEST_F(ProfileFolders, StartUpMakesBothFoldersEmpty) {
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "SVData/Settings/Logger-Modem"));
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "SVData/Settings/SMS-Center"));
    EXPECT_TRUE(readProfiles(paths.modemProfileFolder).empty());
    EXPECT_TRUE(readProfiles(paths.centreProfileFolder).empty());
    EXPECT_TRUE(readProfiles(root.path() / "nirgends").empty());
}

TEST_F(ProfileFolders, ACommentLineFirstGivesTheNextLinesAsTheProfile) {
    modem("a.txt", "; unser Modem\r\nSiemens MC35\r\nAT+CPIN?\r\nATS0=1\r\n");
    auto modems = readProfiles(paths.modemProfileFolder);
    ASSERT_EQ(modems.size(), 1u);
    EXPECT_EQ(modems[0].name(), u"Siemens MC35");
    EXPECT_EQ(modems[0].line2(), u"AT+CPIN?");
    EXPECT_EQ(readField(modems[0].lines.modemLine3), u"ATS0=1");
    EXPECT_EQ(readField(modems[0].lines.modemLine4), u"");
    EXPECT_EQ(readField(modems[0].lines.modemLine6), u"");
}

TEST_F(ProfileFolders, ListsAreSortedByNameAndSkipFolders) {
    modem("1.txt", "Zeta\r");
    modem("2.txt", "Alpha\r");
    modem("3.txt", "Mitte\r");
    std::filesystem::create_directory(paths.modemProfileFolder / "Unterordner");
    auto modems = readProfiles(paths.modemProfileFolder);
    ASSERT_EQ(modems.size(), 3u);
    EXPECT_EQ(modems[0].name(), u"Alpha");
    EXPECT_EQ(modems[1].name(), u"Mitte");
    EXPECT_EQ(modems[2].name(), u"Zeta");
}

TEST_F(ProfileFolders, ModemChosenByNamePrefixSearchingFromTheSecondEntryRoundToTheFirst) {
    modem("1.txt", "GSM Alt\r");
    modem("2.txt", "GSM Neu\r");
    modem("3.txt", "Analog\r");
    auto modems = readProfiles(paths.modemProfileFolder);  // Analog, GSM Alt, GSM Neu
    EXPECT_EQ(findModemByName(modems, u"gsm"), 1u);
    EXPECT_EQ(findModemByName(modems, u"GSM NEU"), 2u);
    EXPECT_EQ(findModemByName(modems, u"Ana"), 0u);  // found after wrapping round
    EXPECT_EQ(findModemByName(modems, u"ISDN"), std::nullopt);
    EXPECT_EQ(findModemByName(modems, u""), std::nullopt);
    EXPECT_EQ(findModemByName({}, u"GSM"), std::nullopt);
}

TEST_F(ProfileFolders, TwoServiceCentresWithTheSameLine2ChooseTheLaterOne) {
    centre("x.txt", "B-Netz\r+4917\r");
    centre("y.txt", "A-Netz\r+4917\r");
    centre("z.txt", "C-Netz\r+4930\r");
    auto centres = readProfiles(paths.centreProfileFolder);  // A, B, C
    EXPECT_EQ(findCentreByLine2(centres, u"+4917"), 1u);
    EXPECT_EQ(findCentreByLine2(centres, u"+4930"), 2u);
    EXPECT_EQ(findCentreByLine2(centres, u"+491"), std::nullopt);  // exact only
    EXPECT_EQ(findCentreByLine2(centres, u""), std::nullopt);
}

TEST_F(ProfileFolders, ApplyingAModemCopiesTheSixLinesAndNothingElse) {
    modem("m.txt", "Name\rL2\rL3\rL4\rL5\rL6\r");
    auto modems = readProfiles(paths.modemProfileFolder);
    ConnectionRecord r{};
    r.pcBaud = 5;
    sys::writeField(r.modemLine5, u"alt");
    sys::writeField(r.smsCentre, u"+49");
    applyModemProfile(r, modems.at(0));
    EXPECT_EQ(readField(r.modemName), u"Name");
    EXPECT_EQ(readField(r.modemLine2), u"L2");
    EXPECT_EQ(readField(r.modemLine5), u"L5");
    EXPECT_EQ(readField(r.modemLine6), u"L6");
    EXPECT_EQ(readField(r.smsCentre), u"+49");
    EXPECT_EQ(r.pcBaud, 5u);
}

TEST_F(ProfileFolders, ExamplesAreWrittenOnlyIntoEmptyFolders) {
    ASSERT_TRUE(writeExampleProfiles(paths));
    auto modems = readProfiles(paths.modemProfileFolder);
    auto centres = readProfiles(paths.centreProfileFolder);
    ASSERT_EQ(modems.size(), 2u);
    ASSERT_EQ(centres.size(), 2u);
    for (const Profile& p : modems) EXPECT_FALSE(p.name().empty());
    for (const Profile& p : centres) EXPECT_FALSE(p.line2().empty());
    EXPECT_NE(centres[0].line2(), centres[1].line2());

    std::filesystem::remove_all(paths.centreProfileFolder);
    std::filesystem::create_directories(paths.centreProfileFolder);
    centre("eigen.txt", "Eigene\r+1\r");
    ASSERT_TRUE(writeExampleProfiles(paths));
    EXPECT_EQ(readProfiles(paths.centreProfileFolder).size(), 1u);
}

}  // namespace
