// An "ExtModems.ini" of any bytes: every device it names, and the settings
// dialog's port list built from them, with its texts shown.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/PortList.h"
#include "platform/sys/DeviceRegistry.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto devices = sys::parseExtModems(fuzzsupport::bytesOf(data, size));
    for (const sys::RegistryDevice& d : devices) {
        (void)sys::toUtf8(d.key);
        (void)sys::toUtf8(d.friendlyName);
        (void)sys::toUtf8(d.port);
    }
    // A line longer than its settings field could never be chosen whole.
    for (const app::PortLine& line : app::buildPortList(devices, {})) {
        if (line.text.size() > 63 || line.port.size() > 31) std::abort();
        (void)sys::toUtf8(line.text);
    }
    return 0;
}
