// GW-8 info and periodic answers of any bytes, as the station data dialog
// shows them: the answer file's lines for the list, and each line split into
// its fields and the six groups of the value panel, as a periodic line is when
// it arrives and when the panel starts with the last line kept.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sys/LocalText.h"
#include "query/Gw8Queries.h"
#include "query/MomentaryValues.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const sys::LocalText& line : query::parseMomentaryLines(fuzzsupport::bytesOf(data, size))) {
        (void)sys::toUtf8(line);
        const auto fields = query::splitPeriodicLine(line);
        if (fields.empty() || fields.size() > 34) std::abort();
        for (const auto& field : fields)
            if (field.size() > 49) std::abort();
        for (const query::PanelGroup& group : query::panelGroups(line)) {
            (void)sys::toUtf8(group.name);
            (void)sys::toUtf8(group.value);
        }
    }
    return 0;
}
