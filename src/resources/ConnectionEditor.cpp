// Connection editor (220, an id of ours) "Verbindung": baud rates, link type,
// dialling, and modem and service centres chosen from the profile files. The
// link type's radio buttons stand in a right-hand column, so that the dialog
// fits a laptop's screen.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

constexpr int kWidth = 320;

const res::Dialog kConnection{220, u"Verbindung", {0, 0, kWidth, 268 + res::kEditorFrameHeight},
                              res::editorFrame({
                                  label(u"PC Baudrate:", {6, 30, 104, 16}),
                                  combo(1301, {112, 28, 122, 160}),
                                  // One run of radios: one exclusive group.
                                  radio(1303, u"Modem", {244, 28, 70, 20}, ui::GroupStart),
                                  radio(1304, u"PC", {244, 50, 70, 20}),
                                  radio(1305, u"GSM", {244, 72, 70, 20}),
                                  label(u"Modem Baudrate:", {6, 52, 104, 16}),
                                  combo(1302, {112, 50, 122, 160}),
                                  label(u"Zeit f\u00FCr Verb.aufbau:", {6, 74, 130, 16}),
                                  edit(1306, {140, 72, 50, 20}, ui::Number, 5),
                                  label(u"sec", {194, 74, 40, 16}),
                                  label(u"Wahlwiederholung:", {6, 96, 112, 16}),
                                  edit(1307, {120, 94, 24, 20}, ui::Number, 2),
                                  label(u"nach:", {148, 96, 32, 16}),
                                  edit(1308, {180, 94, 28, 20}, ui::Number, 3),
                                  label(u"min", {210, 96, 24, 16}),
                                  label(u"Modemtyp:", {6, 118, 66, 16}),
                                  combo(1309, {74, 116, 240, 160}),
                                  label(u"SMS Servicecenter:", {6, 140, 228, 16}),
                                  combo(1310, {6, 156, 308, 160}),
                                  text(1411, u"Pager Servicecenter:", {6, 180, 228, 16}),
                                  combo(1311, {6, 196, 308, 160}),
                                  text(1412, u"Baudr. 3/4:", {6, 222, 70, 16}),
                                  combo(1312, {78, 220, 76, 160}),
                                  combo(1313, {158, 220, 76, 160}),
                                  text(1414, u"Daten 1/2:", {6, 244, 70, 16}),
                                  combo(1314, {78, 242, 76, 100}),
                                  combo(1315, {158, 242, 76, 100}),
                              }, 268, false, kWidth)};

}  // namespace
