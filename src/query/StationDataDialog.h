#pragma once
// Station data (dialog 108): the query of the current station, opened from the
// station selection. Shows the station, its last query and its momentary values;
// "Abfrage" runs a session of the query kind chosen in 1039 by cable or modem
// and checks that the logger answering is this station. "Beenden" logs off,
// closes the port and hands the station (with what the query changed) back.

#include <functional>
#include <optional>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "platform/ui/Dialog.h"
#include "query/Gw8Queries.h"
#include "query/QuerySession.h"

namespace query {

// Opens the graph (dialog 107) of a channel (index) of the current station.
using GraphOpener = std::function<void(core::AppContext& ctx, ui::Dialog& owner, int channel)>;

class StationDataDialog : public ui::Dialog, public SessionHost {
public:
    static constexpr int kTitle = 1030;
    static constexpr int kLastQuery = 1031;
    static constexpr int kQueryKind = 1039;
    static constexpr int kStart = 1078;
    static constexpr int kGraph = 1019;
    static constexpr int kClose = 101;
    // Value panel of the periodic query: group g shows its measurand in
    // kPanelName + g and "value unit" in kPanelValue + g; kListSwitch ("List")
    // switches between the panel and the answer list.
    static constexpr int kPanelName = 1040;
    static constexpr int kPanelValue = 1033;
    static constexpr int kListSwitch = 1081;
    // Lines of the answer list kept in view while periodic lines come.
    static constexpr int kPeriodicLinesShown = 10;

    StationDataDialog(core::AppContext& ctx, comm::CommLink& link, const sys::Clock& clock = sys::systemClock());

    void setGraphOpener(GraphOpener open) { openGraph_ = std::move(open); }
    QuerySession& session() { return session_; }
    // The list is shown in place of the value panel of the periodic query.
    bool panelView() const { return panelView_; }

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onTimer(int id) override { session_.timer(id); }
    void onUser(int code, const ui::Payload& payload) override { session_.notify(code, payload); }
    void onClose() override { finish(); }

    // SessionHost
    ui::Dialog& dialog() override { return *this; }
    void showLastQuery(std::u16string_view text) override { setText(kLastQuery, text); }
    bool askStartTime() override;
    void periodicLine(std::u16string_view line) override;
    void savePeriodic(const std::filesystem::path& file) override;
    void finished(Outcome outcome) override;

private:
    void showMomentaryFile();
    void showAnswerFile(std::uint32_t queryState);
    void queryKindChosen();
    // The statistics viewer over the stored answer; none before the first query.
    void showStatistics();
    // The list view (list 116; "List" only for the periodic query) or the value panel.
    void showListView();
    void showPanelView();
    void showInPanel(std::u16string_view line);
    void finish();

    core::AppContext& ctx_;
    const sys::Clock& clock_;
    QuerySession session_;
    GraphOpener openGraph_;
    bool panelView_ = false;  // "List" pressed: the list instead of the value panel
    int panelGroupsShown_ = kPanelGroups;  // groups the panel's line fills
};

// The quick query and the station data dialog open the graph from a line of the
// answer list that names a channel ("K<n>..."): the channel index, if any.
std::optional<int> channelOfLine(std::u16string_view line);

// Sample momentary values of the dialog previews.
extern const char16_t* const kSampleMomentaryValues[6];

}  // namespace query
