#include "query/RemarkDialog.h"

namespace query {

void RemarkDialog::onInit() {
    setText(kRemark, u"");
    setFocus(kRemark);
    showInputPanel(true);
}

void RemarkDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked || (id != 1 && id != 2)) return;
    if (id == 1) remark_ = text(kRemark).substr(0, kMaxRemark);
    showInputPanel(false);
    end(id);
}

}  // namespace query
