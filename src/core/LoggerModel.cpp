#include "core/LoggerModel.h"

#include <string>

namespace core {

std::u16string_view loggerModelText(std::uint32_t model) {
    return model < kLoggerModelCount ? kLoggerModelTexts[model] : std::u16string_view{};
}

std::u16string_view stationTypeOfIdentity(std::u16string_view ident) {
    ident = ident.substr(0, ident.find(u'\r'));
    for (int part = 1; part < 4; ++part) {
        const std::size_t slash = ident.find(u'/');
        if (slash == std::u16string_view::npos) return {};
        ident.remove_prefix(slash + 1);
    }
    const std::u16string_view typeText = ident.substr(0, ident.find_first_of(u" /"));
    for (std::u16string_view type : kStationLoggerTypes) {
        std::u16string told = u"V";
        for (char16_t c : type)
            if (c != u'-' && c != u'x') told += c;
        if (typeText == told) return type;
    }
    return {};
}

bool collectsByDefault(std::u16string_view loggerType) { return loggerType == u"GW-8" || loggerType == u"ZB-4"; }

}  // namespace core
