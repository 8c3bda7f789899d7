#include "platform/sys/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sys {

std::optional<double> parseTypedDecimal(std::u16string_view typed) {
    while (!typed.empty() && typed.front() == u' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == u' ') typed.remove_suffix(1);
    std::string narrow;
    std::size_t i = 0;
    if (i < typed.size() && (typed[i] == u'-' || typed[i] == u'+')) {
        if (typed[i] == u'-') narrow.push_back('-');
        ++i;
    }
    bool mark = false, digit = false;
    for (; i < typed.size(); ++i) {
        const char16_t c = typed[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
            narrow.push_back(static_cast<char>(c));
        } else if ((c == u',' || c == u'.') && !mark) {
            mark = true;
            narrow.push_back('.');
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace sys
