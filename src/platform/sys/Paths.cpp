#include "platform/sys/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace sys {
namespace {

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::filesystem::path homeFolder() {
    std::string home = envOrEmpty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path rootFolder(const std::string& explicitRoot) {
    if (!explicitRoot.empty()) return explicitRoot;
    if (std::string root = envOrEmpty("STAVRIX_ROOT"); !root.empty()) return root;
    std::filesystem::path xdg = envOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.is_absolute()) return xdg / "stavrix";
    return homeFolder() / ".local" / "share" / "stavrix";
}

std::filesystem::path toFsPath(std::u16string_view local) {
    std::string utf8 = toUtf8(local);
    for (char& c : utf8)
        if (c == '\\') c = '/';
    return std::filesystem::path(utf8);
}

LocalText fromFsPath(const std::filesystem::path& path) { return fromUtf8(path.string()); }

bool storedPathInside(std::u16string_view stored) {
    if (!stored.empty() && stored[0] == u'/') return false;
    long depth = 0;
    std::size_t start = 0;
    while (start <= stored.size()) {
        std::size_t end = stored.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos) end = stored.size();
        const std::u16string_view part = stored.substr(start, end - start);
        if (part == u"..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != u".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::filesystem::path resolveStoredPath(const std::filesystem::path& root, std::u16string_view stored) {
    if (!storedPathInside(stored)) return {};
    std::size_t skip = 0;
    while (skip < stored.size() && stored[skip] == u'\\') ++skip;
    return root / toFsPath(stored.substr(skip));
}

LocalText safeFileNamePart(std::u16string_view text) {
    // Each character is at most 3 bytes in UTF-8: 64 of them and an ending such
    // as "-2024-102855.rdt" fit in a file name.
    LocalText out(text.substr(0, kSafeNameChars));
    if (out.empty()) return u"_";
    for (char16_t& c : out)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) c = u'_';
    for (std::size_t i = 0; i < out.size();) {
        std::size_t end = i;
        while (end < out.size() && out[end] == u'.') ++end;
        if (end - i >= 2)
            for (std::size_t k = i; k < end; ++k) out[k] = u'_';
        i = end == i ? i + 1 : end;
    }
    // Nor at either end: no hidden file, and no ".." where an ending is added.
    if (out.front() == u'.') out.front() = u'_';
    if (out.back() == u'.') out.back() = u'_';
    return out;
}

}  // namespace sys
