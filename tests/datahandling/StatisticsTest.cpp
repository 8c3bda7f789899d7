// The statistics file as the viewer reads it, and the viewer (157) itself.

#include <gtest/gtest.h>

#include "datahandling/StatisticsDialog.h"
#include "platform/headless/Loop.h"
#include "support/TempRoot.h"

using namespace datahandling;

namespace {

const std::string kLines =
    "TK0/0/1/2/0/12.03.2024/1.5/14:30/0.25/03:15/1.126/96\r"
    "Kopfzeile ohne Statistik\r"
    "TK0/0/1/2/1/11.03.2024/2/13:00/1/02:00/1.5/96\r"
    "TK5/0/3/1/14/26.02.2024/9.86/15:30/6.1/05:45/7.94/48\r"
    "TK2/0/5/0/0/12.03.2024/7.6/12:00/7.2/00:15/7.4/96\r";

std::string withCrLf(std::string s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\r') out += '\n';
    }
    return out;
}

}  // namespace

TEST(Statistics, CrAndCrLfFilesReadTheSame) {
    for (const std::string& bytes : {kLines, withCrLf(kLines)}) {
        const StatisticsStore s = parseStatistics(bytes);
        EXPECT_EQ(s.highestChannel, 5);
        const StatisticsChannel& c0 = s.channels[0];
        EXPECT_EQ(c0.measurand, 1);
        EXPECT_EQ(c0.decimals, 2);
        EXPECT_EQ(c0.days[1].day, u"11.03.2024");
        EXPECT_EQ(statisticsRow(c0, 0), (std::array<sys::LocalText, 6>{u"12.03.2024", u"1.50", u"14:30", u"0.25",
                                                                        u"03:15", u"1.13"}));
        EXPECT_EQ(c0.days[0].count, 96);
        EXPECT_EQ(statisticsRow(s.channels[5], 14)[1], u"9.9");
        EXPECT_EQ(statisticsRow(s.channels[2], 0)[5], u"7");
        EXPECT_EQ(statisticsRow(s.channels[1], 0), (std::array<sys::LocalText, 6>{}));  // no line for it
        EXPECT_EQ(statisticsMeasurand(c0), u"Pegel m [ m ]");
        EXPECT_EQ(statisticsMeasurand(s.channels[1]), u"");
    }
}

TEST(Statistics, LinesOutsideTheStoreAndLongFields) {
    const std::string bytes =
        "TK16/0/1/2/0/12.03.2024/1/00:00/1/00:00/1/1\r"    // channel 16: no block
        "TK3/0/1/2/15/12.03.2024/1/00:00/1/00:00/1/1\r"    // day 15: no row
        "TKx/0/1/2/0/12.03.2024/1/00:00/1/00:00/1/1\r"     // no channel number
        "TK4/0/1/2/0/Ein sehr langer Tagestext/3/12:00:00 und mehr/1/00:00/2/7/Rest\r"
        "TK4/0/1/2/0/12.03.2024/5/12:00/1/00:00/2/7\r";     // replaces the row
    const StatisticsStore s = parseStatistics(bytes);
    EXPECT_EQ(s.highestChannel, 4);
    EXPECT_TRUE(s.channels[3].days[0].day.empty());
    EXPECT_EQ(statisticsRow(s.channels[4], 0)[1], u"5.00");
    const StatisticsStore first = parseStatistics(bytes.substr(0, bytes.rfind("TK4/")));
    EXPECT_EQ(first.channels[4].days[0].day, u"Ein sehr langer Tag");  // 19 characters
    EXPECT_EQ(first.channels[4].days[0].maximumTime, u"12:00:00 und mehr");
    EXPECT_EQ(first.channels[4].days[0].count, 7);
}

TEST(Statistics, NumberFormatByDecimals) {
    struct Case {
        std::int32_t decimals;
        const char16_t* shown;
    };
    for (const Case c : {Case{0, u"2"}, Case{1, u"1.5"}, Case{2, u"1.50"}, Case{3, u"1.500"}, Case{7, u"1.500"},
                         Case{-1, u"1.500"}})
        EXPECT_EQ(statisticsNumber(1.5f, c.decimals), c.shown) << c.decimals;
}

TEST(StatisticsDialog, PagesChannelsUpToTheHighestAndRowsUpToDayFourteen) {
    testsupport::TempRoot root;
    const auto file = root.write("s.svs", kLines);
    core::StationEntry st{};
    sys::writeField(st.owner, u"0815");
    sys::writeField(st.number, u"4711");
    sys::writeField(st.name, u"Musterbach");
    headless::Loop loop;
    StatisticsDialog dlg(st, file);
    loop.open(dlg);
    auto cell = [&](int row, int col) { return dlg.text(StatisticsDialog::kCells + row * 6 + col); };
    EXPECT_EQ(dlg.text(StatisticsDialog::kTitle), u"0815 4711 Musterbach Kanal 1");
    EXPECT_EQ(dlg.text(StatisticsDialog::kMeasurand), u"Pegel m [ m ]");
    EXPECT_EQ(cell(0, 1), u"1.50");
    EXPECT_EQ(cell(1, 0), u"11.03.2024");
    EXPECT_EQ(cell(2, 0), u"");

    dlg.user().click(StatisticsDialog::kPrevious);  // already the first
    EXPECT_EQ(dlg.channel(), 0);
    for (int i = 0; i < 7; ++i) dlg.user().click(StatisticsDialog::kNext);
    EXPECT_EQ(dlg.channel(), 5);  // channels 1, 3 and 4 are empty on the way; none beyond 5
    EXPECT_EQ(dlg.text(StatisticsDialog::kTitle), u"0815 4711 Musterbach Kanal 6");
    EXPECT_EQ(dlg.text(StatisticsDialog::kMeasurand), u"Temperatur [ \u00B0C ]");
    EXPECT_EQ(cell(7, 0), u"");  // day 14 is below the rows shown

    for (int i = 0; i < 9; ++i) dlg.user().scroll(StatisticsDialog::kDays, ui::ScrollCode::LineDown);
    EXPECT_EQ(dlg.firstRow(), 7);
    EXPECT_EQ(dlg.scroll(StatisticsDialog::kDays).pos, 7);
    EXPECT_EQ(cell(7, 0), u"26.02.2024");
    EXPECT_EQ(cell(7, 5), u"7.9");
    dlg.user().scroll(StatisticsDialog::kDays, ui::ScrollCode::LineUp);
    EXPECT_EQ(dlg.firstRow(), 6);
    dlg.user().click(StatisticsDialog::kPrevious);
    EXPECT_EQ(dlg.channel(), 4);
    EXPECT_EQ(dlg.firstRow(), 0);  // a new channel starts at the first row
    dlg.user().click(StatisticsDialog::kClose);
    EXPECT_TRUE(dlg.ended());

    // A missing file: an empty view, no message.
    StatisticsDialog none(st, root.path() / "fehlt.svs");
    loop.open(none);
    EXPECT_EQ(none.text(StatisticsDialog::kMeasurand), u"");
    EXPECT_EQ(none.text(StatisticsDialog::kCells), u"");
    none.user().click(StatisticsDialog::kNext);
    EXPECT_EQ(none.channel(), 0);
    EXPECT_TRUE(loop.messages().empty());
}
