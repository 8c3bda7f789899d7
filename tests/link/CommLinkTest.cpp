// CommLink beyond the key-word tables: progress, long lines, the end of a
// transfer when the line goes, autostart and the line-mode switch on the modem
// lines of the test port, opening and closing, sending.

#include <future>

#include "link/LinkFixture.h"
#include "platform/serial/Pty.h"

namespace linktest {
namespace {

using namespace comm;

std::string lineOf(std::size_t length, char fill) { return std::string(length - 1, fill) + "\r"; }

TEST_F(LinkFixture, ProgressAtMostOnceEveryHundredBytes) {
    open();
    ASSERT_TRUE(link->createDataFile(path("raw.rdt")));
    link->linkState = RawData;
    std::string data;
    for (int i = 0; i < 5; ++i) data += lineOf(50, char('a' + i));
    feed(data);  // 250 bytes in lines of 50: shown after 150, not again at 250
    EXPECT_EQ(posted(), std::vector<std::string>{"show:Daten übertragen: 150 Byte"});
    feed(lineOf(2, 'x'));  // 252: exactly 102 more
    EXPECT_EQ(posted().back(), "show:Daten übertragen: 252 Byte");
    EXPECT_EQ(link->byteCount.load(), 252u);
    feed("\x04");
    EXPECT_EQ(posted().back(), "END:0");
    EXPECT_EQ(link->byteCount.load(), 0u);
    EXPECT_FALSE(link->dataFileOpen());
    EXPECT_EQ(file("raw.rdt"), data + "x\r\x04");
}

TEST_F(LinkFixture, OverlongRawLinesReachTheFileUnchanged) {
    open();
    ASSERT_TRUE(link->createDataFile(path("raw.rdt")));
    link->linkState = RawData;
    std::string longLine;
    for (int i = 0; i < 600; ++i) longLine += char(32 + i % 200);
    feed(longLine + "\rD1\r" + longLine.substr(0, 300) + "\x04");
    EXPECT_EQ(file("raw.rdt"), longLine + "\rD1\r" + longLine.substr(0, 300) + "\x04");
}

TEST_F(LinkFixture, OverlongAnswerLinesAreCutNotSplit) {
    open();
    ASSERT_TRUE(link->createDataFile(path("mom.svm")));
    link->linkState = Answer;
    // 255 characters are kept; the rest up to the CR, here "ok", is dropped and
    // must not end the answer.
    const std::string kept(255, 'K');
    feed(kept + "ok\rnext\r");
    EXPECT_EQ(posted(), (std::vector<std::string>{"show:" + kept, "list:" + kept, "show:next", "list:next"}));
    EXPECT_EQ(link->linkState.load(), Answer);
    link->closeDataFile();
    EXPECT_EQ(file("mom.svm"), kept + "\rnext\r");
}

TEST_F(LinkFixture, IdentTextKeepsAtMostSixtyThreeCharacters) {
    open();
    link->linkState = Connected;
    const std::string ident = "0815/4711/" + std::string(80, 'x');
    feed("login " + ident + "\r");
    EXPECT_EQ(link->identText(), sys::fromBytes(ident.substr(0, 63)));
    // A login line of six characters or fewer leaves the former identity.
    link->linkState = LoginSent;
    feed("login\r");
    EXPECT_EQ(posted().back(), "LOGIN:1:" + ident.substr(0, 63));
}

TEST_F(LinkFixture, ResetReceiveLineDropsAHalfLine) {
    open();
    link->linkState = Answer;
    feed("garbage");
    link->resetReceiveLine();
    feed("ok\r");
    EXPECT_EQ(posted().back(), "DONE:0");
}

TEST_F(LinkFixture, PulledLineEndsTheTransferAndKeepsWhatCame) {
    open();
    ASSERT_TRUE(link->createDataFile(path("raw.rdt")));
    link->linkState = RawData;
    const std::string arrived = "\x01R7 head\rD\x90\x90\x90\rD\x90";
    feed(arrived);
    peer.close();
    ASSERT_TRUE(poster.waitForNotify(LINK_END));
    EXPECT_EQ(posted(), (std::vector<std::string>{"box:Kein Empfang!", "END:1"}));
    EXPECT_EQ(link->linkState.load(), Idle);
    EXPECT_FALSE(link->dataFileOpen());
    EXPECT_EQ(file("raw.rdt"), arrived);
    EXPECT_TRUE(link->closePort());
}

TEST_F(LinkFixture, CarrierLossEndsAnAnswer) {
    testPort->setLines({.cts = true, .dsr = true, .dcd = true});
    loggerModel = 0;  // DSR on and model 0: no line-mode change
    open();
    ASSERT_TRUE(link->createDataFile(path("mom.svm")));
    link->linkState = Answer;
    feed("K1: 1\rK2");
    testPort->setDcd(false);
    ASSERT_TRUE(poster.waitForNotify(LINK_END));
    EXPECT_EQ(posted(), (std::vector<std::string>{"show:K1: 1", "list:K1: 1", "box:Kein Empfang!", "END:1"}));
    EXPECT_EQ(file("mom.svm"), "K1: 1\rK2");
    // The port stays usable: the next conversation works.
    link->linkState = Answer;
    feed("ok\r");
    EXPECT_EQ(posted().back(), "DONE:0");
}

TEST_F(LinkFixture, LineGoneWhileIdleSaysNothing) {
    open();
    peer.close();
    ASSERT_TRUE(waitUntil([&] { return link->port().gone(); }));
    link->closePort();
    EXPECT_TRUE(posted().empty());
}

TEST_F(LinkFixture, AutostartTwoSecondsAfterOpeningWithCtsOn) {
    testPort->setLines({.cts = true, .dsr = true});
    link->autoStart = 1;
    open();
    ASSERT_TRUE(delay->waitUntilWaiting());
    EXPECT_EQ(delay->requested(), 2000ms);
    delay->advance(1999ms);
    EXPECT_TRUE(delay->waiting());
    EXPECT_TRUE(posted().empty());
    delay->advance(1ms);
    ASSERT_TRUE(poster.waitForNotify(LINK_AUTOSTART));
    EXPECT_EQ(link->ctsAnnounced.load(), 1u);
    // Another CTS event before any byte: no second announcement.
    setCts(false);
    setCts(true);
    EXPECT_EQ(poster.size(), 1u);
    // Once bytes came, a new CTS rise is announced at once, without the wait.
    link->linkState = Idle;
    feed("x");
    EXPECT_EQ(link->ctsAnnounced.load(), 0u);
    setCts(false);
    setCts(true);
    ASSERT_TRUE(poster.waitForCount(2));
    EXPECT_EQ(posted(), (std::vector<std::string>{"AUTOSTART:0", "AUTOSTART:0"}));
}

TEST_F(LinkFixture, ClosingEndsTheAutostartWait) {
    testPort->setCts(true);
    link->autoStart = 1;
    loggerModel = 1;
    open(1);
    ASSERT_TRUE(delay->waitUntilWaiting());
    EXPECT_TRUE(link->closePort());
    EXPECT_TRUE(posted().empty());
}

TEST_F(LinkFixture, NoAutostartWithoutModemLines) {
    RecordingPoster plainPoster;
    CommLink plain(plainPoster);  // a plain port on a pty: CTS is unknown
    plain.setDelay(delay);
    plain.autoStart = 1;
    ASSERT_TRUE(plain.openPort(peer.path(), 0));
    peer.send("x");
    ASSERT_TRUE(waitUntil([&] { return plain.bytesReceived() == 1; }));
    EXPECT_FALSE(delay->waiting());
    EXPECT_EQ(plainPoster.size(), 0u);
}

// An owner that acts the moment it hears of an answer line, on the receive
// thread itself: it sees the bytes counted and closes the data file at once, as
// a session that ends on its silence check may do.
class ClosingOwner : public RecordingPoster {
public:
    CommLink* link = nullptr;
    std::uint64_t arrivedAtLine = 0;
    void postAddItem(ui::WindowId to, int controlId, std::u16string text) override {
        arrivedAtLine = link->bytesArrived();
        link->closeDataFile();
        RecordingPoster::postAddItem(to, controlId, std::move(text));
    }
};

TEST_F(LinkFixture, AnAnswerLineIsCountedAndInTheFileBeforeTheOwnerHearsOfIt) {
    ClosingOwner owner;
    CommLink answering(owner);
    owner.link = &answering;
    answering.setDelay(delay);
    ASSERT_TRUE(answering.openPort(peer.path(), 0));
    ASSERT_TRUE(answering.createDataFile(path("values.svm")));
    answering.linkState = Answer;
    peer.send("K1: Pegel 513.56\r");
    ASSERT_TRUE(owner.waitFor([](const PostedItem& i) { return i.kind == PostedItem::AddItem; }));
    EXPECT_EQ(owner.arrivedAtLine, 17u);
    EXPECT_EQ(file("values.svm"), "K1: Pegel 513.56\r");
    answering.closePort();
}

struct ModeCase {
    std::uint32_t modelBefore;
    bool dsr;
    std::uint32_t openedWith;
    std::uint32_t modelAfter;
    unsigned baud;
};

class LineModeSwitch : public LinkFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LineModeSwitch, OnCtsTheLineFamilyFollowsDsr) {
    const ModeCase& c = GetParam();
    loggerModel = c.modelBefore;
    open(c.openedWith);
    feed("x");  // the thread is past its start now and waits for events
    const auto before = link->eventsHandled();
    testPort->setLines({.cts = true, .dsr = c.dsr});
    ASSERT_TRUE(waitUntil([&] { return link->eventsHandled() > before; }));
    EXPECT_EQ(loggerModel.load(), c.modelAfter);
    link->linkState = Answer;
    feed("ok\r");  // the same thread serves the reopened port
    EXPECT_EQ(posted().back(), "DONE:0");
    EXPECT_EQ(link->port().lineSettings()->baud, c.baud);
    const bool reopened = c.modelAfter != c.modelBefore;
    EXPECT_EQ(testPort->controlLog().size(), reopened ? 5u : 2u);  // DTR+ RTS+ [DTR- DTR+ RTS+]
}

INSTANTIATE_TEST_SUITE_P(Link, LineModeSwitch,
                         ::testing::Values(ModeCase{0, false, 0, 1, 9600},   // DSR off: 9600 XON/XOFF
                                           ModeCase{1, true, 1, 0, 38400},   // DSR on: 38400 RTS/CTS
                                           ModeCase{2, true, 0, 2, 38400},   // nothing changes
                                           ModeCase{3, true, 0, 3, 38400},
                                           ModeCase{1, false, 1, 1, 9600}));

TEST_F(LinkFixture, LineModeCheckAtStartWhenCtsIsAlreadyOn) {
    testPort->setLines({.cts = true, .dsr = false});
    loggerModel = 3;
    open(0);
    ASSERT_TRUE(waitUntil([&] { return loggerModel == 1; }));
    ASSERT_TRUE(waitUntil([&] { return link->lineMode() == 1; }));
    EXPECT_TRUE(link->port().lineSettings()->xonXoff);
}

TEST_F(LinkFixture, OpenFailureIsToldToTheMainWindow) {
    EXPECT_FALSE(link->openPort(std::string("/dev/stavrix-none"), 0));
    ASSERT_EQ(poster.size(), 1u);
    PostedItem box = poster.items()[0];
    EXPECT_EQ(box.to, kMainWindow);
    EXPECT_EQ(box.icon, ui::Icon::Stop);
    EXPECT_EQ(describe(box), "box:Kann Comm-Port nicht öffnen\r\nDas Gerät /dev/stavrix-none ist nicht vorhanden.|Fehler");
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->closePort());
}

TEST_F(LinkFixture, ClosingWakesTheThreadAndLowersDtr) {
    open();
    EXPECT_TRUE(testPort->dtr());
    auto closing = std::async(std::launch::async, [&] { return link->closePort(); });
    ASSERT_EQ(closing.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(closing.get());
    EXPECT_FALSE(testPort->dtr());
    EXPECT_FALSE(link->closePort());
    open();  // and it opens again
    EXPECT_TRUE(link->isOpen());
}

TEST_F(LinkFixture, SendTextTakesTheForegroundWindowAsOwner) {
    std::atomic<ui::WindowId> foreground{9};
    link->setForegroundWindow([&] { return foreground.load(); });
    open();
    link->sendText(u"Hand/\u00fc\r");
    link->sendByte(4);
    EXPECT_EQ(peer.receive(8), "Hand/\xFC\r\x04");
    EXPECT_EQ(link->ownerWindow.load(), 9u);
    link->linkState = Answer;
    feed("ok\r");
    EXPECT_EQ(poster.items().back().to, 9u);
}

TEST_F(LinkFixture, NotificationsCarryTheirOwnText) {
    open();
    link->linkState = ParamAnswer;
    feed("APar/L/1/0/first\rAPar/L/1/0/second\r");
    auto items = poster.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, u"APar/L/1/0/first");  // not overwritten by the next line
    EXPECT_EQ(items[1].text, u"APar/L/1/0/second");
}

// What a logger sent before the port was opened (the tail of a periodic stream
// still coming as the last conversation ended) is no answer of this one: it is
// not taken for the logger's identification.
TEST_F(LinkFixture, BytesWaitingFromBeforeTheOpenAreDropped) {
    open();
    link->closePort();
    peer.send("PM\t12.02.2026 10:42:51\t1\tGrundwasser\t12.32\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into the terminal's buffer
    link->linkState = LoginSent;  // the session moves on as soon as the port is open
    open();
    link->linkState = LoginSent;
    feed("login 0815/4711\r");
    EXPECT_EQ(link->identText(), u"0815/4711");
    std::size_t logins = 0;
    for (const std::string& p : posted()) logins += p.rfind("LOGIN:", 0) == 0;
    EXPECT_EQ(logins, 1u);
}

}  // namespace
}  // namespace linktest
