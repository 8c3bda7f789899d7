// CommLink against the logger simulator on a real pseudo-terminal: a whole
// conversation as the query dialogs drive it, a modem in front, a parameter
// exchange, and transfers cut short by a pulled cable or a lost carrier.

#include "link/LinkFixture.h"
#include "sim/Simulator.h"

namespace linktest {
namespace {

using namespace comm;

class EndToEnd : public ::testing::Test {
protected:
    void start(sim::SimOptions options = {}) {
        options.logger.clock = &clock;
        options.connectDelay = 0ms;
        simulator = std::make_unique<sim::Simulator>(std::move(options));
        ASSERT_TRUE(simulator->start());
        link.ownerWindow = kOwner;
        ASSERT_TRUE(link.openPort(simulator->path(), 0));
    }

    // Sends a request in `state` and waits for the notification that answers it.
    void request(std::uint32_t state, std::string_view text, int code) {
        poster.clear();
        link.linkState = state;
        link.sendText(text);
        ASSERT_TRUE(poster.waitForNotify(code)) << text;
    }

    PostedItem last(int code) const {
        PostedItem found;
        for (auto& i : poster.items())
            if (i.kind == PostedItem::Notify && i.code == code) found = i;
        return found;
    }

    // Starts "Send/TP" and waits until the link has the first `bytes` of the
    // answer; the simulator holds back the rest.
    void startHeldDownload(std::size_t bytes) {
        const std::uint64_t target = simulator->bytesSent() + bytes;
        simulator->holdOutput(bytes);
        link.linkState = RawData;
        poster.clear();
        link.sendText("Send/TP\r");
        ASSERT_TRUE(waitUntil([&] { return link.bytesReceived() == target && simulator->bytesSent() == target; }));
    }

    void login() {
        request(LoginSent, "hydro/pegel\r", LINK_LOGIN);
        EXPECT_EQ(last(LINK_LOGIN).text, u"0815/4711/Musterbach/VRM7 3.12");
        EXPECT_EQ(link.linkState.load(), Answer);
    }

    sys::FixedClock clock{[] {
        sys::SystemTime t;
        t.year = 2024, t.month = 3, t.day = 5, t.hour = 14, t.minute = 30;
        return t;
    }(), {}};
    RecordingPoster poster;
    TempRoot root;
    CommLink link{poster};
    std::unique_ptr<sim::Simulator> simulator;
};

TEST_F(EndToEnd, LoginMomentaryValuesAndDownload) {
    start();
    login();
    ASSERT_TRUE(link.createDataFile((root.path() / "mom.svm").string()));
    request(Answer, "Send\r", LINK_END);
    EXPECT_EQ(last(LINK_END).number, 0);
    EXPECT_EQ(link.linkState.load(), Answer);
    std::string mom = simulator->answerTo("Send");
    EXPECT_EQ(root.read("mom.svm"), mom.substr(0, mom.size() - 1));  // the lines, not the EOT

    ASSERT_TRUE(link.createDataFile((root.path() / "raw.rdt").string()));
    request(RawData, "Send/TP\r", LINK_END);
    const std::string raw = root.read("raw.rdt");
    EXPECT_EQ(raw, simulator->answerTo("Send/TP"));
    EXPECT_GT(raw.size(), 3000u);
    EXPECT_EQ(raw.back(), '\x04');
    EXPECT_EQ(last(LINK_END).number, 0);
    EXPECT_FALSE(link.dataFileOpen());

    link.linkState = Idle;
    link.sendText("logoff\r");
    EXPECT_TRUE(link.closePort());
}

TEST_F(EndToEnd, StoredLineIsConfirmedWithOk) {
    start();
    login();
    request(Answer, "Hand/2\t1\t511.050\tPegel\t05.03.2024 14:30:00, Gemessen:1.250 von HM\r", LINK_DONE);
    EXPECT_EQ(link.linkState.load(), Idle);
    EXPECT_EQ(simulator->storedLines().size(), 1u);
}

TEST_F(EndToEnd, WrongPasswordIsRefused) {
    sim::SimOptions options;
    options.logger.user = u"hydro";
    options.logger.password = u"pegel";
    start(options);
    request(LoginSent, "hydro/falsch\r", LINK_BAD_PASSWORD);
    EXPECT_EQ(describe(poster.items()[1]), "box:Falsches Passwort!!");
    EXPECT_EQ(link.linkState.load(), Idle);
}

TEST_F(EndToEnd, ThroughTheModem) {
    sim::SimOptions options;
    options.modem = true;
    start(options);
    request(ModemInit, "AT&MU1\r", LINK_MODEM_OK);  // "ERROR": a modem is there all the same
    request(Dialling, "ATD 0123456\r", LINK_CONNECTED);
    EXPECT_EQ(link.linkState.load(), Connected);
    link.linkState = LoginSent;
    login();
}

TEST_F(EndToEnd, BusyLine) {
    sim::SimOptions options;
    options.modem = true;
    options.dialResult = sim::DialResult::Busy;
    start(options);
    request(Dialling, "ATD 0123456\r", LINK_END);
    EXPECT_NE(std::find_if(poster.items().begin(), poster.items().end(),
                           [](auto& i) { return describe(i) == "box:Besetzt!"; }),
              poster.items().end());
    EXPECT_EQ(link.linkState.load(), Idle);
}

TEST_F(EndToEnd, ParameterExchange) {
    start();
    request(Connected, "AT\r", LINK_CONNECTED);  // a logged-off logger answers "logoff"
    EXPECT_EQ(link.linkState.load(), LoginSent);
    login();
    request(ParamAnswer, "GoPrg\r", LINK_PARAM_LINE);
    EXPECT_EQ(last(LINK_PARAM_LINE).text, u"ok");
    request(ParamAnswer, "QPar/L/1/0\r", LINK_PARAM_LINE);
    EXPECT_EQ(last(LINK_PARAM_LINE).text.substr(0, 11), u"APar/L/1/0/");
    request(ParamAnswer, "QPar/Z/1/0\r", LINK_END);
    EXPECT_EQ(last(LINK_END).number, 1);  // "Unbk": the session is broken off
}

TEST_F(EndToEnd, PulledLineInTheMiddleOfADownload) {
    sim::SimOptions options;
    options.logger.days = 60;
    start(options);
    login();
    ASSERT_TRUE(link.createDataFile((root.path() / "raw.rdt").string()));
    startHeldDownload(20000);
    simulator->pullLine();
    ASSERT_TRUE(poster.waitForNotify(LINK_END));
    EXPECT_EQ(describe(poster.items().end()[-2]), "box:Kein Empfang!");
    EXPECT_EQ(last(LINK_END).number, 1);
    EXPECT_EQ(link.linkState.load(), Idle);
    EXPECT_FALSE(link.dataFileOpen());
    const std::string raw = root.read("raw.rdt");
    EXPECT_EQ(raw, simulator->answerTo("Send/TP").substr(0, 20000));  // every byte that came
    EXPECT_TRUE(link.closePort());
}

TEST_F(EndToEnd, LostCarrierInTheMiddleOfADownload) {
    sim::SimOptions options;
    options.modem = true;
    options.logger.days = 60;
    start(options);
    request(Dialling, "ATD 0123456\r", LINK_CONNECTED);
    link.linkState = LoginSent;
    login();
    ASSERT_TRUE(link.createDataFile((root.path() / "raw.rdt").string()));
    startHeldDownload(20000);
    simulator->releaseOutput();
    simulator->dropCarrier();
    ASSERT_TRUE(poster.waitForNotify(LINK_END));
    EXPECT_EQ(last(LINK_END).number, 1);
    EXPECT_EQ(link.linkState.load(), Idle);
    // What came before the modem spoke is kept; nothing it said is in the file.
    const std::string raw = root.read("raw.rdt");
    const std::string sent = simulator->answerTo("Send/TP");
    EXPECT_GE(raw.size(), 20000u);
    EXPECT_EQ(raw.substr(0, raw.size() - 1), sent.substr(0, raw.size() - 1));
    EXPECT_EQ(raw.find("NO CARRIER"), std::string::npos);
}

}  // namespace
}  // namespace linktest
