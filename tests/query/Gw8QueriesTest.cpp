// The periodic value line as the value panel splits it, the answer files of the
// GW-8 requests, and the quiet time the periodic stream is allowed.

#include <gtest/gtest.h>

#include "query/Gw8Queries.h"
#include "support/TempRoot.h"

using namespace query;

namespace {
std::vector<std::u16string> fields(std::u16string_view line) {
    auto f = splitPeriodicLine(line);
    return {f.begin(), f.end()};
}
}  // namespace

TEST(PeriodicLine, FieldsAndTheirLimits) {
    using V = std::vector<std::u16string>;
    EXPECT_EQ(fields(u"PM\t1\t2"), (V{u"PM", u"1", u"2"}));
    EXPECT_EQ(fields(u"a\r\nb\tc"), (V{u"a", u"b", u"c"}));  // CR ends a field, LF is skipped
    EXPECT_EQ(fields(u""), (V{u""}));
    // A field keeps 49 characters; the 50th is lost and the next field begins after it.
    const std::u16string long50(49, u'x');
    EXPECT_EQ(fields(long50 + u"yz\tw"), (V{long50, u"z", u"w"}));
    // Only the first 100 characters of a line count.
    std::u16string line = u"0";
    for (int i = 1; i < 60; ++i) line += u"\t" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    const auto f = fields(line);
    EXPECT_EQ(f.size(), 34u);  // at most 34 fields (the first 100 characters would give 50)
    std::u16string hundred(99, u'a');
    EXPECT_EQ(fields(hundred.substr(0, 40) + u"\t" + hundred.substr(0, 40) + u"\t" + u"bbbbbbbbbbbbbbbbbbbb\tc"),
              (V{hundred.substr(0, 40), hundred.substr(0, 40), u"bbbbbbbbbbbbbbbbbb"}));
}

TEST(PeriodicLine, GroupsHiddenByFieldCount) {
    struct Case {
        int fieldCount;
        int groupsShown;
    };
    for (const Case c : {Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{8, 2}, Case{9, 3}, Case{17, 5}, Case{18, 6}, Case{34, 6}}) {
        std::u16string line = u"PM";
        for (int i = 1; i < c.fieldCount; ++i) line += u"\t3";
        const auto groups = panelGroups(line);
        for (int g = 0; g < kPanelGroups; ++g)
            EXPECT_EQ(groups[static_cast<std::size_t>(g)].shown, g < c.groupsShown) << c.fieldCount << " fields, group " << g;
    }
    // Names and units from the measurand table; a code outside it names nothing.
    const auto g = panelGroups(u"PM\tt\t17\tLuft\t55\t99\tx\t1.0\t25\ty\t90");
    EXPECT_EQ(g[0].name, u"Luftfeuchte");
    EXPECT_EQ(g[0].value, u"55 %rF");
    EXPECT_EQ(g[1].name, u"");
    EXPECT_EQ(g[1].value, u"1.0 ");
    EXPECT_EQ(g[2].value, u"90 \u00B0    ");  // the unit keeps its blanks
}

TEST(Gw8Files, NamesAndQuietTime) {
    core::StationEntry s{};
    sys::writeField(s.owner, u"08/15");
    sys::writeField(s.number, u"4711");
    EXPECT_EQ(gw8StoredPath(s, kQueryInfo), u"SVData\\InfoData\\08_15-4711.svi");
    EXPECT_EQ(gw8StoredPath(s, kQueryStatistics), u"SVData\\StatData\\08_15-4711.svs");
    EXPECT_EQ(gw8StoredPath(s, kQueryPeriodic), u"SVData\\PeriData\\08_15-4711.svp");
    EXPECT_EQ(gw8StoredPath(s, kQueryMomentary), u"");
    // Between lines: two intervals and 30 s (60 s: 150 s; 600 s: 20.5 minutes).
    EXPECT_EQ(periodicSilenceMs(0), 32000);
    EXPECT_EQ(periodicSilenceMs(1), 32000);
    EXPECT_EQ(periodicSilenceMs(60), 150000);
    EXPECT_EQ(periodicSilenceMs(600), 1230000);
}

TEST(Gw8Files, SaveReplacesTheChosenFileWhole) {
    testsupport::TempRoot root;
    const auto from = root.write("a.svp", "PM\t1\r");
    const auto to = root.write("b.svp", std::string(5000, 'x'));
    std::string error;
    ASSERT_TRUE(savePeriodicCopy(from, to, &error)) << error;
    EXPECT_EQ(root.read("b.svp"), "PM\t1\r");
    EXPECT_FALSE(savePeriodicCopy(root.path() / "none.svp", to, &error));
    EXPECT_NE(error.find("none.svp"), std::string::npos);
    EXPECT_FALSE(savePeriodicCopy(from, root.path() / "no-folder" / "c.svp", &error));
    EXPECT_EQ(root.read("b.svp"), "PM\t1\r");
}
