#pragma once
// The serial ports of this machine as a user needs to know them to choose one:
// the stable names below /dev/serial/by-id (with the device each stands for),
// the USB adapters' maker and model from the kernel's device tree, and whether
// the running user may open the port, and if not why and what helps.

#include <string>
#include <vector>

namespace serial {

struct PortInfo {
    std::string name;    // what to give as --port: the by-id path where there is one
    std::string device;  // the device it leads to (/dev/ttyUSB0), or the name itself
    std::string maker;   // USB adapters: manufacturer and product, and "vvvv:pppp"
    std::string model;
    std::string usbId;
    bool usable = false;  // the user may read and write it
    std::string why;      // when not: the reason in German, on one line
};

// The ports found: the by-id names first, then /dev/ttyUSB*, /dev/ttyACM* no
// by-id name stands for, then /dev/ttyS0..7 ("COM1:".."COM8:") that exist.
// `devRoot` and `sysRoot` stand for "/dev" and "/sys" (tests give folders of
// their own). Nothing is opened: a port's lines stay as they are.
std::vector<PortInfo> describePorts(const std::string& devRoot = "/dev", const std::string& sysRoot = "/sys");

}  // namespace serial
