#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "core/Charset.h"
#include "platform/sys/LocalText.h"

using namespace core;

namespace {

// The conversion tables as the protocol documents them, "XX→YY" pairs, kept in
// that textual form so the test does not share its data with the implementation.
const char* const kLoggerHigh =
    "A0→20, A1→B0, A2→A2, A3→A3, A4→A7, A5→20, A6→B6, A7→DF, A8→AE, A9→A9, AA→99, AB→EF, "
    "AC→F9, AD→20, AE→92, AF→9D, B0→20, B1→B1, B2→3C, B3→3E, B4→BE, B5→B5, B6→D0, B7→20, "
    "B8→20, B9→20, BA→20, BB→A6, BC→A7, BD→20, BE→91, BF→9B, C0→A8, C1→AD, C2→AA, C3→20, "
    "C4→9F, C5→F2, C6→20, C7→AE, C8→AF, C9→20, CA→20, CB→B7, CC→C7, CD→E5, CE→20, CF→20, "
    "D0→F0, D1→20, D2→93, D3→94, D4→27, D5→27, D6→F6, D7→20, D8→79, D9→59, DA→2F, DB→A4, "
    "DC→3C, DD→3E, DE→20, DF→20, E0→20, E1→FA, E2→2C, E3→2C, E4→89, E5→B6, E6→D2, E7→B5, "
    "E8→D3, E9→D4, EA→D6, EB→D7, EC→D8, ED→DE, EE→E0, EF→E2, F0→20, F1→E3, F2→E9, F3→EA, "
    "F4→EB, F5→20, F6→20, F7→20, F8→20, F9→20, FA→20, FB→B0, FC→20, FD→20, FE→20, FF→20";

const char* const kLocalToLogger =
    "89→E4, 91→BE, 92→AE, 93→D2, 94→D3, 99→AA, 9B→BF, 9D→AF, 9F→C4, A2→A2, A3→A3, A4→DB, "
    "A6→BB, A7→A4, A8→C0, A9→A9, AA→C2, AD→C1, AE→A8, AF→C8, B0→A1, B5→B5, B6→A6, B7→CB, "
    "BE→B4, C4→80, C5→81, C7→82, C9→83, D0→B6, D1→84, D2→E6, D3→E8, D4→E9, D6→85, D7→EB, "
    "D8→EC, DC→86, DE→ED, DF→A7, E0→88, E1→87, E2→89, E3→8B, E4→8A, E5→8C, E7→8D, E8→8F, "
    "E9→8E, EA→90, EB→91, EC→93, ED→92, EE→94, EF→95, F0→D0, F1→96, F2→98, F3→97, F4→99, "
    "F5→9B, F6→9A, F9→9D, FA→9C, FB→9E, FC→9F";

// Mac OS Roman 0x80..0x9F in Unicode.
const char* const kMacRoman80 = "ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü";

std::map<int, int> parsePairs(const std::string& text) {
    std::map<int, int> out;
    std::regex pair("([0-9A-F]{2})→([0-9A-F]{2})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
        out[std::stoi((*it)[1], nullptr, 16)] = std::stoi((*it)[2], nullptr, 16);
    return out;
}

char16_t fromLogger(int code) {
    std::u16string s(1, static_cast<char16_t>(code));
    core::loggerToLocal(s);
    return s[0];
}

char16_t toLogger(int code) {
    std::u16string s(1, static_cast<char16_t>(code));
    core::localToLogger(s);
    return s[0];
}

}  // namespace

TEST(Charset, LoggerToLocalEveryHighCode) {
    std::u16string mac = sys::fromUtf8(kMacRoman80);
    ASSERT_EQ(mac.size(), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(fromLogger(0x80 + i), mac[i]) << std::hex << 0x80 + i;

    auto table = parsePairs(kLoggerHigh);
    ASSERT_EQ(table.size(), 96u);
    for (auto [logger, local] : table) EXPECT_EQ(fromLogger(logger), local) << std::hex << logger;
}

TEST(Charset, LocalToLoggerChangesExactlyTheListedCodes) {
    auto table = parsePairs(kLocalToLogger);
    ASSERT_EQ(table.size(), 66u);
    for (int code = 0; code < 0x100; ++code) {
        auto it = table.find(code);
        EXPECT_EQ(toLogger(code), it == table.end() ? code : it->second) << std::hex << code;
    }
    EXPECT_EQ(toLogger(0x20AC), 0x20AC);  // outside 8 bits: unchanged
}

TEST(Charset, LowCodesPassBothWays) {
    for (int code = 0; code < 0x80; ++code) {
        EXPECT_EQ(fromLogger(code), code);
        EXPECT_EQ(toLogger(code), code);
    }
}

TEST(Charset, ZurichRoundTrip) {
    std::string wire = core::localToLoggerBytes(sys::fromUtf8("Zürich"));
    EXPECT_EQ(wire, "Z\x9Frich");
    EXPECT_EQ(sys::toUtf8(core::loggerBytesToLocal(wire)), "Zürich");
}

TEST(Charset, ApostropheLookAlikes) {
    EXPECT_EQ(core::loggerBytesToLocal("\xD4\xD5"), u"''");
    EXPECT_EQ(core::localToLoggerBytes(u"'"), "'");
    // German letters survive the way there and back.
    std::u16string text = sys::fromUtf8("ÄÖÜäöüß");
    EXPECT_EQ(core::loggerBytesToLocal(core::localToLoggerBytes(text)), text);
}
