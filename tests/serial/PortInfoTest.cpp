// The port list of "stavrix-cli ports" on a made-up /dev and /sys: stable names
// with the device behind them, the USB adapter's maker and model, the devices
// no stable name stands for, and the right to open each.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/serial/PortInfo.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;

TEST(PortInfo, StableNamesAdaptersAndRights) {
    testsupport::TempRoot root;
    const fs::path dev = root.path() / "dev", sys = root.path() / "sys";
    for (const char* d : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0"}) root.write("dev/" + std::string(d), "");
    fs::create_directories(dev / "serial/by-id");
    fs::create_symlink("../../ttyUSB0", dev / "serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0");
    fs::create_symlink("../../ttyUSB7", dev / "serial/by-id/usb-gone-if00");  // pulled: left out
    // The kernel's tree: the tty below the USB interface below the device.
    const fs::path usb = sys / "devices/pci0/usb1/1-2";
    root.write("sys/devices/pci0/usb1/1-2/idVendor", "0403\n");
    root.write("sys/devices/pci0/usb1/1-2/idProduct", "6001\n");
    root.write("sys/devices/pci0/usb1/1-2/manufacturer", "FTDI\n");
    root.write("sys/devices/pci0/usb1/1-2/product", "FT232R USB UART\n");
    fs::create_directories(usb / "1-2:1.0/ttyUSB0");
    fs::create_directories(sys / "class/tty/ttyUSB0");
    fs::create_symlink(usb / "1-2:1.0/ttyUSB0", sys / "class/tty/ttyUSB0/device");
    // One the user may not write (unless the tests run as root, who may all).
    ::chmod((dev / "ttyACM0").c_str(), 0444);

    const auto ports = serial::describePorts(dev.string(), sys.string());
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].name, (dev / "serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0").string());
    EXPECT_EQ(ports[0].device, fs::canonical(dev / "ttyUSB0").string());
    EXPECT_EQ(ports[0].maker, "FTDI");
    EXPECT_EQ(ports[0].model, "FT232R USB UART");
    EXPECT_EQ(ports[0].usbId, "0403:6001");
    EXPECT_TRUE(ports[0].usable);
    EXPECT_EQ(ports[1].name, (dev / "ttyUSB1").string());  // ttyUSB0 is named by its by-id link already
    EXPECT_EQ(ports[1].maker, "");
    EXPECT_EQ(ports[2].name, (dev / "ttyACM0").string());
    if (::geteuid() != 0) {
        EXPECT_FALSE(ports[2].usable);
        EXPECT_EQ(ports[2].why.rfind("Keine Berechtigung. ", 0), 0u) << ports[2].why;
        EXPECT_EQ(ports[2].why.find('\r'), std::string::npos);
    }
    EXPECT_EQ(ports[3].name, (dev / "ttyS0").string());
}
