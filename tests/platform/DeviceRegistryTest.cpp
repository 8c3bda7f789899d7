// The "ExtModems" key read from its INI file.

#include <gtest/gtest.h>

#include "platform/sys/DeviceRegistry.h"
#include "support/TempRoot.h"

TEST(DeviceRegistry, SectionsInFileOrderWithTheirValues) {
    auto devices = sys::parseExtModems(
        "\xEF\xBB\xBF; external devices\n"
        "Port=COM9:\n"  // outside any section: ignored
        "[ A ]\n"
        "  DeviceType = 1 \n"
        "FRIENDLYNAME=Modem A\n"
        "Port = \"COM2:\"\n"
        "# comment\n"
        "[B]\n"
        "DeviceType=eins\n"
        "Port=COM3:\n"
        "[C\n"  // broken header: ignored, values go to B
        "FriendlyName=Modem B\n"
        "[D]\n"
        "DeviceType=0x10\n");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].key, u"A");
    EXPECT_EQ(devices[0].deviceType, 1u);
    EXPECT_EQ(devices[0].friendlyName, u"Modem A");
    EXPECT_EQ(devices[0].port, u"COM2:");
    EXPECT_EQ(devices[1].key, u"B");
    EXPECT_FALSE(devices[1].deviceType.has_value());
    EXPECT_EQ(devices[1].friendlyName, u"Modem B");
    EXPECT_EQ(devices[2].deviceType, 16u);
    EXPECT_TRUE(devices[2].port.empty());
}

TEST(DeviceRegistry, AMissingFileIsNoKey) {
    testsupport::TempRoot root;
    EXPECT_TRUE(sys::readExtModems(root.path() / "SVData/Settings/ExtModems.ini").empty());
    root.write("ExtModems.ini", "[X]\nDeviceType=1\n");
    EXPECT_EQ(sys::readExtModems(root.path() / "ExtModems.ini").size(), 1u);
}
