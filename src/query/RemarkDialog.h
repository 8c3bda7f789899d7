#pragma once
// Remark (dialog 165): a free text at the end of a manual control measurement.
// Opens empty with the input panel; OK keeps up to 1023 characters.

#include "platform/sys/LocalText.h"
#include "platform/ui/Dialog.h"

namespace query {

class RemarkDialog : public ui::Dialog {
public:
    static constexpr int kRemark = 1017;
    static constexpr std::size_t kMaxRemark = 1023;

    RemarkDialog() : Dialog(165) {}

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

    const sys::LocalText& remark() const { return remark_; }

private:
    sys::LocalText remark_;
};

}  // namespace query
