// Start time (163) "Datenabfrage": the time a download starts from, or the
// interval of the periodic query; the label (1018) says which.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;

const res::Dialog kStartTime{163, u"Datenabfrage", {0, 0, 240, 104}, {
    text(1018, {}, {6, 8, 228, 16}),
    edit(1017, {6, 28, 228, 22}, ui::Plain, 79),
    button(1, u"OK", {36, 66, 76, 26}, Default),
    button(2, u"Cancel", {128, 66, 76, 26}),
}};

}  // namespace
