#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/sys/LocalText.h"
#include "platform/sys/TypedNumber.h"

TEST(TypedNumber, ACommaOrAPointIsTheDecimalMarkAndAnythingElseIsRefused) {
    const std::pair<std::u16string, std::optional<double>> cases[] = {
        {u"1,25", 1.25}, {u"1.25", 1.25}, {u"-0,5", -0.5}, {u"+3", 3.0}, {u" 512,300 ", 512.3}, {u",5", 0.5},
        {u"7,", 7.0}, {u"0", 0.0},
        {u"", std::nullopt}, {u" ", std::nullopt}, {u"-", std::nullopt}, {u",", std::nullopt},
        {u"1,,5", std::nullopt}, {u"1.250,5", std::nullopt}, {u"1 5", std::nullopt}, {u"--1", std::nullopt},
        {u"1-", std::nullopt}, {u"1e5", std::nullopt}, {u"inf", std::nullopt}, {u"nan", std::nullopt},
        {u"12a", std::nullopt}, {u"\u00bd", std::nullopt},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(sys::parseTypedDecimal(typed), expected) << sys::toUtf8(typed);
}
