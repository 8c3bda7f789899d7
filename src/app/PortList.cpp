#include "app/PortList.h"

#include <filesystem>
#include <system_error>

#include "platform/sys/Paths.h"

namespace app {
namespace {

constexpr std::size_t kTextChars = 63;  // SettingsRecord::deviceName
constexpr std::size_t kPortChars = 31;  // SettingsRecord::portName

// A /dev/serial/by-id name is usually too long for the port field; the device
// it links to (/dev/ttyUSB0) is not.
sys::LocalText portFor(const std::string& name) {
    if (name.size() <= kPortChars) return sys::fromUtf8(name);
    std::error_code ec;
    std::filesystem::path target = std::filesystem::canonical(name, ec);
    if (ec || target.native().size() > kPortChars) return {};
    return sys::fromFsPath(target);
}

// The line shows the device path; a long /dev/serial/by-id path shows the
// name of the link alone, which says what is plugged in.
sys::LocalText textFor(const std::string& name) {
    sys::LocalText text = sys::fromUtf8(name);
    if (text.size() <= kTextChars) return text;
    text = sys::fromFsPath(std::filesystem::path(name).filename());
    return text.substr(0, kTextChars);
}

}  // namespace

std::vector<PortLine> buildPortList(const std::vector<sys::RegistryDevice>& devices,
                                    const std::vector<std::string>& systemPorts) {
    std::vector<PortLine> lines;
    for (const auto& d : devices) {
        if (d.deviceType != 1u) continue;
        if (d.friendlyName.empty() || d.friendlyName.size() > kTextChars) continue;
        if (d.port.empty() || d.port.size() > kPortChars) continue;
        lines.push_back({d.friendlyName, d.port});
    }
    for (const auto& name : systemPorts) {
        sys::LocalText port = portFor(name);
        if (port.empty()) continue;
        lines.push_back({textFor(name), std::move(port)});
    }
    return lines;
}

std::optional<PortLine> typedPortLine(std::u16string_view typed) {
    if (typed.empty() || typed.front() != u'/') return std::nullopt;
    const std::string name = sys::toUtf8(typed);
    sys::LocalText port = portFor(name);
    if (port.empty()) return std::nullopt;
    return PortLine{textFor(name), std::move(port)};
}

}  // namespace app
