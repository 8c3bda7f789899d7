// The record editor pattern without a logger: paging, storing, the checks of
// typed numbers, shown through the password editor and a small editor of the
// logger record's numbers built on the same frame.

#include <gtest/gtest.h>

#include <cstring>

#include "params/ui/EditorPreview.h"
#include "params/ui/PasswordEditor.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "resources/EditorFrame.h"
#include "support/ModelNames.h"

namespace {

using params::EditorField;
using params::Model;
using params::ModelParams;
using params::PasswordEditor;
using params::RecordEditor;

// ---- Conversions of typed text ----

TEST(EditorFields, ShiftIsHoursAndMinutes) {
    struct Case {
        std::u16string_view typed;
        std::optional<std::uint32_t> shift;
    };
    const Case cases[] = {
        {u"07.30", 730u}, {u"7:30", 730u}, {u"7", 7u}, {u"7:", 7u}, {u"", 0u}, {u" 12:05 ", 1205u},
        {u"07,30", 730u}, {u"7 m", std::nullopt}, {u"7:75", std::nullopt}, {u"abc", std::nullopt},
        {u":30", std::nullopt}, {u"7:3x", std::nullopt}, {u"1234567:00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(params::parseShift(c.typed), c.shift) << sys::toBytes(c.typed);
    EXPECT_EQ(params::formatShift(7), u"00:07");
    EXPECT_EQ(params::formatShift(730), u"07:30");
    EXPECT_EQ(params::formatShift(2359), u"23:59");
}

TEST(EditorFields, ClockTimesAreMinutesSinceMidnight) {
    EXPECT_EQ(params::parseTypedClockTime(u"07:30"), 450u);
    EXPECT_EQ(params::parseTypedClockTime(u"23.59"), 1439u);
    EXPECT_EQ(params::parseTypedClockTime(u""), 0u);
    EXPECT_EQ(params::parseTypedClockTime(u"24:00"), std::nullopt);
    EXPECT_EQ(params::parseTypedClockTime(u"7 Uhr"), std::nullopt);
    // One digit after the separator is tens of minutes, as the logger reads it.
    struct Case {
        std::u16string_view typed;
        std::optional<std::uint32_t> minutes;
    } cases[] = {{u"6:5", 410u}, {u"6,3", 390u}, {u"7", 420u}, {u"7:", 420u}, {u" 0:00 ", 0u},
                 {u"6:75", std::nullopt}, {u":30", std::nullopt}, {u"6:305", std::nullopt}, {u"123", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(params::parseTypedClockTime(c.typed), c.minutes) << sys::toBytes(c.typed);
    const EditorField lock = params::clockTimeField(1, 0, u"Sperre von");
    std::byte slot[4]{};
    params::storeTyped(lock, slot, u"6:05");
    EXPECT_EQ(params::showField(lock, slot), u"06:05");
}

TEST(EditorFields, CountsAreWholeNumbersWithinTheirCapacity) {
    const EditorField count = params::unsignedField(1, 0, u"Passw\u00F6rter", 10);
    EXPECT_FALSE(params::checkTyped(count, u"10"));
    EXPECT_FALSE(params::checkTyped(count, u""));  // empty counts as 0
    EXPECT_EQ(params::checkTyped(count, u"11"), u"Passw\u00F6rter: h\u00F6chstens 10 m\u00F6glich!");
    for (std::u16string_view bad : {u"7 m", u"1,5", u"-1", u"99999999999"})
        EXPECT_TRUE(params::checkTyped(count, bad)) << sys::toBytes(bad);
    EXPECT_EQ(params::parseTypedUnsigned(u" 42 "), 42u);
}

TEST(EditorFields, RealsTakeADecimalComma) {
    const EditorField real = params::realField(1, 0, u"Horizont");
    std::byte slot[4]{};
    EXPECT_FALSE(params::checkTyped(real, u"1,5"));
    params::storeTyped(real, slot, u"1,5");
    EXPECT_EQ(params::showField(real, slot), u"1.500");
    params::storeTyped(real, slot, u"");
    EXPECT_EQ(params::showField(real, slot), u"0.000");
    const auto why = params::checkTyped(real, u"7 m");
    ASSERT_TRUE(why);
    EXPECT_NE(why->find(u"Horizont"), std::u16string::npos);
    EXPECT_NE(why->find(u"1,25"), std::u16string::npos);  // the expected form
    EXPECT_TRUE(params::checkTyped(real, u"1..5"));
}

// ---- An editor of the logger record's numbers on the common frame ----

constexpr EditorField kNumberFields[] = {
    params::textField(1201, PARAM_FIELD(params::LoggerParams, stationName), u"Stationsname"),
    params::realField(1202, offsetof(params::LoggerParams, horizon), u"Horizont"),
    params::unsignedField(1203, offsetof(params::LoggerParams, passwordCount), u"Passw\u00F6rter",
                          params::kPasswordCapacity),
};

class NumberEditor : public RecordEditor {
public:
    NumberEditor(ModelParams& p, params::ParamSessionState& s)
        : RecordEditor(tpl(), params::EditorSpec{params::Kind::Logger, {}, kNumberFields}, p, s, nullptr) {}
    static int tpl() {
        static const bool added = [] {
            using namespace ui::tpl;
            res::add(ui::DialogTemplate{9101, u"Zahlen", {0, 0, 240, 200},
                                        res::editorFrame({edit(1201, {6, 30, 200, 20}), edit(1202, {6, 54, 200, 20}),
                                                          edit(1203, {6, 78, 200, 20})},
                                                         110, false)});
            return true;
        }();
        (void)added;
        return 9101;
    }
};

class EditorTest : public ::testing::TestWithParam<Model> {
protected:
    EditorTest() : params(GetParam(), shared) {
        std::memcpy(params.bytes().data(), params::previewParams(GetParam()).bytes().data(), params.bytes().size());
    }
    const params::PasswordRecord& password(std::uint32_t slot) const {
        return GetParam() == Model::GW8 ? params.gw8().passwords[slot] : params.block().passwords[slot];
    }
    headless::Loop loop;
    params::SharedParams shared;
    ModelParams params;
    params::ParamSessionState state;
};

TEST_P(EditorTest, PagingStoresWhatWasTypedAndStaysWithinTheRecords) {
    PasswordEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Passwort:1 von 3");
    EXPECT_EQ(ed.text(PasswordEditor::kUser), u"Verwalter");
    EXPECT_EQ(ed.selection(PasswordEditor::kAccess), 0);
    EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Indeterminate);

    ed.user().click(RecordEditor::kPrevious);  // on the first: stays
    EXPECT_EQ(state.recordIndex, 0u);
    ed.user().type(PasswordEditor::kUser, u"Pegelwart");
    ed.user().choose(PasswordEditor::kAccess, 2);
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(sys::readField(password(0).userName), u"Pegelwart");
    EXPECT_EQ(password(0).accessLevel, 2u);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Passwort:2 von 3");
    EXPECT_EQ(ed.text(PasswordEditor::kUser), u"Messnetz");

    ed.user().click(RecordEditor::kNext);
    ed.user().click(RecordEditor::kNext);  // on the last: stays
    EXPECT_EQ(state.recordIndex, 2u);
    EXPECT_EQ(ed.text(PasswordEditor::kUser), u"Gast");
    EXPECT_EQ(ed.check(RecordEditor::kCurrent), ui::Check::Indeterminate);  // paging leaves it

    // A name longer than the field is cut to its width less one.
    ed.user().type(PasswordEditor::kPassword, std::u16string(40, u'x'));
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(sys::readField(password(2).password), std::u16string(24, u'x'));
}

TEST_P(EditorTest, EditsShowTheInputPanelWhileFocused) {
    PasswordEditor ed(params, state, nullptr);
    loop.open(ed);
    ed.user().focus(PasswordEditor::kUser);
    EXPECT_TRUE(loop.inputPanel());
    ed.user().focus(PasswordEditor::kAccess);
    EXPECT_FALSE(loop.inputPanel());
}

class NumberEditorTest : public ::testing::Test {
protected:
    NumberEditorTest() : params(Model::RM7, shared) {
        std::memcpy(params.bytes().data(), params::previewParams(Model::RM7).bytes().data(), params.bytes().size());
    }
    headless::Loop loop;
    params::SharedParams shared;
    ModelParams params;
    params::ParamSessionState state;
};

TEST_F(NumberEditorTest, ABadNumberIsRefusedAndNothingOfTheRecordStored) {
    NumberEditor ed(params, state);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"Station BY001 / 4711");
    EXPECT_EQ(ed.text(1202), u"312.450");
    ed.user().type(1201, u"Neuer Name");
    ed.user().type(1202, u"7 m");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_NE(loop.messages().back().box.text.find(u"Horizont"), std::u16string::npos);
    EXPECT_EQ(ed.focus(), 1202);
    EXPECT_EQ(params.stationName(), u"Musterbach Pegel");  // nothing of the record

    ed.user().type(1202, u"1,5");
    ed.user().type(1203, u"11");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    EXPECT_EQ(loop.messages().back().box.text, u"Passw\u00F6rter: h\u00F6chstens 10 m\u00F6glich!");
    EXPECT_EQ(ed.focus(), 1203);
    EXPECT_EQ(params.block().passwordCount, 3u);

    ed.user().type(1203, u"");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_FLOAT_EQ(params.block().horizon, 1.5f);
    EXPECT_EQ(params.block().passwordCount, 0u);
    EXPECT_EQ(params.stationName(), u"Neuer Name");
}

INSTANTIATE_TEST_SUITE_P(Models, EditorTest, ::testing::ValuesIn(params::kAllModels), testsupport::ModelTestName{});

}  // namespace
