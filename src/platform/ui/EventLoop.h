#pragma once
// ui::EventLoop: runs dialogs, delivers posted messages and timers, and answers
// the common dialogs. One loop per program, used from the user-interface thread;
// only the ui::Poster methods may be called from other threads.
//
// Backends: headless::Loop (tests on a virtual clock, stavrix-cli on the real
// clock) and qtui::Loop (the program with windows). The window bookkeeping, the
// post queue and the shell state live here so both behave alike.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/Dialog.h"

namespace ui {

class EventLoop : public Poster {
public:
    EventLoop();
    ~EventLoop() override;

    // ---- Posting: any thread --------------------------------------------
    // Messages are delivered on the user-interface thread in the order posted.
    void post(WindowId to, int code, Payload payload) override;
    void postMessageBox(WindowId owner, std::u16string text, std::u16string caption,
                        Icon icon) override;
    void postSetText(WindowId to, int controlId, std::u16string text) override;
    void postAddItem(WindowId to, int controlId, std::u16string text) override;

    // ---- Windows ---------------------------------------------------------
    // Modeless: creates the window, runs onInit, shows it; returns its id. The
    // focus goes to the first control that takes input unless onInit set it.
    WindowId open(Dialog& d, WindowId owner = kNoWindow);
    // Modal: as open, then runs until the dialog ends; returns its result.
    int runModal(Dialog& d, WindowId owner = kNoWindow);
    Dialog* find(WindowId id) const;
    // Open dialogs, oldest first; the last is the foreground window.
    const std::vector<Dialog*>& windows() const { return open_; }
    WindowId foreground() const;
    Dialog* foregroundDialog() const;
    // The foreground window as last arranged, readable from any thread (the
    // serial link's receive thread makes it the owner of its notifications).
    WindowId foregroundAnyThread() const { return sharedForeground_.load(); }
    void activate(WindowId id);  // brings an open window to the front
    // Sends a command to a window at once (as its menu or a button would).
    bool sendCommand(WindowId to, int id, Notify notify = Notify::Clicked);
    // Delivers everything posted so far; returns how many messages.
    int dispatchPosted();

    // ---- Timers (per window; repeat until killed) ------------------------
    virtual void setTimer(WindowId w, int id, int ms) = 0;
    virtual void killTimer(WindowId w, int id) = 0;

    // ---- Common dialogs (block until answered) ---------------------------
    virtual Answer messageBox(WindowId owner, const MessageBox& box) = 0;
    virtual std::optional<std::u16string> fileDialog(WindowId owner, const FileRequest& request) = 0;
    virtual std::optional<Colour> chooseColour(WindowId owner, Colour initial,
                                               CustomColours& custom) = 0;

    // ---- The user guide ---------------------------------------------------
    // Opens the user guide in a window of its own beside the dialogs; false
    // where it cannot be found. Recorded here (tests), shown where a desktop can.
    virtual bool showGuide(WindowId owner) {
        (void)owner;
        ++guidesShown_;
        return true;
    }
    int guidesShown() const { return guidesShown_; }

    // ---- Shell state: recorded here, shown where the desktop can ---------
    virtual void setCursor(Cursor c) { cursor_ = c; }
    Cursor cursor() const { return cursor_; }
    virtual void showInputPanel(bool shown) { inputPanel_ = shown; }
    bool inputPanel() const { return inputPanel_; }
    virtual void setFullScreen(WindowId w, bool on);
    bool fullScreen(WindowId w) const;
    // Gives the window the menu bar of a menu resource; false if there is none.
    virtual bool setMenuBar(WindowId w, int menuId);
    int menuBar(WindowId w) const;  // 0: none

    // ---- Running ----------------------------------------------------------
    virtual int run() = 0;  // until quit
    virtual void quit(int code = 0);
    bool quitting() const { return quitting_; }
    int exitCode() const { return exitCode_; }

protected:
    // Backend hooks.
    virtual void wake() {}                          // something was posted (any thread)
    virtual void createWindow(Dialog&) {}           // before onInit
    virtual void showWindow(Dialog&) {}             // after onInit
    virtual void destroyWindow(Dialog&) {}          // the dialog ended or is destroyed
    virtual void runModalLoop(Dialog& d) = 0;       // returns once d.ended()
    virtual void modalEnded(Dialog&) {}             // d.end() was called on a modal dialog
    virtual void killTimers(WindowId) = 0;          // the window is gone
    virtual void repaint(Dialog&) {}

    // Waits until something is posted or the deadline passes; true if the queue
    // is not empty.
    bool waitForPosted(std::chrono::steady_clock::time_point deadline);
    bool hasPosted() const;

private:
    friend class Dialog;
    struct Posted {
        enum Kind { User, Box, SetText, AddItem } kind = User;
        WindowId to = kNoWindow;
        int code = 0;  // user code or control id
        Payload payload;
        std::u16string caption;
        Icon icon = Icon::None;
    };

    void attach(Dialog& d, WindowId owner, bool modal);
    void init(Dialog& d);  // onInit, then the first focus
    void detach(Dialog& d);
    void ended(Dialog& d);
    void deliver(Posted& m);
    void push(Posted m);

    void foregroundChanged();

    std::vector<Dialog*> open_;
    std::atomic<WindowId> sharedForeground_{kNoWindow};
    WindowId nextId_ = 1;
    Cursor cursor_ = Cursor::Arrow;
    bool inputPanel_ = false;
    int guidesShown_ = 0;
    std::map<WindowId, bool> fullScreen_;
    std::map<WindowId, int> menuBar_;
    bool quitting_ = false;
    int exitCode_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Posted> queue_;
};

}  // namespace ui
