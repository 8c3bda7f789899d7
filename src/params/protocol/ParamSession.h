#pragma once
// ParamSession: the conversation that reads parameter records from a logger or
// sends them to it, one line at a time.
//
// It has no window of its own. The window that starts a transfer (workbench,
// record editor, data deletion dialog, the command line's window) hands it every
// link notification and every timer; the session writes its progress texts into
// that window's controls and shows its message boxes over it. What to transfer
// is told through ParamSessionState, which all those windows share:
//
//     state.readRequest = 4; state.recordIndex = 2; state.transferScope = 1;
//     session.start(window);                      // "AT", login, "GoPar", queries
//     void onUser(int code, const ui::Payload& p) { session.notify(*this, code, p); }
//     void onTimer(int id) { session.timer(*this, id); }
//
// The line has no checksum, so the session checks: an answer must be the
// answer to the query asked (kind, group, record number, fields of their form),
// else the query goes again (at most three times); a put counts only when the
// logger returns it byte for byte, and its "ok" only when it is "ok". At the
// end every record read is asked for once more and must agree, and every
// record written is read back and compared field by field. Refusals, garbled
// lines and differences end the transfer with the record named (failure()).
//
// One implementation serves every model; the differences (type check, mode
// command, chains, connection numbering, progress and failure texts) are rows
// of a table. The block is changed only through the line interpreter and the
// identification of the logger.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "link/SilenceWatch.h"
#include "params/protocol/LineHost.h"
#include "params/protocol/ModelParams.h"
#include "params/protocol/RecordCompare.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Dialog.h"

namespace params {

// The request values and the connection state shared by the windows that use
// the session (one object per workbench and the dialogs it opens).
struct ParamSessionState {
    std::uint32_t readRequest = 0;    // request code to read next; 0: nothing
    std::uint32_t writeRequest = 0;   // request code to send next; 0: nothing
    std::uint32_t recordIndex = 0;    // slot of the record to transfer next
    std::uint32_t transferScope = 3;  // 1 one record, 2 a kind, 3 all kinds
    std::uint32_t reloadAfterSubdialog = 0;
    std::uint32_t selectedGroup = 0;  // the workbench's group
    std::uint32_t connectPhase = 0;   // 0 no session, 1 login sent, 2 parameter mode
    std::int32_t dialCountdown = 0;
    // From the logger's identification.
    std::u16string versionText;
    std::u16string loggerTypeText;    // versionText up to its first blank
    std::uint32_t versionNumber = 0;  // the digits after the blank, dots skipped
    // What the line may not tell: the records read or written are asked for
    // again at the end and compared (off only on the user's word).
    bool verify = true;
    // A write of all groups sends records the model cannot read back (HV-5x
    // limit values and alarm channels) only when this is set.
    bool includeUnread = false;

    bool transferring() const { return readRequest != 0 || writeRequest != 0; }
};

// Controls of the calling window the session writes to (where it has them).
inline constexpr int kCtlTitle = 1017;     // "Station %s / %s"
inline constexpr int kCtlProgress = 1081;  // "Messkanal 3 abfragen"
inline constexpr int kCtlVersion = 1083;   // the logger's version text

// Timers of the session, on the calling window.
inline constexpr int kAnswerTimer = comm::LINK_CONNECTED;  // 4 s for the reply to "AT"
inline constexpr int kDialTimer = comm::LINK_MODEM_OK;     // modem init and dialling
// After a garbled answer the line is let settle this long (what is left of the
// garbled answer arrives and is dropped) before the query goes again.
inline constexpr int kSettleTimer = 10021;
inline constexpr int kSettleMs = 300;

// How the last transfer ended.
enum class ParamOutcome {
    None,            // none yet, or one is running
    Done,            // everything requested was transferred
    NoModem,         // the modem did not answer its init command
    NoConnection,    // dialling failed
    NoAnswer,        // no reply to "AT" within 4 s
    LoginCancelled,  // the login dialog was cancelled
    WrongType,       // a logger of another model answered
    WrongStation,    // another station answered and the user cancelled
    BadPassword,     // the logger refused the login
    Refused,         // the logger refused a record ("NoParams", "Unbk", "Not in Service") or logged off
    NotInService,    // (kept for callers; refusals end as Refused)
    Silent,          // no byte for 30 s during the transfer
    LineLost,        // the line went
    Disturbed,       // answers garbled after every re-ask, a put returned otherwise, a garbled "ok"
    VerifyFailed,    // the logger holds other values than were sent
    Aborted,         // the user ended the transfer
};

// What the session needs of the program beyond the calling window.
class ParamSessionHost {
public:
    virtual ~ParamSessionHost() = default;
    // Dialog 152 "Anmelden" over `owner` for the station's logger user and
    // password; false: cancelled.
    virtual bool askLogin(ui::Dialog& owner, core::StationEntry& station) = 0;
    // A status or progress text was shown (the command line prints it).
    virtual void statusShown(std::u16string_view text) { (void)text; }
    // The transfer ended, however.
    virtual void finished(ParamOutcome outcome) { (void)outcome; }
};

class ParamSession {
public:
    ParamSession(ModelParams& params, ParamSessionState& state, core::AppContext& ctx, comm::CommLink& link,
                 ParamSessionHost& host, const sys::Clock& clock = sys::systemClock());

    // Starts the transfer the request values name, in `window`: a station with a
    // telephone number not yet connected is dialled first; otherwise linkState
    // becomes Connected and LINK_CONNECTED is posted to the window.
    void start(ui::Dialog& window);
    // A link notification for `window`; false if the code is none of the session's.
    bool notify(ui::Dialog& window, int code, const ui::Payload& payload);
    // A timer of `window`; false if the id is none of the session's.
    bool timer(ui::Dialog& window, int id);
    // Leaves the logger: "logoff" when the link is not Idle, connection phase 0,
    // timers stopped. The port stays as it is.
    void logoff(ui::Dialog& window);

    // Never dial, whatever the station's telephone number (a logger on the cable).
    void setCableOnly(bool on) { cableOnly_ = on; }

    bool transferring() const { return state_.transferring(); }
    // A transfer is under way or the session waits for the logger's reply.
    bool busy() const { return phase_ != Phase::Idle && phase_ != Phase::Ready; }
    ParamOutcome outcome() const { return outcome_; }
    ModelParams& params() { return params_; }
    ParamSessionState& state() { return state_; }
    core::AppContext& context() { return ctx_; }

    // "RM-7 kann nicht abgefragt werden!" and its kin.
    std::u16string failureText(bool noConnection) const;
    // The failure of the last transfer as told to the user; empty after success.
    const std::u16string& failure() const { return failure_; }
    // Notes of the last transfer ("Grenzwerte und Alarmkanäle nicht gesendet: ...",
    // "Grenzwert 1 nicht geprüft").
    const std::vector<std::u16string>& notes() const { return notes_; }
    // The differences the check after the last write found.
    const std::vector<FieldDifference>& differences() const { return differences_; }
    // The user ends a running transfer: "logoff", nothing more sent, outcome Aborted.
    void abort(ui::Dialog& window);

private:
    enum class Phase { Idle, ModemInit, Dialling, Start, Login, Mode, Transfer, Check, Ready };
    // The one line outstanding and what must come back for it.
    struct Awaiting {
        enum class What { Nothing, Answer, Echo, Ok } what = What::Nothing;
        std::string bytes;  // the line sent, with its CR
        Kind kind = Kind::Logger;
        std::uint32_t slot = 0;
        int reasks = 0;
        bool settling = false;  // a garbled answer came: waiting for the line to settle
    };
    struct RecordRef {
        Kind kind;
        std::uint32_t slot;
    };
    class WindowLineHost;

    void onConnected(ui::Dialog& w);
    void onModemOk(ui::Dialog& w);
    void onDialTimer(ui::Dialog& w);
    void onAnswerTimeout(ui::Dialog& w);
    void onLogin(ui::Dialog& w, const ui::Payload& payload);
    void onParamLine(ui::Dialog& w, const std::u16string& line);
    void onEnd(ui::Dialog& w, const ui::Payload& payload);
    void onBadPassword(ui::Dialog& w);
    void onSilence(ui::Dialog& w);

    // The line matches what is awaited; otherwise it is re-asked or the
    // transfer ended, and false.
    bool accept(ui::Dialog& w, const std::u16string& line);
    bool answers(std::u16string_view line) const;
    void reask(ui::Dialog& w);
    void askAgain(ui::Dialog& w);
    void refuse(ui::Dialog& w, std::u16string_view word);
    void sendQuery(ui::Dialog& w, Kind kind, std::uint32_t slot, std::uint32_t number);
    void sendPut(ui::Dialog& w, Kind kind, std::uint32_t slot, const std::string& line);
    void transferDone(ui::Dialog& w);
    void nextCheck(ui::Dialog& w);
    void onCheckAnswer(ui::Dialog& w, const std::u16string& line);
    void endSession(ui::Dialog& w);

    // The read and write steps; true when a line went out.
    bool readStep(ui::Dialog& w);
    bool writeStep(ui::Dialog& w);
    // Moves recordIndex and the request on after `code` was transferred.
    void advance(std::uint32_t& request, std::uint32_t code, bool writing);
    std::uint32_t recordsOf(std::uint32_t code) const;
    std::uint32_t numberOf(std::uint32_t code) const;  // the record number on the wire

    void send(ui::Dialog& w, std::string_view bytes);
    void progress(ui::Dialog& w, std::u16string_view text);
    void status(ui::Dialog& w, std::u16string_view text);
    void setIf(ui::Dialog& w, int id, std::u16string_view text);
    void clearRequests();
    void stopTimers(ui::Dialog& w);
    void finish(ui::Dialog& w, ParamOutcome outcome);
    void fail(ui::Dialog& w, ParamOutcome outcome, std::u16string_view message);
    bool viaModem() const;

    ModelParams& params_;
    ParamSessionState& state_;
    core::AppContext& ctx_;
    comm::CommLink& link_;
    ParamSessionHost& host_;
    const sys::Clock& clock_;
    comm::SilenceWatch silence_;
    Phase phase_ = Phase::Idle;
    bool cableOnly_ = false;
    bool loggedOffOnce_ = false;
    int pendingCommand_ = 0;  // for the calling window once the transfer is done
    ParamOutcome outcome_ = ParamOutcome::None;
    Awaiting await_;
    bool wrote_ = false;                    // the transfer is a write
    std::vector<RecordRef> transferred_;    // to be checked at the end
    std::size_t checkAt_ = 0;
    SharedParams scratch_;
    std::unique_ptr<ModelParams> sent_;     // what the puts carried
    std::unique_ptr<ModelParams> readBack_; // what the check read
    std::vector<FieldDifference> differences_;
    std::vector<std::u16string> notes_;
    std::vector<Kind> unsent_;              // kinds a write of all groups left out
    std::u16string failure_;
};

}  // namespace params
