#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for the test's lifetime and restores it afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(SystemClock, ZoneWithDaylightSavingHasMinusSixtyDaylightBias) {
    ZoneScope zone("Europe/Berlin");
    sys::TimeZone z = sys::SystemClock().timeZone();
    EXPECT_EQ(z.bias, -60);
    EXPECT_EQ(z.standardBias, 0);
    EXPECT_EQ(z.daylightBias, -60);
    EXPECT_NE(z.state, sys::ZoneState::Unknown);
}

TEST(SystemClock, SouthernZoneFindsItsStandardTimeInJuly) {
    ZoneScope zone("Australia/Sydney");
    sys::TimeZone z = sys::SystemClock().timeZone();
    EXPECT_EQ(z.bias, -600);
    EXPECT_EQ(z.daylightBias, -60);
}

TEST(SystemClock, AZoneWithoutDaylightSavingIsKnownAndOnlyAnUnnamedOneIsNot) {
    for (const char* name : {"UTC", "Etc/UTC", "Asia/Tokyo", "JST-9"}) {
        ZoneScope zone(name);
        sys::TimeZone z = sys::SystemClock().timeZone();
        EXPECT_EQ(z.state, sys::ZoneState::Standard) << name;
        EXPECT_EQ(z.daylightBias, 0) << name;
    }
    ZoneScope zone("Nirgendwo/Nirgends");  // the C library takes UTC, the zone is not set
    EXPECT_EQ(sys::SystemClock().timeZone().state, sys::ZoneState::Unknown);
}

TEST(SystemClock, LocalTimeFollowsTheZone) {
    ZoneScope zone("UTC");
    auto utcDay = [] {
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
    };
    int before = utcDay();
    sys::SystemTime t = sys::SystemClock().localTime();
    int local = t.year * 10000 + t.month * 100 + t.day;
    EXPECT_TRUE(local == before || local == utcDay());  // midnight may pass in between
}

}  // namespace
