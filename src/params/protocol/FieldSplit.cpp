#include "params/protocol/FieldSplit.h"

namespace params {

std::size_t splitFields(std::u16string_view text, char16_t separator, std::size_t maxLength,
                        FieldSplit& out) {
    for (auto& f : out.field) f.clear();
    if (maxLength == 0) return 0;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    auto atEnd = [&] { return pos >= end || text[pos] == 0; };
    for (std::size_t f = 0; f < FieldSplit::kFields; ++f) {
        std::u16string& field = out.field[f];
        std::size_t copied = 0;
        bool cut = false;
        while (!atEnd()) {
            char16_t c = text[pos++];
            if (c == u'\n') continue;
            field.push_back(c);
            ++copied;
            if (c == separator || copied == maxLength) {
                cut = true;
                break;
            }
        }
        if (cut) field.pop_back();
        if (atEnd()) break;
    }
    return pos;
}

FieldSplit splitFields(std::u16string_view text) {
    FieldSplit out;
    splitFields(text, u'/', FieldSplit::kFieldLength, out);
    return out;
}

}  // namespace params
