#include "params/protocol/WireFormat.h"

#include <charconv>
#include <limits>
#include <string>

namespace params {
namespace {

bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string fromChars(const char* first, const char* last) { return widen(std::string_view(first, last - first)); }

}  // namespace

std::uint32_t parseU32(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            overflow = true;
            value = std::numeric_limits<std::uint32_t>::max();
        }
    }
    if (overflow) return std::numeric_limits<std::uint32_t>::max();
    auto v = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - v) : v;
}

float parseF32(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string narrow;
    if (i < text.size() && text[i] == u'+') ++i;
    for (; i < text.size() && text[i] > 0x20 && text[i] < 0x7F; ++i) narrow.push_back(static_cast<char>(text[i]));
    double value = 0;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (ec != std::errc() || end == narrow.data()) return 0.0f;
    return static_cast<float>(value);
}

std::u16string formatU32(std::uint32_t value) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return fromChars(buf, r.ptr);
}

std::u16string formatF32(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 3);
    return fromChars(buf, r.ptr);
}

std::u16string formatG(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 6);
    return fromChars(buf, r.ptr);
}

std::u16string wireText(std::u16string_view text, bool keepSlashes) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c == u'/' && !keepSlashes) c = u'-';
        else if (c < 0x20 || c == 0x7F) c = u' ';
    }
    return out;
}

std::u16string widen(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    for (char c : ascii) out.push_back(static_cast<unsigned char>(c));
    return out;
}

}  // namespace params
