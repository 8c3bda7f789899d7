#include "platform/sys/DeviceRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/sys/AtomicFile.h"

namespace sys {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Decimal, or hexadecimal with "0x" as registry exports write them.
std::optional<std::uint32_t> number(std::string_view v) {
    int base = 10;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        v.remove_prefix(2);
        base = 16;
    }
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::vector<RegistryDevice> parseExtModems(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<RegistryDevice> devices;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            devices.push_back({fromUtf8(trim(line.substr(1, close - 1))), std::nullopt, {}, {}});
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || devices.empty()) continue;  // values outside a section
        std::string_view name = trim(line.substr(0, eq));
        std::string_view value = unquote(trim(line.substr(eq + 1)));
        RegistryDevice& d = devices.back();
        if (sameName(name, "DeviceType")) d.deviceType = number(value);
        else if (sameName(name, "FriendlyName")) d.friendlyName = fromUtf8(value);
        else if (sameName(name, "Port")) d.port = fromUtf8(value);
    }
    return devices;
}

std::vector<RegistryDevice> readExtModems(const std::filesystem::path& iniFile) {
    std::string text;
    if (readWholeFile(iniFile, text) != ReadStatus::Ok) return {};
    return parseExtModems(text);
}

}  // namespace sys
