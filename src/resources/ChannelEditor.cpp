// Measuring-channel editor "Messkanal" (ids of ours): RM-7 221, GW-5x 222,
// HV-5x 223, GW-8 224; and its sub-dialogs "Messwerte" (225) and
// "Momentanwerte" (226).

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;
using Controls = std::vector<ui::ControlTemplate>;

constexpr int kRow = 22;

int rowY(int row) { return 28 + row * kRow; }
ui::Rect labelAt(int row, int w) { return {6, rowY(row) + 2, w, 16}; }
ui::Rect at(int row, int x, int w, int h = 20) { return {x, rowY(row), w, h}; }

// Rows 0..4 of RM-7 and GW-5x: the name, the measurand list over the whole
// width with the variant beside it, the input row (`input` adds it), and
// decimals with interval.
void commonTop(Controls& c) {
    c.push_back(label(u"Kanalname:", labelAt(0, 78)));
    c.push_back(edit(1401, at(0, 86, 148)));
    c.push_back(label(u"Messgr\u00F6sse/Var:", labelAt(1, 110)));
    c.push_back(check(1402, u"Ein / Aus", at(1, 150, 84)));
    c.push_back(combo(1403, at(2, 6, 198, 200)));
    c.push_back(edit(1404, at(2, 208, 26), ui::Number, 1));
    c.push_back(label(u"Komma/Intervall:", labelAt(4, 104)));
    c.push_back(combo(1407, at(4, 112, 56, 100)));
    c.push_back(combo(1408, at(4, 172, 62, 200)));
}

void hysteresisRow(Controls& c, int row) {
    c.push_back(text(1514, u"Hysterese opt.Aufz.:", labelAt(row, 124)));
    c.push_back(edit(1414, at(row, 132, 50)));
    c.push_back(text(1415, u"", {186, rowY(row) + 2, 48, 16}));
}

void sensorRow(Controls& c, int row) {
    c.push_back(label(u"Sensorbezeichnung:", labelAt(row, 116)));
    c.push_back(edit(1416, at(row, 124, 110)));
}

void subDialogButtons(Controls& c, int y, bool scaling) {
    if (scaling) c.push_back(button(1430, u"Messwerte", {6, y, 110, 24}));
    c.push_back(button(1431, u"Momentanwerte", {124, y, 110, 24}));
}

// RM-7 is wider than the others: "Ein / Aus" beside the name, and the serial
// port with "Min" in a right-hand column, so that it fits a laptop's screen.
constexpr int kRm7Width = 350;

Controls rm7() {
    Controls c;
    c.push_back(label(u"Kanalname:", labelAt(0, 78)));
    c.push_back(edit(1401, at(0, 86, 148)));
    c.push_back(check(1402, u"Ein / Aus", at(0, 244, 90)));
    c.push_back(label(u"Messgr\u00F6sse/Var:", labelAt(1, 100)));
    c.push_back(combo(1403, at(1, 108, 196, 200)));
    c.push_back(edit(1404, at(1, 308, 26), ui::Number, 1));
    c.push_back(label(u"Eingang:", labelAt(2, 98)));
    c.push_back(combo(1405, at(2, 108, 196, 200)));
    c.push_back(edit(1406, at(2, 308, 26), ui::ReadOnly));
    c.push_back(label(u"Komma/Intervall:", labelAt(3, 100)));
    c.push_back(combo(1407, at(3, 108, 96, 100)));
    c.push_back(combo(1408, at(3, 208, 126, 200)));
    c.push_back(label(u"Messart/Alarminterv.:", labelAt(4, 130)));
    c.push_back(combo(1409, at(5, 6, 112, 200)));
    c.push_back(combo(1410, at(5, 122, 112, 200)));
    c.push_back(label(u"Berechnung:", labelAt(6, 76)));
    c.push_back(combo(1413, at(6, 84, 150, 160)));
    hysteresisRow(c, 7);
    sensorRow(c, 8);
    c.push_back(label(u"Schnittstelle:", {244, rowY(4) + 2, 100, 16}));
    c.push_back(combo(1417, at(5, 244, 100, 160)));
    c.push_back(check(1418, u"Min", at(6, 244, 90)));
    subDialogButtons(c, rowY(9) + 2, true);
    return c;
}

Controls gw5() {
    Controls c;
    commonTop(c);
    c.push_back(label(u"Eingang:", labelAt(3, 56)));
    c.push_back(edit(1425, at(3, 64, 50), ui::Number, 5));
    c.push_back(label(u"Messart:", labelAt(5, 56)));
    c.push_back(combo(1409, at(5, 64, 170, 200)));
    c.push_back(label(u"Verz.:", labelAt(6, 40)));
    c.push_back(combo(1410, at(6, 48, 128, 120)));
    c.push_back(edit(1411, at(6, 180, 30), ui::Number, 3));
    c.push_back(check(1412, u"immer", at(6, 180, 54)));
    hysteresisRow(c, 7);
    sensorRow(c, 8);
    subDialogButtons(c, rowY(9) + 2, true);
    return c;
}

// HV-5x and GW-8: the measurand as text, the offset and the range on the editor.
Controls readOnlyMeasurand(bool hv) {
    Controls c;
    int row = 0;
    c.push_back(label(u"Kanalname:", labelAt(row, 86)));
    c.push_back(edit(1401, at(row++, 96, 138)));
    c.push_back(label(u"Messgr\u00F6sse:", labelAt(row, 86)));
    c.push_back(edit(1423, at(row++, 96, 138), ui::ReadOnly));
    c.push_back(label(u"Variante:", labelAt(row, 86)));
    c.push_back(edit(1404, at(row, 96, 26), ui::Number, 1));
    if (hv) {
        c.push_back(label(u"Eingang:", {136, rowY(row) + 2, 52, 16}));
        c.push_back(edit(1425, at(row, 190, 44), ui::ReadOnly));
    }
    ++row;
    c.push_back(label(hv ? u"Komma:" : u"Kommastellen:", labelAt(row, 86)));
    c.push_back(combo(1407, at(row++, 96, 70, 100)));
    c.push_back(label(u"Messintervall:", labelAt(row, 86)));
    c.push_back(combo(1408, at(row++, 96, 70, 200)));
    c.push_back(label(u"Offset:", labelAt(row, 86)));
    c.push_back(edit(1419, at(row, 96, 70)));
    c.push_back(text(1420, u"", {170, rowY(row++) + 2, 64, 16}));
    c.push_back(label(u"Messbereich:", labelAt(row, 86)));
    c.push_back(edit(1421, at(row++, 96, 138), ui::ReadOnly));
    if (hv) sensorRow(c, row++);
    c.push_back(check(1402, u"Ein / Aus", at(row, 6, 100)));
    c.push_back(button(1431, u"Momentanwerte", {124, rowY(row), 110, 24}));
    return c;
}

// The common frame below the last row (the sub-dialog buttons are 24 high).
constexpr int frameBelow(int rows) { return 28 + rows * kRow + 10; }

const res::Dialog kRm7{221, u"Messkanal", {0, 0, kRm7Width, frameBelow(10) + res::kEditorFrameHeight},
                       res::editorFrame(rm7(), frameBelow(10), true, kRm7Width)};
const res::Dialog kGw5{222, u"Messkanal", {0, 0, 240, frameBelow(10) + res::kEditorFrameHeight},
                       res::editorFrame(gw5(), frameBelow(10), true)};
const res::Dialog kHv5{223, u"Messkanal", {0, 0, 240, frameBelow(9) + res::kEditorFrameHeight},
                       res::editorFrame(readOnlyMeasurand(true), frameBelow(9), true)};
const res::Dialog kGw8{224, u"Messkanal", {0, 0, 240, frameBelow(8) + res::kEditorFrameHeight},
                       res::editorFrame(readOnlyMeasurand(false), frameBelow(8), true)};

// "Messwerte": signal and value ranges and the offset of the channel.
Controls scaling() {
    return {
        edit(1506, {6, 28, 228, 20}, ui::ReadOnly),
        edit(1507, {6, 50, 228, 20}, ui::ReadOnly),
        label(u"Unterer:", {92, 76, 70, 16}),
        label(u"Oberer:", {166, 76, 68, 16}),
        label(u"Signalwert:", {6, 96, 82, 16}),
        edit(1501, {92, 94, 70, 20}),
        edit(1502, {166, 94, 68, 20}),
        text(1508, u"mA", {92, 116, 142, 16}),
        label(u"Messwert:", {6, 138, 82, 16}),
        edit(1503, {92, 136, 70, 20}),
        edit(1504, {166, 136, 68, 20}),
        text(1509, u"", {92, 158, 142, 16}),
        label(u"Offset:", {6, 180, 82, 16}),
        edit(1505, {92, 178, 70, 20}),
        text(1510, u"", {166, 180, 68, 16}),
    };
}
const res::Dialog kScaling{225, u"Messwerte", {0, 0, 240, 206 + res::kEditorFrameHeight},
                           res::editorFrame(scaling(), 206, false)};

// "Momentanwerte": the value read from the logger and a new one to send.
Controls setValue() {
    return {
        edit(1601, {6, 28, 228, 20}, ui::ReadOnly),
        edit(1602, {6, 50, 228, 20}, ui::ReadOnly),
        label(u"Offset:", {6, 76, 86, 16}),
        edit(1603, {96, 74, 70, 20}, ui::ReadOnly),
        text(1604, u"", {170, 76, 64, 16}),
        label(u"Messbereich:", {6, 100, 86, 16}),
        edit(1609, {96, 98, 138, 20}, ui::ReadOnly),
        label(u"Messwert:", {6, 124, 86, 16}),
        edit(1608, {96, 122, 100, 20}, ui::ReadOnly),
        check(1606, u"Abstich eingeben", {6, 148, 228, 20}),
        text(1705, u"Neuer Wert:", {6, 174, 86, 16}),
        edit(1605, {96, 172, 100, 20}),
        text(1607, u"", {96, 196, 138, 16}),
    };
}
const res::Dialog kSetValue{226, u"Momentanwerte", {0, 0, 240, 218 + res::kEditorFrameHeight},
                            res::editorFrame(setValue(), 218, false)};

}  // namespace
