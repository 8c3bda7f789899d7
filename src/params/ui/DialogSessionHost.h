#pragma once
// The parameter session's host in the program's dialogs: the login is asked
// with dialog 152 "Anmelden", the one the query uses.

#include <functional>

#include "params/protocol/ParamSession.h"

namespace params {

class DialogSessionHost : public ParamSessionHost {
public:
    bool askLogin(ui::Dialog& owner, core::StationEntry& station) override;
    void finished(ParamOutcome outcome) override {
        if (onFinished) onFinished(outcome);
    }

    std::function<void(ParamOutcome)> onFinished;
};

}  // namespace params
