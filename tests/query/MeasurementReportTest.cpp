// The manual measurement report as bytes in its file.

#include <gtest/gtest.h>

#include "datahandling/MeasurandTable.h"
#include "query/MeasurementReport.h"
#include "support/TempRoot.h"

using namespace query;

namespace {

class Report : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(paths));
        sys::writeField(station.owner, u"BY001");
        sys::writeField(station.number, u"0100");
        sys::writeField(station.name, u"Zusam");
        // K1 a dip channel, K2 not taking part, K3 ordinary; K11 would be asked
        // but is beyond the report, and K4 without measurand ends the list anyway.
        station.channels[0] = channel(2, core::kControlTakesPart | core::kControlDipDepth, 512.3f);
        station.channels[1] = channel(5, 0, 0);
        station.channels[2] = channel(1, core::kControlTakesPart, 0);
        station.channels[10] = channel(1, core::kControlTakesPart, 0);
        values.fill(0);
        values[0] = 1.25f;
        values[10] = 9;
        report.station = &station;
        report.manualValues = &values;
        report.answers = {u"K1:511.040 m\u00FCM", u"K2:12.5 \u00B0C"};
        report.remark = u"Lattenpegel gereinigt \u20AC";
        report.writtenAt.day = 5, report.writtenAt.month = 3, report.writtenAt.year = 2008;
        report.writtenAt.hour = 14, report.writtenAt.minute = 30, report.writtenAt.second = 9;
    }

    static core::ChannelInfo channel(int measurand, std::uint32_t flags, float reference) {
        core::ChannelInfo c{};
        c.measurand = measurand;
        c.controlFlags = flags;
        c.referenceLevel = reference;
        return c;
    }

    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    core::StationEntry station{};
    ManualValues values{};
    MeasurementReport report;
};

}  // namespace

TEST_F(Report, LayoutBytesAndAppending) {
    // Units come from the measurand table with their trailing blanks; characters
    // above 255 are written as their low byte (U+20AC -> 0xAC).
    const std::string unit2 = sys::toBytes(datahandling::measurandUnit(2));
    const std::string unit1 = sys::toBytes(datahandling::measurandUnit(1));
    const std::string expected = "BY001/0100/Zusam\r\n05.03.2008 14:30:09\r\n\r\n"
                                 "Manuelle Messung:\r\n"
                                 "K1: 1.250 m = 511.050 " + unit2 + "\r\n"
                                 "K3: 0.000 " + unit1 + "\r\n"
                                 "\r\nAutomatische Werte:\r\n"
                                 "K1:511.040 m\xFCM\r\n"
                                 "K2:12.5 \xB0" "C\r\n"
                                 "\r\nBemerkungen:\r\n"
                                 "Lattenpegel gereinigt \xAC\r\n\r\n";
    EXPECT_EQ(reportBytes(report), expected);

    ASSERT_TRUE(appendReport(paths, report));
    report.answers.clear();
    report.remark.clear();
    ASSERT_TRUE(appendReport(paths, report));
    const std::string second = "BY001/0100/Zusam\r\n05.03.2008 14:30:09\r\n\r\n"
                               "Manuelle Messung:\r\n"
                               "K1: 1.250 m = 511.050 " + unit2 + "\r\n"
                               "K3: 0.000 " + unit1 + "\r\n"
                               "\r\nAutomatische Werte:\r\n\r\nBemerkungen:\r\n\r\n\r\n";
    EXPECT_EQ(root.read("SVData/MomData/BY001-0100.txt"), expected + second);
}

TEST_F(Report, IdentityFromALoggerStaysInsideMomData) {
    sys::writeField(station.owner, u"../..");
    sys::writeField(station.number, u"a/b");
    EXPECT_EQ(reportPath(paths, station), paths.momDataFolder / "_____-a_b.txt");
    ASSERT_TRUE(appendReport(paths, report));
    EXPECT_TRUE(root.exists("SVData/MomData/_____-a_b.txt"));
}

TEST_F(Report, UnwritableFileIsReported) {
    std::filesystem::remove_all(paths.momDataFolder);
    testsupport::writeFile(paths.momDataFolder, "a file where the folder should be");
    EXPECT_FALSE(appendReport(paths, report));
}
