#pragma once
// ParameterWorkbench: the modal main dialog of a logger model's parameters
// (144 RM-7, 168 GW-5x and HV-5x, 114 GW-8). It reads a logger's parameter set
// group by group or whole, shows who the logger is, opens the record editors,
// sends the set back, and keeps it in parameter files; the block it works on
// is the model's one block, and closing it leaves the block in the model's
// default file.
//
// One implementation; the models differ in a row of a table (groups offered,
// template, line mode, serial-number lines, "Fertig!", what "Quit" does while
// a transfer runs, the scope of the connection editor).
//
// The workbench owns the session's state and the session, and lends both to
// the editors it opens: the link's notifications go to the window in front,
// so an editor gets the lines of its own transfers and the workbench those of
// its own.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string_view>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "params/protocol/ModelParams.h"
#include "params/protocol/ParamSession.h"
#include "params/ui/DialogSessionHost.h"
#include "params/ui/SetComparison.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Dialog.h"

namespace params {

// A group of the workbench (its radio button has the id 1400 + code).
struct WorkbenchGroup {
    std::uint32_t code;                 // ParamGroup: 0 "alle Gruppen" .. 12 "Datum + Zeit"
    std::uint32_t request;              // request code of "lesen"/"schreiben"; 0: they do nothing
    std::u16string_view emptyMessage;   // when the group's records are counted and none are
};

struct WorkbenchRow {
    Model model;
    int resourceId;
    std::u16string_view caption;
    std::uint32_t lineMode;             // 0 38400 baud, 1 9600 baud
    bool serialLines;                   // serial-number and calibration lines
    bool doneText;                      // "Fertig!" after a transfer
    bool quitEndsTransfer;              // "Quit" while a transfer runs ends it (else ignored)
    bool connectionScopeOne;            // "Bearbeiten" on "Verbindung" transfers one record
    std::span<const WorkbenchGroup> groups;

    const WorkbenchGroup* group(std::uint32_t code) const;
};
const WorkbenchRow& workbenchRow(Model model);

class ParameterWorkbench : public ui::Dialog {
public:
    static constexpr int kTitle = kCtlTitle;          // 1017
    static constexpr int kStatus = comm::kLineDisplay;  // 1032
    static constexpr int kProgress = kCtlProgress;    // 1081 progress, "Fertig!"
    static constexpr int kStationName = kCtlStationName;  // 1080
    static constexpr int kVersion = kCtlVersion;      // 1083
    static constexpr int kSerial = kCtlHardware;      // 1085
    static constexpr int kCalibration = kCtlCalibration;  // 1087
    static constexpr int kCurrent = kCtlCurrent;      // 1055
    static constexpr int kFileRead = 1060, kFileWrite = 1061, kLoggerRead = 1062, kLoggerWrite = 1063,
                         kEdit = 1064, kQuit = 2;
    static constexpr int kFileCompare = 1065;         // "Vergleichen..." under "File"
    static constexpr int kRadioBase = 1400;           // + group code

    // `link` null: a picture without a logger (no session, no port).
    ParameterWorkbench(core::AppContext& ctx, comm::CommLink* link, ModelParams& params,
                       const sys::Clock& clock = sys::systemClock());
    ~ParameterWorkbench() override;

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onUser(int code, const ui::Payload& payload) override;
    void onTimer(int id) override;
    void onClose() override { onCommand(kQuit, ui::Notify::Clicked); }

    const WorkbenchRow& row() const { return row_; }
    ParamSessionState& state() { return state_; }
    ParamSession* session() { return session_.get(); }
    ModelParams& params() { return params_; }

private:
    void selectGroup(std::uint32_t code);
    // "lesen" (read) or "schreiben" under "Logger".
    void transfer(bool write);
    void edit();
    void quit();
    // The group's records are counted and none are kept: its message, true.
    bool emptyGroup(const WorkbenchGroup& g);
    void showStation();
    void closeLink();
    // The block holds a set read from another logger type (the default file
    // RM-7 and GW-5x share).
    bool holdsOtherModelsSet() const;
    // "Aktuell" as far as it can be true.
    void showCurrent();
    // "Vergleichen...": with a file, or with the logger's set (read over the
    // shown one and put back); before "schreiben" of all groups with "Senden".
    void compareCommand();
    void readForComparison(bool offerSend);
    // Reads (or writes) the whole set in one session.
    void startWholeSet(bool write);
    void afterSession();

    core::AppContext& ctx_;
    comm::CommLink* link_;
    ModelParams& params_;
    const WorkbenchRow& row_;
    const sys::Clock& clock_;
    ParamSessionState state_;
    DialogSessionHost host_;
    std::unique_ptr<ParamSession> session_;
    std::set<std::uint32_t> unsentGroups_;  // groups changed in an editor and not sent since
    bool foreignSet_ = false;
    SetComparison comparison_;
};

// Command 40027 and the start panel's "Parametrieren...": the workbench of the model.
void runWorkbench(core::AppContext& ctx, ui::Dialog& owner, Model model);

}  // namespace params
