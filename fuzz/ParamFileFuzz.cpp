// A parameter file of any bytes loaded for every model, as the workbench's
// "lesen" does (slots cleared, the proposed file name, the size warning), then
// used: every field shown, every put line formatted, and the block saved and
// loaded again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"
#include "support/ParamBlockUse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& root = fuzzsupport::ScratchRoot::instance();
    const auto file = root.paths().paraSetFolder / "fuzz.PG5";
    const auto again = root.paths().paraSetFolder / "again.PG5";
    fuzzsupport::writeFile(file, fuzzsupport::bytesOf(data, size));
    for (params::Model model : params::kAllModels) {
        params::SharedParams shared;
        params::ModelParams block(model, shared);
        const params::ParamFileRead read = params::readParamFile(file, block);
        if (!read.ok || read.size != size) std::abort();
        (void)params::paramFileSizeWarning(u"fuzz.PG5", model, read.size);
        params::clearAfterLoading(block);
        const std::u16string name = params::proposedParamFileName(block);
        if (name.find(u'/') != std::u16string::npos || name.find(u'\\') != std::u16string::npos) std::abort();
        (void)sys::toUtf8(name);
        fuzzsupport::useParamBlock(block, fuzzsupport::fuzzClock());

        if (!params::writeParamFile(again, block)) std::abort();
        params::ModelParams reloaded(model, shared);
        if (!params::readParamFile(again, reloaded).ok ||
            std::memcmp(reloaded.bytes().data(), block.bytes().data(), block.bytes().size()) != 0)
            std::abort();
    }
    return 0;
}
