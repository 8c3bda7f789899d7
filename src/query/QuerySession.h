#pragma once
// QuerySession: one conversation with a logger, as the two query dialogs run it.
//
// Open the line (cable, or modem with init and dialling), log in, check who
// answered, run the query (momentary values; a stored "Hand/"/"Text/" line in
// the quick query), log off. The session reacts to the link's notifications and
// to its own timers (ids equal to the notification codes) and tells the window
// it runs in what to show: the status line 1032, the answer list 116, message
// boxes; the steps that need a dialog of their own (start time, login, station
// form, the control measurement) are handed to the host.
//
//     QuerySession session(kind, ctx, link, host, clock);
//     session.opened();                 // dialog opened: port, "Bereit: ..."
//     session.start();                  // button 1078 (ignored unless Idle)
//     void onUser(int code, const ui::Payload& p) { session.notify(code, p); }
//     void onTimer(int id) { session.timer(id); }
//     session.close();                  // "Beenden" / "Ende"
//
// The same class runs headless in stavrix-cli; the host there is a window
// without display that prints the status texts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "link/SilenceWatch.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Dialog.h"

namespace query {

enum class SessionKind {
    StationData,  // dialog 108: a station of the directory, by cable or modem
    Quick,        // dialog 122: whatever logger is on the cable
};

// How the last session ended.
enum class Outcome {
    None,            // no session yet, or one is running
    Done,            // logged off after the query
    PortFailed,      // the serial port could not be opened
    Cancelled,       // the start-time dialog was cancelled
    NoModem,         // the modem did not answer its init command
    NoConnection,    // dialling failed: time ran out, busy, no carrier, no dial tone
    NoLogger,        // no identification within 5 s (or the line was not a logger's)
    WrongStation,    // another station answered
    UnknownStation,  // quick query: the station is not in the directory
    BadPassword,     // the logger refused the login
    LineLost,        // the line went or the logger fell silent during the query
};

// Timer of the session beyond the link's codes: a momentary query, a stored line
// or a download whose logger stays silent for kSilenceMs is ended (the line may
// be up while nothing comes); see comm::SilenceWatch. Requests that stream
// slowly by design do not arm it.
inline constexpr int kSilenceTimer = comm::kSilenceTimer;
inline constexpr int kSilenceMs = comm::kSilenceMs;

// The window a session runs in.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    // Timers, message boxes, the status line 1032 and the answer list 116.
    virtual ui::Dialog& dialog() = 0;
    // A status text was put into 1032 (the command line prints it).
    virtual void statusShown(std::u16string_view text) { (void)text; }
    // "Letzte Abfrage:" 1031 of the station data dialog.
    virtual void showLastQuery(std::u16string_view text) { (void)text; }
    // Dialog 163 for query kind 8 ("Zeitpunkt fragen"); false: cancelled.
    virtual bool askStartTime() { return true; }
    // ---- GW-8 periodic stream (station data dialog) -------------------------
    // A periodic value line arrived (converted from the logger's set).
    virtual void periodicLine(std::u16string_view line) { (void)line; }
    // The dialog closes after periodic lines came: offer to save `file` elsewhere.
    virtual void savePeriodic(const std::filesystem::path& file) { (void)file; }

    // ---- Quick query steps ------------------------------------------------
    virtual void beforeStart() {}    // station list away, answer list shown
    virtual void loggerSilent() {}   // offer the station list for values without logger
    virtual void unknownStation() {} // the edit buffer holds the new station: ask, form, register
    virtual void badPassword() {}    // ask for the login again
    virtual void valueStored() {}    // the logger confirmed the pending line
    virtual void sessionEnded() {}   // logged off: the directory and the channel walk
    virtual void downloadStarted() {} // data are coming: the channel walk can start

    // Every session end, whatever the outcome.
    virtual void finished(Outcome outcome) { (void)outcome; }
};

class QuerySession {
public:
    QuerySession(SessionKind kind, core::AppContext& ctx, comm::CommLink& link, SessionHost& host,
                 const sys::Clock& clock = sys::systemClock());

    // ---- Driven by the dialog -------------------------------------------------
    void opened();  // the dialog opened: port, ready text
    void start();   // the start button; ignored while the link is not Idle
    // A link notification (or LINK_AUTOSTART, which the quick dialog handles itself);
    // false if the code is none of the session's.
    bool notify(int code, const ui::Payload& payload);
    bool timer(int id);  // false if the id is none of the session's
    void close();        // the dialog closes

    // ---- State ------------------------------------------------------------------
    SessionKind kind() const { return kind_; }
    bool running() const;  // a conversation is under way
    bool streaming() const { return phase_ == Phase::Periodic; }  // the periodic stream runs
    Outcome outcome() const { return outcome_; }
    // The file of the last query that could not be written (empty: none).
    const sys::LocalText& unwritableFile() const { return unwritable_; }
    // The last download found nothing new since the one before.
    bool noNewData() const { return noNewData_; }
    // Stored data are on their way: once the logger has sent them, any word of
    // ours counts them as fetched, so they are best let run to their end.
    bool downloading() const { return phase_ == Phase::Download; }

    // Query kind of combo 1039 (0 "Momentan", 1 "Info", 2 "Statistik",
    // 3 "Periodisch"); the quick query always uses 0.
    std::uint32_t queryState = 0;
    // A "Hand/" or "Text/" line (local text, CR-terminated) the quick query sends
    // instead of the momentary-value request.
    sys::LocalText pendingLine;
    bool pendingFlag = false;
    // Start mark of a download or interval of the periodic query (dialog 163).
    std::uint32_t requestedMark = 0;
    // A periodic line arrived in the last session of this dialog.
    bool periodicDataPresent = false;
    std::uint32_t markYear = 0;
    // Logger minute mark of "now" at the start of the last download (0: none yet).
    std::uint32_t nowMark = 0;
    std::uint32_t dialCountdown = 0;
    // The wait between an open line and the login in ms; 0: the dialog's own
    // (2 s in the station data dialog, 1 s in the quick query). A collection's
    // tests shorten it.
    int connectWaitMs = 0;

    // Texts shown by the session, for the host and tests.
    sys::LocalText readyText() const;
    void status(std::u16string_view text);

private:
    enum class Phase { Idle, ModemInit, Dialling, Login, Query, Storing, Download, Periodic };

    bool direct() const;
    std::uint32_t lineMode() const;
    bool ensurePortOpen();
    sys::LocalText portShown() const;
    sys::LocalText stationIdentity() const;  // "owner number"

    void onConnected();
    void sendLogin();
    void onModemOk();
    void onModemTimer();
    void onLoginTimeout();
    void notIdentified(bool logoff);  // quick query: values can still be typed without logger
    void onLogin(const ui::Payload& payload);
    void checkStation(const sys::LocalText& ident);
    void identifyStation(const sys::LocalText& ident);
    void onEnd(const ui::Payload& payload);
    void onDone();
    void onBadPassword();

    // The query after a successful identification.
    void runQuery();
    void momentaryQuery();
    // After the momentary values: a logger clock more than a minute off is
    // named at the end of the final status ("Uhr des Loggers 5 min vor!").
    void noteLoggerClock();
    void sendPendingLine();
    // GW-8 requests of combo 1039 (info, statistics, periodic), each into its own
    // file; the periodic stream runs until the dialog closes or the logger stops.
    void gw8Query();
    // Creates the answer file (stored form) as the link's data file; false (and
    // the file named as unwritable) when it cannot be created.
    bool createAnswerFile(const sys::LocalText& stored);
    // False, after a message naming the station, when a stored path leads out of the root.
    bool storedInside(const sys::LocalText& stored, std::u16string_view whose);
    // Status text of a request whose file could not be created.
    void requestStatus(std::u16string_view text, bool written, const sys::LocalText& stored);
    // A data download after the momentary values (query kind 1..8, query state 0):
    // returns true when one was started and the session goes on.
    bool startDownload(const ui::Payload& payload);
    // After a download: the raw data file replaced by the new data, station mark,
    // collective file, dated copy, export. A session without a download, a
    // download without a data block, or one cut short leaves all of them; a cut
    // one keeps its bytes in the partial file.
    void finishDownload(bool failed);
    void keepPartial(const std::filesystem::path& partial);

    void endSession(bool failed);
    // Closes the session's data file if it is open; true if bytes of it were lost
    // (the file is then named in the status).
    bool dataFileLost();
    void endUnwritableStream(const sys::LocalText& stored);
    void fail(Outcome outcome, std::u16string_view statusText, std::u16string_view message = {},
              std::u16string_view caption = {});
    void finish(Outcome outcome);
    void stopTimers();
    void send(std::u16string_view localText);  // converted to the logger's set
    void setState(std::uint32_t state) { link_.linkState = state; }
    std::uint32_t state() const { return link_.linkState.load(); }
    void armSilence();
    // How long the logger may stay quiet: kSilenceMs, or a few intervals of the
    // periodic stream.
    std::int64_t silenceMs() const;

    SessionKind kind_;
    core::AppContext& ctx_;
    comm::CommLink& link_;
    SessionHost& host_;
    const sys::Clock& clock_;

    Phase phase_ = Phase::Idle;
    Outcome outcome_ = Outcome::None;
    bool loginSent_ = false;
    comm::SilenceWatch silence_{link_};
    sys::LocalText unwritable_;
    std::uint32_t downloadKind_ = 0;
    std::filesystem::path rawFile_;      // the raw data file of the running download (empty: not written)
    std::filesystem::path partialFile_;  // the file the running download is written into
    sys::LocalText partialKept_;         // as stored: the bytes of a download cut short (empty: none)
    bool noNewData_ = false;             // the last download brought no data block
    bool momentaryAsked_ = false;        // the answer running is the momentary values
    sys::LocalText clockNote_;           // the logger's clock off: said with the final status
    sys::LocalText dataFileName_;    // as stored: the file the link writes for this session (empty: none)
    std::filesystem::path periodicFile_;  // the periodic stream's file (empty: none written)
};

}  // namespace query
