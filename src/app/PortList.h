#pragma once
// The lines of the settings dialog's port list: each line's text (kept as
// SettingsRecord::deviceName) and its port (kept as portName).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/DeviceRegistry.h"
#include "platform/sys/LocalText.h"

namespace app {

struct PortLine {
    sys::LocalText text;  // at most 63 characters
    sys::LocalText port;  // at most 31 characters
};

// External devices of type 1 from the "ExtModems" key (all of them, in key
// order), then the system's ports: "COM1:" to "COM8:" and the serial devices
// present (see serial::listPorts). A device path longer than the port field is
// stored as the device it leads to when that name fits, and shown as the name
// of its link when the path is too long for the text field; a device whose
// port cannot be kept whole is left out, and so is an external device whose
// name or port does not fit, so a stored choice always opens the port that
// was chosen.
std::vector<PortLine> buildPortList(const std::vector<sys::RegistryDevice>& devices,
                                    const std::vector<std::string>& systemPorts);

// A device path typed into the port box, as a line of its own, shortened as
// the devices found are. Nothing when the text is no path ("/...") or the
// port cannot be kept whole.
std::optional<PortLine> typedPortLine(std::u16string_view typed);

}  // namespace app
