#include <gtest/gtest.h>

#include "core/LoggerModel.h"

TEST(LoggerModel, StationTypeFromTheLoggersIdentification) {
    struct Case {
        std::u16string_view ident;
        std::u16string_view type;
    };
    for (const Case& c : {Case{u"0815/4711/Musterbach/VRM7 3.12", u"RM-7"},
                          Case{u"0815/4711/Au/VGW5 2.41\r", u"GW-5x"},
                          Case{u"0815/4711/Au/VHV5 1.07", u"HV-5x"},
                          Case{u"0815/4711/Au/VGW8", u"GW-8"},
                          Case{u"0815/4711/Au/VZB4 1.0", u"ZB-4"},
                          // No type told, or one that is no station type.
                          Case{u"0815/4711/Au", u""},
                          Case{u"0815/4711", u""},
                          Case{u"0815/4711/Au/XRM7 3.12", u""},
                          Case{u"0815/4711/Au/VRM 3.12", u""},
                          Case{u"0815/4711/Au/\rVRM7", u""}}) {
        SCOPED_TRACE(std::string(c.ident.begin(), c.ident.end()));
        EXPECT_EQ(core::stationTypeOfIdentity(c.ident), c.type);
    }
}
