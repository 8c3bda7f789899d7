#pragma once
// CollectDialog (240 "Alle Modemstationen abfragen"): the collection of every
// modem station with a window. It starts at once; list 1016 holds one line per
// station with its state, the bar below the list shows how many are done (text
// 1033 counts them), "Abbrechen" (2) ends the calls under way and leaves the
// rest. At the end each line shows the station's result, the status line 1032
// the summary, and the button reads "Schließen".
//
// The collection runs on a thread of its own with its own event loop (as the
// command line runs it); what it reports reaches this window as posted
// messages, so the window stays responsive and never blocks on a line.

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/AppContext.h"
#include "platform/ui/Dialog.h"
#include "query/Collection.h"

namespace query {

inline constexpr int kCollectDialogId = 240;

class CollectDialog : public ui::Dialog {
public:
    // `options` as the command line takes them; the stations are all modem
    // stations of the directory.
    CollectDialog(core::AppContext& ctx, CollectOptions options = {});
    ~CollectDialog() override;

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onPaint(ui::Painter& painter) override;

    bool running() const { return thread_.joinable() && !finished_; }
    std::size_t doneCount() const { return done_; }
    const std::vector<StationReport>& reports() const { return reports_; }

private:
    class Relay;
    void stop();
    void showCount();

    core::AppContext& ctx_;
    CollectOptions options_;
    std::optional<CollectPlan> plan_;
    std::unique_ptr<Relay> relay_;
    std::unique_ptr<Collection> collection_;
    std::thread thread_;
    std::vector<StationReport> reports_;  // filled once the thread is done
    std::size_t done_ = 0;
    bool finished_ = false;
};

// Opens the window modally, owned by `owner`.
void collectAllStations(core::AppContext& ctx, ui::Dialog& owner);

}  // namespace query
