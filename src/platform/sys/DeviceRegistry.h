#pragma once
// The "ExtModems" registry key as a file: SVData/Settings/ExtModems.ini holds one
// section per external device, with the values DeviceType (a number),
// FriendlyName and Port:
//
//     [Handy]
//     DeviceType=1
//     FriendlyName=Handy-Modem
//     Port=COM5:
//
// A missing file means there is no key. Value names are matched ignoring case,
// as registry value names are; text is UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/LocalText.h"

namespace sys {

struct RegistryDevice {
    LocalText key;                          // the section name
    std::optional<std::uint32_t> deviceType;  // missing or not a number: none
    LocalText friendlyName;
    LocalText port;
};

// The devices in file order; none when the file is missing or unreadable.
std::vector<RegistryDevice> readExtModems(const std::filesystem::path& iniFile);

// The same from the text of such a file.
std::vector<RegistryDevice> parseExtModems(std::string_view text);

}  // namespace sys
