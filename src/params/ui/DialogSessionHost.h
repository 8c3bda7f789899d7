#pragma once
// The parameter session's host in the program's dialogs: the login is asked
// with dialog 152 "Anmelden", the one the query uses.

#include <functional>
#include <string_view>

#include "params/protocol/ParamSession.h"

namespace params {

class DialogSessionHost : public ParamSessionHost {
public:
    bool askLogin(ui::Dialog& owner, core::StationEntry& station) override;
    void finished(ParamOutcome outcome) override {
        if (onFinished) onFinished(outcome);
    }

    void statusShown(std::u16string_view text) override {
        if (onStatus) onStatus(text);
    }

    std::function<void(ParamOutcome)> onFinished;
    std::function<void(std::u16string_view)> onStatus;
};

}  // namespace params
