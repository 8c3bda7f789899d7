#pragma once
// "Unterschiede": the fields the set shown differs in from another set (a
// parameter file, or the logger's set), one line each in the editors' words
// ("Messkanal 4 Kommastellen: 2 » 0", the shown value first). Before the whole
// set is sent it also offers "Senden": the dialog ends with 1 for it, 2 for
// "Schliessen".

#include <string>
#include <vector>

#include "params/ui/ParamFields.h"
#include "platform/ui/Dialog.h"

namespace params {

inline constexpr int kParamDifferencesId = 245;

class ParamDifferencesDialog : public ui::Dialog {
public:
    static constexpr int kHeader = 1017, kList = 1018, kSend = 1, kClose = 2;

    // `other` names the other set ("Logger", "Datei NAME").
    ParamDifferencesDialog(std::vector<SetDifference> differences, std::u16string other, bool offerSend);

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;

    // One line of the list.
    static std::u16string line(const SetDifference& d);

private:
    std::vector<SetDifference> differences_;
    std::u16string other_;
    bool offerSend_;
};

}  // namespace params
