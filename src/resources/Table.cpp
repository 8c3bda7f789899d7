// Table (113): one line per raw data line of the file, with the values of the
// channels the graph shows. Title field (1030), the list (1052), "Beenden" (2).

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;

const res::Dialog kTable{113, u"Liste", {0, 0, 240, 284}, {
    text(1030, {}, {2, 2, 236, 16}),
    list(1052, {2, 20, 236, 232}),
    button(2, u"Beenden", {80, 258, 80, 22}),
}};

}  // namespace
