// Logger answer lines of any bytes into the parameter block of every model, then
// what the program does with the block: every field shown and every put line
// formatted, data deletion (20) and the set value (400) included. Neither may
// read or write outside the block, whatever the logger sends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Charset.h"
#include "params/protocol/LineHost.h"
#include "params/protocol/LineInterpreter.h"
#include "params/protocol/ModelParams.h"
#include "support/ParamBlockUse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const sys::Clock& clock = fuzzsupport::fuzzClock();
    for (params::Model model : params::kAllModels) {
        params::SharedParams shared;
        params::ModelParams block(model, shared);
        params::PlainLineHost host;
        host.clockSource = &clock;
        std::size_t start = 0;
        while (start <= bytes.size()) {
            std::size_t end = bytes.find('\r', start);
            if (end == std::string::npos) end = bytes.size();
            params::interpretLine(block, core::loggerBytesToLocal(bytes.substr(start, end - start)), host);
            start = end + 1;
        }
        fuzzsupport::useParamBlock(block, clock);
    }
    return 0;
}
