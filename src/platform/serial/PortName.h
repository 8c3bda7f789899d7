#pragma once
// Port names as the settings hold them, and the ports a user can choose from.

#include <string>
#include <string_view>
#include <vector>

namespace serial {

// "COM1:" ... "COM8:" name /dev/ttyS0 ... /dev/ttyS7; a name that starts with "/"
// is a device path. Anything else gives an empty string.
std::string devicePath(std::string_view portName);

// The ports offered in the settings: "COM1:" to "COM8:", then the devices found
// below /dev/serial/by-id and the /dev/ttyUSB* and /dev/ttyACM* devices, each list
// sorted. `devRoot` stands for "/dev" (tests give a temporary folder).
std::vector<std::string> listPorts(const std::string& devRoot = "/dev");

}  // namespace serial
