#include "platform/serial/PortName.h"

#include <algorithm>
#include <filesystem>

namespace serial {

std::string devicePath(std::string_view portName) {
    if (!portName.empty() && portName.front() == '/') return std::string(portName);
    if (portName.size() == 5 && portName.substr(0, 3) == "COM" && portName[4] == ':' &&
        portName[3] >= '1' && portName[3] <= '8')
        return "/dev/ttyS" + std::string(1, char(portName[3] - 1));
    return {};
}

namespace {

std::vector<std::string> entries(const std::filesystem::path& dir, std::string_view prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<std::string> listPorts(const std::string& devRoot) {
    std::vector<std::string> ports;
    for (char n = '1'; n <= '8'; ++n) ports.push_back(std::string("COM") + n + ":");
    const std::filesystem::path root(devRoot);
    for (auto& list : {entries(root / "serial" / "by-id", ""), entries(root, "ttyUSB"),
                       entries(root, "ttyACM")})
        ports.insert(ports.end(), list.begin(), list.end());
    return ports;
}

}  // namespace serial
