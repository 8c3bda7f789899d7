// Remark (165) "Bemerkungen": free text closing a manual control measurement.

#include "resources/Resources.h"

namespace {
using namespace ui::tpl;
using ui::Default;
using ui::MultiLine;

const res::Dialog kRemark{165, u"Bemerkungen", {0, 0, 240, 180}, {
    edit(1017, {4, 4, 232, 136}, MultiLine, 1023),
    button(1, u"OK", {36, 148, 76, 26}, Default),
    button(2, u"Abbrechen", {128, 148, 76, 26}),
}};

}  // namespace
