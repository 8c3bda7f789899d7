#include <gtest/gtest.h>

#include "platform/sys/LocalText.h"

using namespace sys;

TEST(LocalText, Utf8RoundTripOfGermanText) {
    LocalText t = u"Z\u00fcrich \u00c4\u00d6\u00dc\u00df \u00b0C \u00b5S/cm";
    EXPECT_EQ(toUtf8(t), "Zürich ÄÖÜß °C µS/cm");
    EXPECT_EQ(fromUtf8("Zürich ÄÖÜß °C µS/cm"), t);
}

TEST(LocalText, Windows1252HighCodesAndUnmappable) {
    EXPECT_EQ(toUtf8(u"\x80\x99"), "€™");
    EXPECT_EQ(fromUtf8("€™"), u"\x80\x99");
    EXPECT_EQ(toUtf8(u"\x81\x9d"), "??");     // no character in the code page
    EXPECT_EQ(fromUtf8("a\u4e2db"), u"a?b");  // not representable locally
    EXPECT_EQ(fromUtf8("a\xC3"), u"a?");      // truncated sequence
}

TEST(LocalText, FixedFieldsTruncateAndTerminate) {
    char16_t field[5];
    writeField(field, u"abcdefg");
    EXPECT_EQ(readField(field), u"abcd");
    EXPECT_EQ(field[4], 0);
    writeField(field, u"x");
    EXPECT_EQ(readField(field), u"x");
    EXPECT_EQ(field[2], 0);  // no stale text behind the terminator
}
