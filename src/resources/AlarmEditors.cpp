// Limit value (227), alarm channel (228), event input (229) and digital output
// (230) editors, ids of ours.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;
using Controls = std::vector<ui::ControlTemplate>;

constexpr int kFieldX = 92;
int rowY(int row) { return 28 + row * 22; }
ui::Rect labelAt(int row, int w = 84) { return {6, rowY(row) + 2, w, 16}; }
ui::Rect at(int row, int x, int w, int h = 20) { return {x, rowY(row), w, h}; }

Controls limit() {
    return {
        label(u"Grenzwertname:", labelAt(0, 98)),
        edit(1701, at(0, 106, 128)),
        check(1702, u"Ein/Aus", at(1, 6, 80)),
        check(1703, u"Alarmint.", at(1, kFieldX, 100)),
        label(u"Operation:", labelAt(2)),
        combo(1704, at(2, kFieldX, 142, 120)),
        label(u"Messk. A/B:", labelAt(3, 70)),
        combo(1705, at(3, 78, 116, 200)),
        combo(1720, at(3, 198, 116, 200)),
        combo(1721, at(3, 198, 116, 200)),
        combo(1722, at(3, 198, 116, 200)),
        label(u"Bezug:", labelAt(4)),
        combo(1707, at(4, kFieldX, 142, 100)),
        label(u"Grenzwert:", labelAt(5)),
        edit(1708, at(5, kFieldX, 70)),
        label(u"Reset:", labelAt(6)),
        edit(1709, at(6, kFieldX, 70)),
        label(u"D\u00E4mpfung:", labelAt(7)),
        edit(1710, at(7, kFieldX, 40), ui::Number, 5),
        edit(1711, at(7, 136, 40), ui::Number, 5),
        label(u"Alarmkanal:", labelAt(8)),
        combo(1712, at(8, kFieldX, 142, 200)),
        label(u"Digitalausg.:", labelAt(9)),
        combo(1713, at(9, kFieldX, 64, 120)),
        label(u"f\u00FCr", {160, rowY(9) + 2, 20, 16}),
        edit(1714, at(9, 180, 26), ui::Number, 4),
        label(u"sec", {208, rowY(9) + 2, 26, 16}),
        label(u"Timer:", labelAt(10)),
        combo(1715, at(10, kFieldX, 64, 120)),
        label(u"f\u00FCr", {160, rowY(10) + 2, 20, 16}),
        edit(1716, at(10, 180, 26), ui::Number, 4),
        label(u"Imp.", {208, rowY(10) + 2, 26, 16}),
    };
}

Controls alarm() {
    return {
        label(u"Alarmbezeichnung:", labelAt(0, 110)),
        edit(1801, at(0, 118, 116)),
        check(1802, u"Ein / Aus", at(1, 6, 100)),
        label(u"Telefonnummer:", labelAt(2, 110)),
        edit(1803, at(2, 118, 116)),
        label(u"Meldung als:", labelAt(3, 110)),
        combo(1804, at(3, 118, 116, 140)),
        label(u"Meldetext (max 50 ):", labelAt(4, 228)),
        edit(1805, at(5, 6, 228)),
        label(u"Meldung wiederholen:", labelAt(6, 126)),
        combo(1806, at(6, 134, 100, 200)),
        label(u"Ausweichkanal:", labelAt(7, 110)),
        combo(1807, at(7, 118, 116, 200)),
        label(u"Alarmsperre von:", labelAt(8, 100)),
        edit(1808, at(8, 110, 44)),
        label(u"bis:", {162, rowY(8) + 2, 24, 16}),
        edit(1809, at(8, 190, 44)),
    };
}

Controls eventInput() {
    return {
        label(u"Eingangsbez.", labelAt(0)),
        edit(1901, at(0, kFieldX, 142)),
        check(1902, u"Ein/Aus", at(1, 6, 100)),
        label(u"D\u00E4mpfung:", labelAt(2)),
        edit(1903, at(2, kFieldX, 50), ui::Number, 5),
        label(u"Reset nach:", labelAt(3)),
        edit(1904, at(3, kFieldX, 50), ui::Number, 5),
        label(u"Alarmkanal:", labelAt(4)),
        combo(1905, at(4, kFieldX, 142, 200)),
        label(u"Digitalausg.:", labelAt(5)),
        combo(1906, at(5, kFieldX, 142, 120)),
        check(1907, u"aktiviert Alarmaufzeichnung", at(6, 6, 228)),
        check(1908, u"Spuelen Ein/Aus", at(7, 6, 228)),
    };
}

Controls output() {
    return {
        label(u"Ausgangsbez.", labelAt(0)),
        edit(2001, at(0, kFieldX, 142)),
        check(2002, u"Logik invertieren", at(1, 6, 228)),
        label(u"Alarmsperre von:", labelAt(2, 100)),
        edit(2003, at(2, 110, 44)),
        label(u"bis:", {162, rowY(2) + 2, 24, 16}),
        edit(2004, at(2, 190, 44)),
    };
}

// Wider than the others: the two operands' lists show their channel names whole.
constexpr int kLimitWidth = 320;
const res::Dialog kLimit{227, u"Grenzwert", {0, 0, kLimitWidth, 274 + res::kEditorFrameHeight},
                         res::editorFrame(limit(), 274, true, kLimitWidth)};
const res::Dialog kAlarm{228, u"Alarmkanal", {0, 0, 240, 230 + res::kEditorFrameHeight},
                         res::editorFrame(alarm(), 230, true)};
const res::Dialog kEvent{229, u"Ereignis", {0, 0, 240, 208 + res::kEditorFrameHeight},
                         res::editorFrame(eventInput(), 208, true)};
const res::Dialog kOutput{230, u"Digital-Ausg.", {0, 0, 240, 98 + res::kEditorFrameHeight},
                          res::editorFrame(output(), 98, true)};

}  // namespace
