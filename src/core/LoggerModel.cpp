#include "core/LoggerModel.h"

namespace core {

std::u16string_view loggerModelText(std::uint32_t model) {
    return model < kLoggerModelCount ? kLoggerModelTexts[model] : std::u16string_view{};
}

bool collectsByDefault(std::u16string_view loggerType) { return loggerType == u"GW-8" || loggerType == u"ZB-4"; }

}  // namespace core
