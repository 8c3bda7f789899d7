// The parameter workbenches: 144 RM-7, 168 GW-5x and HV-5x, 114 GW-8. One
// layout: title and status lines, the station, version, serial-number and
// calibration lines, "Bearbeiten", "Aktuell", "Quit" on the left, the group
// radio buttons (id 1400 + group code) in the frame "Parameter" on the right,
// the frames "File" and "Logger" with "lesen" and "schreiben" at the bottom, and
// the session's progress line below them; "File" also with "Vergleichen...".

#include <utility>
#include <vector>

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

// A little wider than the handheld's screen: every group's name shown whole.
constexpr int kWidth = 256;

struct Radio {
    int code;
    std::u16string text;
};

std::vector<ui::ControlTemplate> workbench(const std::vector<Radio>& radios, bool serialLines, bool hiddenConnection) {
    std::vector<ui::ControlTemplate> c = {
        edit(1017, {4, 2, kWidth - 8, 20}, ui::ReadOnly),
        edit(1032, {4, 24, kWidth - 8, 20}, ui::ReadOnly),
        text(1080, u"", {4, 66, 112, 28}),
        // GW-8 keeps no serial number in its parameter set: its line names the version alone.
        label(serialLines ? u"Version / Serienummer" : u"Version", {4, 96, 112, 28}),
        text(1083, u"", {4, 126, 112, 16}),
    };
    if (serialLines) {
        c.push_back(text(1085, u"", {4, 144, 112, 28}));
        c.push_back(text(1087, u"", {4, 174, 112, 16}));
    }
    c.push_back(button(1064, u"&Bearbeiten", {4, 194, 112, 24}));
    c.push_back(threeState(1055, u"Aktuell", {8, 222, 108, 18}, ui::ReadOnly));
    c.push_back(button(2, u"&Quit", {4, 244, 112, 24}));
    c.push_back(group(u"Parameter", {120, 46, kWidth - 124, 20 + 16 * static_cast<int>(radios.size())}));
    int y = 62;
    bool first = true;
    for (const Radio& r : radios) {
        c.push_back(radio(1400 + r.code, r.text, {124, y, kWidth - 130, 16}, first ? ui::GroupStart : ui::Plain));
        first = false;
        y += 16;
    }
    if (hiddenConnection) c.push_back(radio(1403, u"Verbindung", {124, y, kWidth - 130, 16}, ui::Hidden));
    c.push_back(group(u"File", {4, 270, 122, 64}));
    c.push_back(button(1060, u"l&esen", {8, 284, 52, 22}));
    c.push_back(button(1061, u"sc&hreiben", {62, 284, 60, 22}));
    c.push_back(button(1065, u"&Vergleichen...", {8, 308, 114, 22}));
    c.push_back(group(u"Logger", {130, 270, 122, 40}));
    c.push_back(button(1062, u"&lesen", {134, 284, 52, 22}));
    c.push_back(button(1063, u"&schreiben", {188, 284, 60, 22}));
    // The session's progress across the whole width, so that it is read whole.
    c.push_back(text(1081, u"", {4, 334, kWidth - 8, 16}));
    return c;
}

constexpr int kHeight = 350;

const std::vector<Radio> kRm7Radios = {
    {0, u"alle Gruppen"}, {1, u"Logger"},     {2, u"Berechnung"},      {3, u"Verbindung"},
    {4, u"Passwort"},     {5, u"Messkanal"},  {7, u"Grenzwert"},       {8, u"Alarmkanal"},
    {9, u"Ereigniseingang"}, {10, u"Timer"}, {11, u"Digitalausg\u00E4nge"}, {12, u"Datum + Zeit"},
};
const std::vector<Radio> kGw5Radios = {
    {1, u"Logger"},     {3, u"Verbindung"}, {4, u"Passwort"},        {5, u"Messkanal"},    {7, u"Grenzwert"},
    {8, u"Alarmkanal"}, {10, u"Modemzeitfenster"}, {0, u"alle Gruppen"}, {12, u"Datum + Zeit"},
};
const std::vector<Radio> kGw8Radios = {
    {1, u"Logger"}, {4, u"Passwort"}, {5, u"Messkanal"}, {0, u"alle Gruppen"}, {12, u"Datum + Zeit"},
};

const res::Dialog kRm7{144, u"RM-7 Parameter", {0, 0, kWidth, kHeight},
                       workbench(kRm7Radios, true, false)};
const res::Dialog kGw5{168, u"GW-5x / HV-5x Parameter", {0, 0, kWidth, kHeight},
                       workbench(kGw5Radios, true, false)};
const res::Dialog kGw8{114, u"GW-8 Parameter", {0, 0, kWidth, kHeight},
                       workbench(kGw8Radios, false, true)};

}  // namespace
