// Logger answer lines of any bytes into the parameter block of every model, then
// every put line formatted from what the block now holds: neither may read or
// write outside the block, whatever the logger sends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Charset.h"
#include "params/protocol/LineHost.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/ModelParams.h"
#include "params/protocol/PutFormatter.h"
#include "platform/sys/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const sys::FixedClock clock(sys::SystemTime{2026, 7, 0, 12, 12, 0, 0, 0},
                                       sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight});
    for (params::Model model : params::kAllModels) {
        params::ModelParams block(model);
        params::PlainLineHost host;
        host.clockSource = &clock;
        std::size_t start = 0;
        while (start <= bytes.size()) {
            std::size_t end = bytes.find('\r', start);
            if (end == std::string::npos) end = bytes.size();
            params::interpretLine(block, core::loggerBytesToLocal(bytes.substr(start, end - start)), host);
            start = end + 1;
        }
        for (std::uint32_t kind = 0; kind < 20; ++kind)
            for (std::uint32_t slot = 0; slot < 40; ++slot) (void)params::formatPut(block, kind, slot, clock, true);
    }
    return 0;
}
