#include "params/protocol/FieldSplit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using params::FieldSplit;
using params::splitFields;

TEST(FieldSplit, CutsAtSlashesAndLeavesLaterFieldsEmpty) {
    FieldSplit f;
    EXPECT_EQ(splitFields(u"1/Pegel//0.500", u'/', 50, f), 14u);
    EXPECT_EQ(f[0], u"1");
    EXPECT_EQ(f[1], u"Pegel");
    EXPECT_EQ(f[2], u"");
    EXPECT_EQ(f[3], u"0.500");
    for (std::size_t i = 4; i < FieldSplit::kFields; ++i) EXPECT_TRUE(f[i].empty()) << i;
}

TEST(FieldSplit, SixtyCharacterFieldLosesItsFiftiethAndShiftsLaterFields) {
    std::u16string first49(49, u'a');
    std::u16string text = first49 + u"X" + u"bbbbbbbbbb" + u"/next";  // a field of 60 characters
    FieldSplit f = splitFields(text);
    EXPECT_EQ(f[0], first49);
    EXPECT_EQ(f[1], u"bbbbbbbbbb");
    EXPECT_EQ(f[2], u"next");
}

TEST(FieldSplit, FortyNineCharactersStayOneFieldFiftyShiftTheNext) {
    FieldSplit f49 = splitFields(std::u16string(49, u'a') + u"/b");
    EXPECT_EQ(f49[0].size(), 49u);
    EXPECT_EQ(f49[1], u"b");
    FieldSplit f50 = splitFields(std::u16string(50, u'a') + u"/b");
    EXPECT_EQ(f50[0].size(), 49u);
    EXPECT_EQ(f50[1], u"");  // the slash after the lost character starts an empty field
    EXPECT_EQ(f50[2], u"b");
}

TEST(FieldSplit, LineFeedsAreSkippedNotCounted) {
    FieldSplit f = splitFields(u"a\nb/\nc");
    EXPECT_EQ(f[0], u"ab");
    EXPECT_EQ(f[1], u"c");
    FieldSplit g = splitFields(std::u16string(49, u'a') + u"\n\n/b");
    EXPECT_EQ(g[0].size(), 49u);
    EXPECT_EQ(g[1], u"b");
}

TEST(FieldSplit, StopsAfterThirtyFourFields) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"/";
    FieldSplit f;
    std::size_t consumed = splitFields(text, u'/', 50, f);
    EXPECT_EQ(consumed, 68u);  // 34 fields of "X/"
    EXPECT_EQ(f[33], std::u16string(1, static_cast<char16_t>(u'A' + 33)));
    EXPECT_EQ(f[34], u"");  // beyond the table
}

}  // namespace
