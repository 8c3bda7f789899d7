#include "platform/serial/PortInfo.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/serial/DeviceAccess.h"

namespace serial {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> entries(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// Maker, model and USB id of a tty from the kernel's device tree: the nearest
// folder above the tty's device that holds idVendor.
void usbFacts(const fs::path& sysRoot, const std::string& tty, PortInfo& p) {
    std::error_code ec;
    fs::path dir = fs::canonical(sysRoot / "class" / "tty" / tty / "device", ec);
    for (int up = 0; !ec && up < 6 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        p.maker = firstLine(dir / "manufacturer");
        p.model = firstLine(dir / "product");
        p.usbId = firstLine(dir / "idVendor") + ":" + firstLine(dir / "idProduct");
        return;
    }
}

void judgeAccess(PortInfo& p) {
    if (::access(p.device.c_str(), R_OK | W_OK) == 0) {
        p.usable = true;
        return;
    }
    const AccessFacts facts = accessFacts(p.device);
    std::string why = describeAdvice(adviseAccess(facts));
    for (std::size_t at; (at = why.find("\r\n")) != std::string::npos;) why.replace(at, 2, " ");
    p.why = "Keine Berechtigung. " + why;
}

}  // namespace

std::vector<PortInfo> describePorts(const std::string& devRoot, const std::string& sysRoot) {
    std::vector<PortInfo> ports;
    std::set<std::string> named;  // devices a by-id name stands for
    const fs::path dev(devRoot);
    std::error_code ec;
    for (const fs::path& link : entries(dev / "serial" / "by-id", "")) {
        const fs::path target = fs::canonical(link, ec);
        if (ec) continue;  // a link to nothing: the adapter was pulled
        PortInfo p;
        p.name = link.string();
        p.device = target.string();
        named.insert(p.device);
        ports.push_back(p);
    }
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (const fs::path& d : entries(dev, prefix)) {
            const std::string path = fs::weakly_canonical(d, ec).string();
            if (named.count(path)) continue;
            PortInfo p;
            p.name = p.device = d.string();
            ports.push_back(p);
        }
    for (char n = '0'; n <= '7'; ++n) {
        const fs::path d = dev / (std::string("ttyS") + n);
        if (!fs::exists(d, ec)) continue;
        PortInfo p;
        p.name = p.device = d.string();
        ports.push_back(p);
    }
    for (PortInfo& p : ports) {
        usbFacts(sysRoot, fs::path(p.device).filename().string(), p);
        judgeAccess(p);
    }
    return ports;
}

}  // namespace serial
