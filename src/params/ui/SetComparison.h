#pragma once
// The workbench's comparisons of the set shown: with a parameter file, and with
// the logger's set. The logger's set is read by the workbench's own session
// over the shown block (so the model's usual read runs, station question and
// all); what was shown is kept aside first and put back afterwards, so the
// read changes nothing the user sees, and what the model never reads
// (connections 2 to 4, HV-5x limits and alarms) stays as shown and is no
// difference.

#include <cstddef>
#include <vector>

#include "core/AppPaths.h"
#include "params/protocol/ModelParams.h"
#include "params/ui/ParamFields.h"
#include "platform/ui/Dialog.h"

namespace params {

class SetComparison {
public:
    // Before the logger's set is read over `shown`. `offerSend`: the comparison
    // was asked for before sending, and its dialog offers "Senden".
    void begin(const ModelParams& shown, bool offerSend);
    bool running() const { return running_; }
    bool offerSend() const { return offerSend_; }
    // After the read: `params` holds the shown set again; what differs from the
    // logger's set (the shown value first).
    std::vector<SetDifference> finish(ModelParams& params);
    // The read failed: the shown set back, nothing compared.
    void cancel(ModelParams& params);

private:
    std::vector<std::byte> shown_;
    bool running_ = false;
    bool offerSend_ = false;
};

// "Vergleichen..." with a file: asks for the file over `owner` and shows what
// differs from the set shown (or that nothing does).
void compareWithFile(ui::Dialog& owner, const core::AppPaths& paths, const ModelParams& shown);

// Shows the differences from the logger's set; true when the user chose
// "Senden" (offered with `offerSend`).
bool showLoggerDifferences(ui::Dialog& owner, std::vector<SetDifference> differences, bool offerSend);

}  // namespace params
