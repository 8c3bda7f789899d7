#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/sys/Paths.h"

using namespace sys;

namespace {

// Sets or clears an environment variable for the scope of a test.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Paths, RootFolderPrecedence) {
    EnvVar home("HOME", "/home/hydro");
    {
        EnvVar root("STAVRIX_ROOT", "/data/st");
        EnvVar xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(rootFolder("/cli"), "/cli");
        EXPECT_EQ(rootFolder(), "/data/st");
    }
    {
        EnvVar root("STAVRIX_ROOT", "");
        EnvVar xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(rootFolder(), "/xdg/stavrix");
    }
    {
        EnvVar root("STAVRIX_ROOT", nullptr);
        EnvVar xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(rootFolder(), "/home/hydro/.local/share/stavrix");
    }
}

TEST(Paths, StoredPaths) {
    const std::filesystem::path root = "/r";
    EXPECT_EQ(resolveStoredPath(root, u"SVData\\GWD-0001.rdt"), "/r/SVData/GWD-0001.rdt");
    EXPECT_EQ(resolveStoredPath(root, u"\\SVData\\x.rdt"), "/r/SVData/x.rdt");
    EXPECT_EQ(resolveStoredPath(root, u"My Documents\\Solvadin\\- Import Logbuch.TXT"),
              "/r/My Documents/Solvadin/- Import Logbuch.TXT");
    EXPECT_EQ(resolveStoredPath(root, u"M\u00fcnchen.rdt"), "/r/München.rdt");
    EXPECT_EQ(resolveStoredPath(root, u"SVData\\..\\x.rdt"), "/r/SVData/../x.rdt");  // still below the root
}

// A path that leads out of the root resolves to nothing: no reader or writer
// ever reaches outside it through a stored path.
TEST(Paths, StoredPathsOutsideTheRootResolveToNothing) {
    for (const char16_t* stored : {u"/tmp/export.rdt", u"..\\x.rdt", u"SVData\\..\\..\\x.rdt", u"../x",
                                   u"\\..\\etc\\passwd", u"SVData/./../../x", u"a\\b\\..\\..\\..\\x"}) {
        SCOPED_TRACE(sys::toUtf8(stored));
        EXPECT_FALSE(storedPathInside(stored));
        EXPECT_TRUE(resolveStoredPath("/r", stored).empty());
    }
    for (const char16_t* stored : {u"SVData\\x.rdt", u"a\\..\\b", u"...\\x", u"x..y.rdt", u"\\SVData\\x"})
        EXPECT_TRUE(storedPathInside(stored)) << sys::toUtf8(stored);
}

TEST(Paths, SafeFileNameParts) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"BY001", u"BY001"},     {u"12/34", u"12_34"},   {u"..", u"__"},
        {u"..\\..\\etc", u"______etc"}, {u"a..b", u"a__b"},  {u"v1.2", u"v1.2"},
        {u"x\r\ny", u"x__y"},    {u"a\x7f", u"a_"},     {u"", u"_"},
        {u"Z\u00fcrich", u"Z\u00fcrich"}, {u".x", u"_x"}, {u"x.", u"x_"}, {u".", u"_"},
        {std::u16string(100, u'a'), std::u16string(kSafeNameChars, u'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(safeFileNamePart(c.in), c.out) << toUtf8(c.in);
}
