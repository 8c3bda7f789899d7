// A modem or service-centre profile file of any bytes: its six lines, the copy
// laid out like a connection record, and the look-ups of the connection editor
// over it and the example profiles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "params/ui/ConnectionProfiles.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzsupport::bytesOf(data, size);
    const auto lines = params::profileLines(bytes);
    // Six lines at most, none longer than the reader allows.
    if (lines.size() > 6) std::abort();
    for (const auto& line : lines)
        if (line.size() > 255) std::abort();

    params::Profile profile;
    profile.lines = params::profileCopy(lines);
    (void)sys::toUtf8(profile.name());
    (void)sys::toUtf8(profile.line2());

    std::vector<params::Profile> modems = params::exampleModems();
    modems.insert(modems.begin(), profile);
    std::vector<params::Profile> centres = params::exampleCentres();
    centres.push_back(profile);
    // Chosen by the profile's own texts, the entry found must be in the list.
    if (auto at = params::findModemByName(modems, profile.name()); at && *at >= modems.size()) std::abort();
    if (auto at = params::findCentreByLine2(centres, profile.line2()); at && *at >= centres.size()) std::abort();
    params::ConnectionRecord record{};
    params::applyModemProfile(record, profile);
    return 0;
}
