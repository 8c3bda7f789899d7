// Date and time editor (207, an id of ours) "Datum + Zeit": the handheld's
// clock and the logger's side by side.

#include "resources/EditorFrame.h"

namespace {
using namespace ui::tpl;

const res::Dialog kDateTime{207, u"Datum + Zeit", {0, 0, 240, 118 + res::kEditorFrameHeight},
                            res::editorFrame({
                                group(u"Rechner", {4, 28, 114, 84}),
                                text(1301, u"", {10, 46, 102, 16}, ui::Center),
                                text(1302, u"", {10, 64, 102, 16}, ui::Center),
                                check(1035, u"Sommerzeit", {10, 86, 104, 20}),
                                group(u"Logger", {122, 28, 114, 84}),
                                text(1023, u"", {128, 46, 102, 16}, ui::Center),
                                text(1100, u"", {128, 64, 102, 16}, ui::Center),
                                text(1303, u"", {128, 86, 102, 16}, ui::Center),
                            }, 118, false)};

}  // namespace
