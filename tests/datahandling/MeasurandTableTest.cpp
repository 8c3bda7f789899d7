#include <gtest/gtest.h>

#include "datahandling/MeasurandTable.h"
#include "platform/sys/LocalText.h"

using namespace datahandling;

namespace {
std::string name(int code) { return sys::toUtf8(measurandName(code)); }
std::string unit(int code) { return sys::toUtf8(measurandUnit(code)); }
}  // namespace

TEST(MeasurandTable, EveryEntry) {
    struct Row {
        const char* name;
        const char* unit;
    };
    const Row rows[kMeasurandCount] = {
        {"Relativ", "%"}, {"Pegel m", "m"}, {"Pegel müM", "müM"}, {"Temperatur", "°C"},
        {"Sauerstoff", "mg/l"}, {"pH-Wert", "pH"}, {"Leitfähigkeit", "µS/cm"}, {"Trübung", "TEF"},
        {"Redox", "mV"}, {"Chlorid", "mg/l"}, {"Abflussmenge", "m3/s"},
        {"Fliessgeschwindigkeit", "m/s"}, {"Niederschlag", "mm"}, {"Windgeschwindigkeit", "m/s"},
        {"Globalstrahlung", "W/m2"}, {"Luftdruck", "mbar"}, {"Lufttemperatur", "°C"},
        {"Luftfeuchte", "%rF"}, {"Radioaktivität", "mRem"}, {"Nitrat", "mgN/l"},
        {"Ammonium", "mgN/l"}, {"Kalium", "mg/l"}, {"Abfluss l/s", "l/s"}, {"Spannung", "V"},
        {"Strom", "mA"}, {"Winkel", "°    "}, {"Fläche", "m2    "}, {"Gültigkeit", "     "},
        {"Pegel cm", "cm    "}, {"Windböe", "m/s   "}, {"Abfluss l/min", "l/min "},
        {"Abfluss m3/min", "m3/min"}, {"Zeit", "h     "}, {"Strom A", "A     "}, {"Gain", "dB    "},
    };
    for (int code = 0; code < kMeasurandCount; ++code) {
        EXPECT_EQ(name(code), rows[code].name) << code;
        EXPECT_EQ(unit(code), rows[code].unit) << code;
    }
    EXPECT_EQ(measurandUnit(27).size(), 5u);  // five blanks, not empty
    EXPECT_EQ(measurandUnit(6)[0], u'\xB5');  // Windows-1252 micro sign
}

TEST(MeasurandTable, CodesOutsideTheTableAreEmpty) {
    for (int code : {-1, 35, 36, 255, 1 << 20}) {
        EXPECT_TRUE(measurandName(code).empty()) << code;
        EXPECT_TRUE(measurandUnit(code).empty()) << code;
    }
}
