#include "params/ui/ParamDifferencesDialog.h"

#include <utility>

#include "params/protocol/WireFormat.h"

namespace params {

ParamDifferencesDialog::ParamDifferencesDialog(std::vector<SetDifference> differences, std::u16string other,
                                               bool offerSend)
    : Dialog(kParamDifferencesId), differences_(std::move(differences)), other_(std::move(other)), offerSend_(offerSend) {}

std::u16string ParamDifferencesDialog::line(const SetDifference& d) {
    std::u16string s = d.record;
    if (!d.field.empty()) s += u" " + d.field;
    return s + u": " + d.textA + u" \u00BB " + d.textB;  // » stands in the local character set, an arrow does not
}

void ParamDifferencesDialog::onInit() {
    const std::u16string count = formatU32(static_cast<std::uint32_t>(differences_.size()));
    setText(kHeader, (differences_.size() == 1 ? u"1 Unterschied" : count + u" Unterschiede") +
                         u": angezeigter Satz \u00BB " + other_);
    for (const SetDifference& d : differences_) addItem(kList, line(d));
    show(kSend, offerSend_);
}

void ParamDifferencesDialog::onCommand(int id, ui::Notify notify) {
    if (notify != ui::Notify::Clicked) return;
    if (id == kSend && offerSend_) end(kSend);
    if (id == kClose) end(kClose);
}

}  // namespace params
