// Connection editor (220, an id of ours) "Verbindung": baud rates, link type,
// dialling, and modem and service centres chosen from the profile files.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

const res::Dialog kConnection{220, u"Verbindung", {0, 0, 240, 290 + res::kEditorFrameHeight},
                              res::editorFrame({
                                  label(u"PC Baudrate:", {6, 30, 104, 16}),
                                  combo(1301, {112, 28, 122, 160}),
                                  label(u"Modem Baudrate:", {6, 52, 104, 16}),
                                  combo(1302, {112, 50, 122, 160}),
                                  radio(1303, u"Modem", {6, 72, 70, 20}, ui::GroupStart),
                                  radio(1304, u"PC", {84, 72, 60, 20}),
                                  radio(1305, u"GSM", {150, 72, 70, 20}),
                                  label(u"Zeit f\u00FCr Verb.aufbau:", {6, 96, 130, 16}),
                                  edit(1306, {140, 94, 50, 20}, ui::Number, 5),
                                  label(u"sec", {194, 96, 40, 16}),
                                  label(u"Wahlwiederholung:", {6, 118, 112, 16}),
                                  edit(1307, {120, 116, 24, 20}, ui::Number, 2),
                                  label(u"nach:", {148, 118, 32, 16}),
                                  edit(1308, {180, 116, 28, 20}, ui::Number, 3),
                                  label(u"min", {210, 118, 24, 16}),
                                  label(u"Modemtyp:", {6, 140, 66, 16}),
                                  combo(1309, {74, 138, 160, 160}),
                                  label(u"SMS Servicecenter:", {6, 162, 228, 16}),
                                  combo(1310, {6, 178, 228, 160}),
                                  text(1411, u"Pager Servicecenter:", {6, 202, 228, 16}),
                                  combo(1311, {6, 218, 228, 160}),
                                  text(1412, u"Baudr. 3/4:", {6, 244, 70, 16}),
                                  combo(1312, {78, 242, 76, 160}),
                                  combo(1313, {158, 242, 76, 160}),
                                  text(1414, u"Daten 1/2:", {6, 266, 70, 16}),
                                  combo(1314, {78, 264, 76, 100}),
                                  combo(1315, {158, 264, 76, 100}),
                              }, 290, false)};

}  // namespace
