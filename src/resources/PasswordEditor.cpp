// Password editor (204, an id of ours) "Passwort": the user name, the password
// in plain and the access level of one logger user; the same for every model.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

const res::Dialog kPasswordEditor{204, u"Passwort", {0, 0, 240, 150 + res::kEditorFrameHeight},
                                  res::editorFrame({
                                      label(u"Benutzer:", {6, 36, 90, 16}),
                                      edit(1201, {100, 34, 134, 20}),
                                      label(u"Passwort:", {6, 62, 90, 16}),
                                      edit(1202, {100, 60, 134, 20}),
                                      label(u"Berechtigung:", {6, 88, 228, 16}),
                                      combo(1203, {6, 106, 228, 100}),
                                  }, 146, true)};

}  // namespace
