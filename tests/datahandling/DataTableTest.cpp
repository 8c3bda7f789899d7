#include <gtest/gtest.h>

#include "RawFixtures.h"
#include "datahandling/DataTable.h"
#include "support/TempRoot.h"

using namespace datahandling;
using testsupport::TempRoot;

namespace {

std::vector<sys::LocalText> tableOf(const std::string& raw, ChannelSelection sel = {}) {
    TempRoot root;
    auto path = root.write("t.rdt", raw);
    TableResult t = readTable(path.string(), sel);
    EXPECT_EQ(t.status, TableStatus::Ok);
    return t.lines;
}

}  // namespace

TEST(DataTable, SumChannelsShowIncrementsAndDatesCarryTheBlockYear) {
    ChannelSelection sel;
    sel.currentChannel = 1;  // the rain channel
    EXPECT_EQ(tableOf(fixtures::twoYearsWithSum(), sel),
              (std::vector<sys::LocalText>{
                  u"                               mm",
                  u"31.12.2007 23:58 |  0.5 ",
                  u"31.12.2007 23:59 |  0.5 ",
                  u"",
                  u"                               mm",
                  u"01.01.2008 00:00 |  0.5 ",
                  u"",
                  u"EOT",
              }));
}

TEST(DataTable, ShownChannelsAndTitle) {
    ChannelSelection sel;
    sel.shown[1] = true;  // with the current channel 0
    TempRoot root;
    auto path = root.write("t.rdt", fixtures::twoYearsWithSum());
    TableResult t = readTable(path.string(), sel);
    ASSERT_EQ(t.lines.size(), 8u);
    EXPECT_EQ(t.lines[0], u"                                m        mm");
    EXPECT_EQ(t.lines[1], u"31.12.2007 23:58 | 12.34  0.5 ");
    EXPECT_EQ(t.title, u"AB 1234 Bach");
}

TEST(DataTable, StopsAtEotAndFormatsOtherLines) {
    std::string raw = fixtures::header(2008, 0, 1) + "\x02" + "X" + datahandling::encodeCompact(93030, 3) +
                      "Text\r\x03\x04" + fixtures::header(2009, 0, 1) + "\x02";
    EXPECT_EQ(tableOf(raw), (std::vector<sys::LocalText>{u"", u"X 05.03.2008 14:30 Text", u"", u"EOT"}));
}

TEST(DataTable, ValuesStopWhenTheTextIsLong) {
    // 62 groups of channel 1 (0 decimals): 6 characters each after the 19 of the date.
    std::vector<RawValue> many(62, RawValue{1, 0, 7});
    std::string raw = fixtures::header(2008, 0, 1) + fixtures::channel(1, 1, 1, 0, "P") + "\x02" +
                      fixtures::data(0, many);
    auto lines = tableOf(raw);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), 19u + 38 * 6);  // added while shorter than 243
}

TEST(DataTable, Failures) {
    TempRoot root;
    EXPECT_EQ(readTable((root.path() / "none.rdt").string(), {}).status, TableStatus::CannotOpen);
    auto path = root.write("bad.rdt", "D123\r");
    EXPECT_EQ(readTable(path.string(), {}).status, TableStatus::NoSoh);
    // An incomplete header gives its message and no title.
    path = root.write("short.rdt", "\x01G8 2008\r\x02\x03");
    TableResult t = readTable(path.string(), {});
    EXPECT_EQ(t.status, TableStatus::Ok);
    EXPECT_EQ(t.messages, (std::vector<sys::LocalText>{u"Head not complete: \rG8 2008"}));
    EXPECT_EQ(t.title, u"");
}
