// The exchange's station file: what a line may say, and the reasons a line is
// refused (with its number), so a typo in a test network is found at once.

#include <gtest/gtest.h>

#include "sim/PhoneExchange.h"

namespace {

TEST(PhoneExchangeFile, StationsWithTheirBehaviour) {
    std::string error;
    auto s = sim::parseExchange("# Netz\n\n0301 RM-7 0815 4711\n"
                                "0302 GW-8 BY001 12 days=5 busy=2   # zweimal besetzt\n"
                                "0303 HV-5x 0815 4713 noanswer wrongstation\n",
                                &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 3u);
    EXPECT_EQ((*s)[0].phone, "0301");
    EXPECT_EQ((*s)[0].days, 2u);
    EXPECT_EQ((*s)[1].model, params::Model::GW8);
    EXPECT_EQ((*s)[1].owner, "BY001");
    EXPECT_EQ((*s)[1].days, 5u);
    EXPECT_EQ((*s)[1].busy, 2u);
    EXPECT_TRUE((*s)[2].noAnswer && (*s)[2].wrongStation);
}

TEST(PhoneExchangeFile, RefusedLinesNameTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0301 RM-7 0815\n", "Zeile 1: erwartet NUMMER MODELL DATENHERR STATION [Optionen]"},
        {"\n0301 XY-1 0815 4711\n", "Zeile 2: unbekanntes Loggermodell XY-1 (RM-7, GW-5x, GW-8, HV-5x)"},
        {"0301 RM-7 0815 4711 busy=x\n", "Zeile 1: ungültig: busy=x"},
        {"0301 RM-7 0815 4711 lazy\n", "Zeile 1: unbekannte Angabe lazy"},
        {"0301 RM-7 0815 4711\n0301 RM-7 0815 4712\n", "Zeile 2: Nummer 0301 kommt zweimal vor"},
        {"0301 RM-7 0815 123456\n", "Zeile 1: Datenherr oder Stationsnummer zu lang"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::parseExchange(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
