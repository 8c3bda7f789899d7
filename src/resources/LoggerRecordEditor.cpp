// Logger record editors (ids of ours) "Logger": 201 RM-7 (13 fields), 202
// GW-5x and HV-5x (11 fields; HV-5x hides "Stationsinfo"), 203 GW-8 (4 fields).
// A label carries its field's id + 100 where the field can be hidden.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

// A text row: label and edit across the dialog.
void textRow(std::vector<ui::ControlTemplate>& c, int id, std::u16string label, int y) {
    c.push_back(text(id + 100, std::move(label), {6, y + 2, 96, 16}));
    c.push_back(edit(id, {104, y, 130, 20}));
}
// A count in the left or right half.
void countCell(std::vector<ui::ControlTemplate>& c, int id, std::u16string label, int y, bool right) {
    // Left: labels up to "Berechnungen:"; right: up to "Alarmkanäle:".
    const int x = right ? 126 : 6, labelWidth = right ? 78 : 88;
    c.push_back(text(id + 100, std::move(label), {x, y + 2, labelWidth, 16}));
    c.push_back(edit(id, {x + labelWidth + 2, y, 28, 20}, ui::Number, 5));
}
void horizonRow(std::vector<ui::ControlTemplate>& c, int y) {
    c.push_back(label(u"Horizont:", {6, y + 2, 96, 16}));
    c.push_back(edit(1202, {104, y, 76, 20}));
    c.push_back(label(u"[ m\u00FCM ]", {184, y + 2, 50, 16}));
}

// The rows RM-7, GW-5x and HV-5x share: the texts, the horizon and four counts.
std::vector<ui::ControlTemplate> stationAndCounts() {
    std::vector<ui::ControlTemplate> c;
    textRow(c, 1201, u"Stationsname:", 28);
    horizonRow(c, 52);
    textRow(c, 1203, u"Telefonnummer:", 76);
    textRow(c, 1204, u"Stationsinfo:", 100);
    countCell(c, 1205, u"Passw\u00F6rter:", 124, false);
    countCell(c, 1206, u"Messkan\u00E4le:", 124, true);
    countCell(c, 1207, u"Gr.w:", 146, false);
    countCell(c, 1208, u"Alarmkan\u00E4le:", 146, true);
    return c;
}

std::vector<ui::ControlTemplate> rm7() {
    std::vector<ui::ControlTemplate> c = stationAndCounts();
    countCell(c, 1209, u"Ereignis-Eing.:", 168, false);
    countCell(c, 1210, u"Timer:", 168, true);
    countCell(c, 1211, u"Berechnungen:", 190, false);
    countCell(c, 1212, u"Mom-Update:", 190, true);
    countCell(c, 1213, u"Messeing\u00E4nge:", 212, false);
    return c;
}

std::vector<ui::ControlTemplate> gw5() {
    std::vector<ui::ControlTemplate> c = stationAndCounts();
    countCell(c, 1213, u"Messeing\u00E4nge:", 168, false);
    countCell(c, 1210, u"Zeitfenster:", 168, true);
    c.push_back(text(1309, u"Anzahl Werte f\u00FCr Mittelwert:", {6, 192, 190, 16}));
    c.push_back(edit(1209, {202, 190, 32, 20}, ui::Number, 5));
    return c;
}

std::vector<ui::ControlTemplate> gw8() {
    std::vector<ui::ControlTemplate> c;
    textRow(c, 1201, u"Stationsname:", 28);
    horizonRow(c, 52);
    c.push_back(text(1305, u"Anzahl Passw\u00F6rter:", {6, 78, 150, 16}));
    c.push_back(edit(1205, {160, 76, 40, 20}, ui::Number, 5));
    c.push_back(text(1306, u"Anzahl Messkan\u00E4le:", {6, 102, 150, 16}));
    c.push_back(edit(1206, {160, 100, 40, 20}, ui::Number, 5));
    return c;
}

const res::Dialog kRm7{201, u"Logger", {0, 0, 240, 236 + res::kEditorFrameHeight}, res::editorFrame(rm7(), 236, false)};
const res::Dialog kGw5{202, u"Logger", {0, 0, 240, 216 + res::kEditorFrameHeight}, res::editorFrame(gw5(), 216, false)};
const res::Dialog kGw8{203, u"Logger", {0, 0, 240, 128 + res::kEditorFrameHeight}, res::editorFrame(gw8(), 128, false)};

}  // namespace
