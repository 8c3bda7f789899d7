// Timer editor (205, RM-7) "Timer" and time-window editor (206, GW-5x and
// HV-5x) "Zeitfenster", ids of ours: the same fields, the timer with its
// alarm channel and digital output.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

std::vector<ui::ControlTemplate> fields(std::u16string nameLabel, bool withOutputs) {
    std::vector<ui::ControlTemplate> c = {
        label(std::move(nameLabel), {6, 30, 228, 16}),
        edit(1201, {6, 46, 228, 20}),
        check(1202, u"Ein / Aus", {6, 72, 100, 20}),
        label(u"Wiederholung:", {6, 100, 96, 16}),
        combo(1203, {104, 98, 130, 120}),
        label(u"Verschiebung:", {6, 126, 96, 16}),
        edit(1204, {104, 124, 60, 20}),
        label(u"[ hh:mm ]", {168, 126, 66, 16}),
        label(u"Dauer:", {6, 150, 96, 16}),
        edit(1205, {104, 148, 60, 20}, ui::Number, 5),
        label(u"[ min ]", {168, 150, 66, 16}),
    };
    if (withOutputs) {
        c.push_back(label(u"Alarmkanal:", {6, 176, 96, 16}));
        c.push_back(combo(1206, {104, 174, 130, 120}));
        c.push_back(label(u"Digitalausg.:", {6, 202, 96, 16}));
        c.push_back(combo(1207, {104, 200, 130, 100}));
    }
    return c;
}

const res::Dialog kTimer{205, u"Timer", {0, 0, 240, 228 + res::kEditorFrameHeight},
                         res::editorFrame(fields(u"Timer-Bezeichnung:", true), 228, true)};
const res::Dialog kTimeWindow{206, u"Zeitfenster", {0, 0, 240, 176 + res::kEditorFrameHeight},
                              res::editorFrame(fields(u"Zeitfenstername:", false), 176, true)};

}  // namespace
