// Differences (245, an id of ours) "Unterschiede": the fields in which the set
// shown differs from a file's or the logger's, one line each; "Senden" only
// when the workbench asks before sending.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;

const res::Dialog kDifferences{245, u"Unterschiede", {0, 0, 240, 300}, {
    text(1017, u"", {4, 4, 232, 32}),
    list(1018, {4, 40, 232, 220}),
    button(1, u"Senden", {36, 268, 76, 26}),
    button(2, u"Schliessen", {128, 268, 76, 26}, Default),
}};

}  // namespace
