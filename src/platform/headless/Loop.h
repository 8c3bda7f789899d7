#pragma once
// headless::Loop: dialogs without a display.
//
// In tests it runs on a virtual clock: nothing happens until the test says so.
//
//     headless::Loop loop;                    // virtual clock at 0 ms
//     QueryDialog dlg;
//     loop.open(dlg);                         // onInit runs
//     dlg.user().click(1078);                 // a person presses "Abfrage"
//     loop.advance(5000);                     // fires due timers in time order
//     loop.pump();                            // delivers posted messages
//     ASSERT_TRUE(loop.waitForPost(2s));      // waits (real time) for another thread
//     loop.answer(ui::Answer::Yes);           // next question box says Yes
//     loop.answerFile(u"/tmp/x.svt");         // next file dialog picks this
//     loop.onModal(105, [](ui::Dialog& d) {   // nested modal dialog 105
//         d.user().type(1017, u"Pegel Nord");
//         d.user().click(1);
//     });
//     EXPECT_EQ(loop.messages().back().box.text, u"Unbekannte Station");
//     EXPECT_EQ(loop.cursor(), ui::Cursor::Arrow);
//     headless::Picture pic = headless::paint(dlg);   // what onPaint drew
//
// A question box (more than an OK button), a file dialog or a colour chooser
// without a scripted answer, and a modal dialog without a handler, throw
// std::logic_error, so a test never hangs on them. stavrix-cli uses the real
// clock (Clock::Real) and answers message boxes through onMessage.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/Picture.h"
#include "platform/ui/EventLoop.h"

namespace headless {

struct ShownMessage {
    ui::WindowId owner = ui::kNoWindow;
    int ownerResource = 0;  // resource id of the owning dialog (0: none)
    ui::MessageBox box;
    ui::Answer answer = ui::Answer::Ok;
};

struct ShownFile {
    ui::FileRequest request;
    std::optional<std::u16string> answer;
};

struct ShownColour {
    ui::Colour initial = 0;
    std::optional<ui::Colour> answer;
};

class Loop : public ui::EventLoop {
public:
    enum class Clock { Virtual, Real };
    explicit Loop(Clock clock = Clock::Virtual);
    ~Loop() override;

    // ---- Time -------------------------------------------------------------
    std::int64_t now() const;  // ms since the loop was made
    // Virtual clock: moves time on by ms, firing every timer that falls due on
    // the way in order of its due time (equal times: in the order they were set),
    // delivering posted messages before each.
    void advance(std::int64_t ms);
    // Delivers posted messages (and, on the real clock, due timers); returns how many.
    int pump();
    // Waits up to `limit` of real time for a message from another thread, then
    // pumps; false if none came.
    bool waitForPost(std::chrono::milliseconds limit);
    // Real clock: pumps and fires timers until done() or the limit; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    int run() override;  // real clock: until quit()

    bool timerActive(ui::WindowId w, int id) const;
    std::int64_t timerDue(ui::WindowId w, int id) const;  // -1 if not set

    // ---- Scripted answers ---------------------------------------------------
    void answer(ui::Answer a);  // the next message box that asks a question
    void answerFile(std::optional<std::u16string> path);  // nullopt: cancelled
    void answerColour(std::optional<ui::Colour> colour);
    using ModalHandler = std::function<void(ui::Dialog&)>;
    void onModal(int resourceId, ModalHandler handler);  // replaces an earlier one
    // Answers boxes that have no scripted answer (e.g. prints them, for the CLI).
    void onMessage(std::function<ui::Answer(const ui::MessageBox&)> handler);

    // ---- What was shown -------------------------------------------------------
    const std::vector<ShownMessage>& messages() const { return messages_; }
    const std::vector<ShownFile>& files() const { return files_; }
    const std::vector<ShownColour>& colours() const { return colours_; }
    const std::vector<int>& opened() const { return opened_; }  // resource ids, in order

    // ---- ui::EventLoop ----------------------------------------------------------
    void setTimer(ui::WindowId w, int id, int ms) override;
    void killTimer(ui::WindowId w, int id) override;
    ui::Answer messageBox(ui::WindowId owner, const ui::MessageBox& box) override;
    std::optional<std::u16string> fileDialog(ui::WindowId owner, const ui::FileRequest& request) override;
    std::optional<ui::Colour> chooseColour(ui::WindowId owner, ui::Colour initial,
                                           ui::CustomColours& custom) override;

protected:
    void createWindow(ui::Dialog& d) override;
    void runModalLoop(ui::Dialog& d) override;
    void killTimers(ui::WindowId w) override;

private:
    struct Timer {
        std::int64_t period = 0;
        std::int64_t due = 0;
        std::uint64_t order = 0;
    };
    using TimerKey = std::pair<ui::WindowId, int>;

    // The timer that falls due first, if it is due by `limit`.
    std::optional<TimerKey> nextDue(std::int64_t limit) const;
    void fire(const TimerKey& key);

    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t virtualNow_ = 0;
    std::uint64_t timerOrder_ = 0;
    std::map<TimerKey, Timer> timers_;

    std::deque<ui::Answer> answers_;
    std::deque<std::optional<std::u16string>> fileAnswers_;
    std::deque<std::optional<ui::Colour>> colourAnswers_;
    std::map<int, ModalHandler> modalHandlers_;
    std::function<ui::Answer(const ui::MessageBox&)> messageHandler_;

    std::vector<ShownMessage> messages_;
    std::vector<ShownFile> files_;
    std::vector<ShownColour> colours_;
    std::vector<int> opened_;
};

// Runs the dialog's onPaint on a recording painter.
Picture paint(ui::Dialog& d);

// A readable dump of a dialog's controls (UTF-8), for test failure messages.
std::string describe(const ui::Dialog& d);

}  // namespace headless
