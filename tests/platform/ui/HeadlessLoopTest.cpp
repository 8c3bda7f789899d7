// Timers, posted messages, modal runs and scripted answers of the headless loop.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/Loop.h"

using namespace ui;
using namespace ui::tpl;
using namespace std::chrono_literals;

namespace {

// A template with an edit, a list and three buttons. The id is a parameter so the same layout
// serves the owner (901) and the nested dialog (902).
DialogTemplate plain(int id) {
    return {id, u"Test", {0, 0, 240, 160}, {
        edit(1032, {0, 0, 240, 20}),
        list(116, {0, 20, 240, 100}),
        button(1, u"OK", {0, 130, 60, 24}, Default),
        button(2, u"Abbrechen", {70, 130, 60, 24}),
        button(3, u"Mehr...", {140, 130, 60, 24}),
    }};
}

// Logs what arrives and with which virtual time.
struct Recorder : Dialog {
    // The loop reference lets the handlers stamp entries with the loop's time and count its
    // recorded message boxes.
    explicit Recorder(headless::Loop& l, int id = 901) : Dialog(plain(id)), loop_(l) {}
    headless::Loop& loop_;
    std::vector<std::string> log;
    std::u16string childText;
    int childResult = -1;

    // Timer 7 kills itself inside its own handler, so it fires exactly once.
    void onTimer(int id) override {
        log.push_back(std::to_string(loop_.now()) + " timer " + std::to_string(id));
        if (id == 7) killTimer(7);
    }
    // The logged count is the number of message boxes recorded when the posted user message
    // arrives. It shows whether a box posted earlier has already been shown.
    void onUser(int code, const Payload& p) override {
        log.push_back("user " + std::to_string(code) + " " + std::to_string(loop_.messages().size()));
        addItem(116, p.text);
    }
    // Button 3 runs a second Recorder modally. The child lives on the stack until the end of this
    // block, so its edit text can still be read after runModal has returned.
    void onCommand(int id, Notify n) override {
        if (n != Notify::Clicked) return;
        if (id == 1 || id == 2) end(id);
        if (id == 3) {
            Recorder child(loop_, 902);
            childResult = runModal(child);
            childText = child.text(1032);
        }
    }
    // Paints one red line of width 6 and one text, which the painting test expects to find
    // recorded.
    void onPaint(Painter& p) override {
        p.setPen(rgb(255, 0, 0), 6);
        p.line({30, 152}, {80, 152});
        p.setFont({30, 400, u"Tahoma"});
        p.text(5, 18, u"12,5 m\u00fcM");
    }
};

}  // namespace

// Timer 10005 fires every 1000 until it is killed at 7000, after its firing there. Timer 10006 was
// re-armed at 2000, so it is due at 7000, 12000 and 17000, and next at 22000.
TEST(HeadlessLoop, TimersFireInTimeOrderAndRepeatUntilKilled) {
    headless::Loop loop;
    Recorder d(loop);
    loop.open(d);
    d.setTimer(10005, 1000);  // repeating
    d.setTimer(10006, 5000);
    d.setTimer(7, 2500);      // kills itself when it fires
    loop.advance(2000);
    d.setTimer(10006, 5000);  // set again: restarts from now (due at 7000)
    loop.advance(5000);
    d.killTimer(10005);
    loop.advance(10000);
    EXPECT_EQ(d.log, (std::vector<std::string>{
                         "1000 timer 10005", "2000 timer 10005", "2500 timer 7", "3000 timer 10005",
                         "4000 timer 10005", "5000 timer 10005", "6000 timer 10005",
                         // both due at 7000: the one armed earlier fires first
                         "7000 timer 10006", "7000 timer 10005", "12000 timer 10006", "17000 timer 10006"}));
    EXPECT_EQ(loop.now(), 17000);
    EXPECT_FALSE(loop.timerActive(d.window(), 7));
    EXPECT_EQ(loop.timerDue(d.window(), 10006), 22000);
}

// Closing the dialog through button 2 also removes its timer, so advancing time delivers nothing.
TEST(HeadlessLoop, TimersOfAClosedWindowStop) {
    headless::Loop loop;
    Recorder d(loop);
    loop.open(d);
    d.setTimer(1, 100);
    const WindowId w = d.window();
    d.user().click(2);
    EXPECT_FALSE(d.isOpen());
    EXPECT_FALSE(loop.timerActive(w, 1));
    loop.advance(1000);
    EXPECT_TRUE(d.log.empty());
}

// The three posts are queued from another thread and delivered in posting order once waitForPost
// runs. The texts that arrive are the original ones, even though the thread overwrites its buffer
// right after posting.
TEST(HeadlessLoop, PostFromAnotherThreadArrivesWithItsOwnCopyInOrder) {
    headless::Loop loop;
    Recorder d(loop);
    const WindowId w = loop.open(d);
    Poster& poster = loop;
    std::thread receiver([&poster, w] {
        std::u16string line = u"login Ab12/4711";
        poster.postMessageBox(w, u"Falsche Schnittstelle gew\u00e4hlt! Modem antwortet!", u"", Icon::Stop);
        poster.post(w, 10003, Payload{0, line});
        poster.postSetText(w, 1032, line);
        line.assign(line.size(), u'#');  // the thread's buffer is reused at once
    });
    receiver.join();
    ASSERT_TRUE(loop.waitForPost(2s));
    // The box came first: when onUser ran it had already been shown.
    EXPECT_EQ(d.log, (std::vector<std::string>{"user 10003 1"}));
    EXPECT_EQ(d.itemText(116, 0), u"login Ab12/4711");
    EXPECT_EQ(d.text(1032), u"login Ab12/4711");
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Falsche Schnittstelle gew\u00e4hlt! Modem antwortet!");
    EXPECT_EQ(loop.messages()[0].ownerResource, 901);

    // With nothing left in the queue, waiting returns false once the short timeout passes.
    EXPECT_FALSE(loop.waitForPost(10ms));
    d.user().click(1);
    loop.post(w, 5, {});  // to a window that has gone: dropped
    // The post to the closed window is taken from the queue and counted by pump, but no handler
    // sees it.
    EXPECT_EQ(loop.pump(), 1);
    EXPECT_EQ(d.log.size(), 1u);
}

// The handler registered for resource 902 runs while the child is open. It acts as the user and
// must close the child before it returns.
TEST(HeadlessLoop, NestedModalDialogIsAnsweredByItsHandler) {
    headless::Loop loop;
    Recorder d(loop);
    loop.open(d);
    EXPECT_EQ(loop.foreground(), d.window());
    loop.onModal(902, [&](Dialog& child) {
        EXPECT_EQ(loop.foreground(), child.window());
        EXPECT_EQ(child.owner(), d.window());
        // While the modal child is open, the owner refuses user input with logic_error.
        EXPECT_THROW(d.user().click(1), std::logic_error);  // behind the modal dialog
        child.user().type(1032, u"Pegel S\u00fcd");
        loop.advance(1000);  // time passes while it is open
        child.user().click(1);
    });
    d.setTimer(9, 500);
    d.user().click(3);
    EXPECT_EQ(d.childResult, 1);
    EXPECT_EQ(d.childText, u"Pegel S\u00fcd");
    // The owner's timer kept firing at 500 and 1000 while the child was open, because advance ran
    // inside the modal handler.
    EXPECT_EQ(d.log, (std::vector<std::string>{"500 timer 9", "1000 timer 9"}));  // the owner's timers go on
    EXPECT_EQ(loop.opened(), (std::vector<int>{901, 902}));
    EXPECT_EQ(loop.foreground(), d.window());

    // This handler returns without closing the child, so the click that opens it throws.
    loop.onModal(902, [](Dialog&) {});  // a handler that leaves it open is a test error
    EXPECT_THROW(d.user().click(3), std::logic_error);
    Recorder orphan(loop, 903);
    // A modal run with no handler registered for its resource id throws rather than blocking.
    EXPECT_THROW(loop.runModal(orphan), std::logic_error);  // no handler
}

// Scripted answers are used up in order. A yes/no box with no answer left, or with an answer that
// is not one of its buttons, throws. The boxes that threw are not recorded, so only two appear.
TEST(HeadlessLoop, MessageBoxesAndFileDialogsAreAnsweredFromTheScript) {
    headless::Loop loop;
    Recorder d(loop);
    loop.open(d);
    loop.answer(Answer::No);
    EXPECT_EQ(d.message(u"Soll die Station <<Ab12 / 4711>> erfasst werden?", u"Unbekannte Station!",
                        Icon::Question, Buttons::YesNo),
              Answer::No);
    EXPECT_EQ(d.message(u"Keine Daten vorhanden!"), Answer::Ok);  // OK-only needs no script
    EXPECT_THROW(d.message(u"Wirklich?", u"", Icon::Question, Buttons::YesNo), std::logic_error);
    loop.answer(Answer::Ok);
    EXPECT_THROW(d.message(u"Ja oder nein?", u"", Icon::Question, Buttons::YesNo), std::logic_error);

    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(loop.messages()[0].box.caption, u"Unbekannte Station!");
    EXPECT_EQ(loop.messages()[0].box.icon, Icon::Question);
    // The second box gave no icon, and its recorded icon is Stop.
    EXPECT_EQ(loop.messages()[1].box.icon, Icon::Stop);

    FileRequest req{false, u"W\u00e4hle DatenFile", {{u"Ambrel Rohdaten", u"*.rdt"}, {u"All (*.*)", u"*.*"}},
                    u"rdt", u"", u"/data/SVData", true, 128};
    // The three file answers go to the three calls in turn: a path, a cancel, then a name too long
    // for the request, which also comes back as nullopt.
    loop.answerFile(u"/data/SVData/Ab12-4711.rdt");
    loop.answerFile(std::nullopt);
    loop.answerFile(std::u16string(200, u'a'));  // longer than the dialog takes
    EXPECT_EQ(d.openFile(req), u"/data/SVData/Ab12-4711.rdt");
    EXPECT_EQ(d.saveFile(req), std::nullopt);
    EXPECT_EQ(d.openFile(req), std::nullopt);
    ASSERT_EQ(loop.files().size(), 3u);
    EXPECT_FALSE(loop.files()[0].request.save);
    EXPECT_TRUE(loop.files()[1].request.save);
    EXPECT_EQ(loop.files()[0].request.filters[0].pattern, u"*.rdt");

    // Colour answers are scripted in the same way; the request's initial colour is recorded, and a
    // second call with no answer left throws.
    CustomColours custom{};
    loop.answerColour(rgb(0, 128, 128));
    EXPECT_EQ(d.chooseColour(rgb(255, 0, 0), custom), rgb(0, 128, 128));
    EXPECT_EQ(loop.colours()[0].initial, rgb(255, 0, 0));
    EXPECT_THROW(d.chooseColour(0, custom), std::logic_error);
}

// The loop records cursor, input panel, full screen and menu bar. setMenuBar returns false for an
// unknown menu, and a menu command with no entry throws.
TEST(HeadlessLoop, ShellStateAndPaintingAreRecorded) {
    headless::Loop loop;
    Recorder d(loop);
    loop.open(d);
    d.setCursor(Cursor::Wait);
    d.showInputPanel(true);
    loop.setFullScreen(d.window(), true);
    EXPECT_TRUE(loop.setMenuBar(d.window(), 450));
    EXPECT_FALSE(loop.setMenuBar(d.window(), 4711));
    EXPECT_EQ(loop.cursor(), Cursor::Wait);
    EXPECT_TRUE(loop.inputPanel());
    EXPECT_TRUE(loop.fullScreen(d.window()));
    EXPECT_EQ(loop.menuBar(d.window()), 450);
    d.user().menu(40020);  // delivered as a command
    EXPECT_THROW(d.user().menu(4711), std::logic_error);

    // headless::paint runs onPaint against a recording painter and keeps each line and text it
    // draws.
    headless::Picture pic = headless::paint(d);
    ASSERT_EQ(pic.lines().size(), 1u);
    EXPECT_EQ(pic.lines()[0].width, 6);
    EXPECT_EQ(pic.lines()[0].points, (std::vector<Point>{{30, 152}, {80, 152}}));
    ASSERT_EQ(pic.texts().size(), 1u);
    EXPECT_EQ(pic.texts()[0].font.height, 30);
    EXPECT_EQ(pic.texts()[0].text, u"12,5 m\u00fcM");
    EXPECT_NE(headless::describe(d).find("1032 edit"), std::string::npos);
}

// On the real clock, runUntil pumps until two ticks of the 20 ms timer have been logged or 5 s
// have passed. A post to kNoWindow from another thread must not break the run. Calling quit before
// run makes run return the given code.
TEST(HeadlessLoop, RealClockServesTimersAndQuit) {
    headless::Loop loop(headless::Loop::Clock::Real);
    Recorder d(loop);
    loop.open(d);
    d.setTimer(1, 20);
    EXPECT_TRUE(loop.runUntil([&] { return d.log.size() >= 2; }, 5s));
    std::thread other([&loop] { loop.post(kNoWindow, 0, {}); });
    other.join();
    loop.quit(3);
    EXPECT_EQ(loop.run(), 3);
}
