// Quick query (122) "Tessaro": the logger on the cable, its momentary values and
// the manual control measurement. The station list (1016) takes the answer
// list's place when the logger cannot be asked; the channel prompt, the value
// input with unit and result and the keypad appear while a value is asked for.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::Hidden;
using ui::KeepsFocus;
using ui::ReadOnly;

// Keypad keys: id and caption, in rows of three as on a calculator.
struct Key {
    int id;
    const char16_t* caption;
};
constexpr Key kKeys[4][3] = {
    {{1097, u"7"}, {1101, u"8"}, {1102, u"9"}},
    {{1088, u"4"}, {1091, u"5"}, {1025, u"6"}},
    {{1019, u"1"}, {1081, u"2"}, {1086, u"3"}},
    {{1029, u"0"}, {1105, u"."}, {1106, u"-"}},
};

std::vector<ui::ControlTemplate> controls() {
    std::vector<ui::ControlTemplate> c{
        button(1078, u"Momentanwerte holen", {4, 4, 156, 24}, Default),
        button(2, u"Ende", {166, 4, 70, 24}),
        list(116, {4, 32, 232, 98}),
        list(1016, {4, 32, 232, 98}, Hidden),
        edit(1032, {4, 134, 232, 20}, ReadOnly),
        text(1021, {}, {4, 158, 232, 16}, Hidden),
        edit(1017, {4, 178, 92, 22}, Hidden, 19),
        text(1111, {}, {100, 181, 38, 16}, Hidden),
        text(1113, {}, {4, 204, 134, 16}),
        text(1114, {}, {4, 222, 134, 16}),
        // While the keypad is up, Enter in the value field is its "OK".
        button(1107, u"OK", {4, 242, 64, 22}, Hidden | Default | KeepsFocus),
        button(1108, u"Löschen", {72, 242, 66, 22}, Hidden | KeepsFocus),
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            c.push_back(button(kKeys[row][col].id, kKeys[row][col].caption,
                               {142 + col * 32, 170 + row * 24, 30, 22}, Hidden | KeepsFocus));
    return c;
}

const res::Dialog kQuickQuery{122, u"Tessaro", {0, 0, 240, 268}, controls()};

}  // namespace
