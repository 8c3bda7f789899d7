// The parameter session against the simulated logger of each model: whole
// reads and writes, the scopes, the refusals and the ways a transfer is cut
// short. Everything runs on the virtual clock; nothing waits out a time-out.

#include "ParamSessionFlowFixture.h"

#include <gmock/gmock.h>

#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "platform/sys/LocalText.h"

using namespace flows;
using params::Model;
using params::ParamOutcome;

namespace {

class EveryModel : public ParamFlow, public ::testing::WithParamInterface<Model> {
protected:
    EveryModel() : ParamFlow(GetParam()) {}
};

// The query of a whole read in each model's chain with the simulator's counts.
std::vector<std::string> expectedReadQueries(const params::ModelParams& store) {
    using params::Kind;
    std::vector<std::string> out;
    const auto& t = store.table();
    for (Kind k : t.readChain) {
        std::uint32_t n = 1;
        if (k != Kind::Logger && k != Kind::Connection && k != Kind::Hardware) {
            const params::RecordSpec* spec = t.record(k == Kind::Scaling ? Kind::Channel : k);
            n = spec ? std::max(1u, params::recordsInUse(store.bytes(), *spec)) : 1;
        }
        for (std::uint32_t i = 1; i <= n; ++i) {
            std::string q = params::queryLine(k, i);
            out.push_back(q.substr(0, q.size() - 1));
        }
        if (k == Kind::Channel && store.model() == Model::GW8) {  // its set values
            for (std::uint32_t i = 1; i <= n; ++i) {
                std::string q = params::queryLine(Kind::SetValue, i);
                out.push_back(q.substr(0, q.size() - 1));
            }
        }
    }
    return out;
}

// A whole transfer carries the connection at recordIndex 0 only.
void onlyFirstConnection(params::ModelParams& p) {
    if (p.model() == Model::GW8) return;
    for (std::size_t i = 1; i < std::size(p.block().connections); ++i) p.block().connections[i] = {};
}

}  // namespace

TEST_P(EveryModel, FullReadEqualsTheStoreAndWriteIsReadBack) {
    startSim();
    simulator->withLogger([](sim::Logger& l) { paramtest::fillVaried(l.paramStore().params(), true); return 0; });
    const std::vector<std::byte> storeBefore = storeBytes();

    EXPECT_EQ(transfer(1, 0, 3), ParamOutcome::Done);
    EXPECT_EQ(loginsAsked, 1);
    EXPECT_EQ(window.check(1055), ui::Check::Checked);
    EXPECT_EQ(window.text(1017), u"Station 0815 / 4711");
    EXPECT_EQ(state.connectPhase, 2u);
    EXPECT_EQ(link.linkState, comm::ParamAnswer);
    params::SharedParams s2;
    params::ModelParams store(GetParam(), s2);
    copyInto(store, storeBefore);
    onlyFirstConnection(store);
    EXPECT_GT(paramtest::expectSameSentFields(store, params), 0);
    // The chain, then every record stored asked for once more (two answers that agree).
    const std::vector<std::string> chain = expectedReadQueries(store), queries = requests('Q');
    ASSERT_GT(queries.size(), chain.size());
    EXPECT_THAT(std::vector<std::string>(queries.begin(), queries.begin() + chain.size()),
                ::testing::ElementsAreArray(chain));
    for (auto it = queries.begin() + chain.size(); it != queries.end(); ++it)
        EXPECT_THAT(chain, ::testing::Contains(*it));

    // A changed block goes back whole (the logger stays in parameter mode: no new login).
    if (GetParam() == Model::GW8) sys::writeField(params.gw8().stationName, u"Neuer Name");
    else sys::writeField(params.block().stationName, u"Neuer Name");
    window.setCheck(1055, ui::Check::Unchecked);
    EXPECT_EQ(transfer(0, 1, 3), ParamOutcome::Done);
    EXPECT_EQ(loginsAsked, 1);
    EXPECT_EQ(window.check(1055), ui::Check::Checked);
    params::ModelParams after(GetParam(), s2);
    copyInto(after, storeBytes());
    onlyFirstConnection(params);
    onlyFirstConnection(after);
    EXPECT_GT(paramtest::expectSameSentFields(params, after), 0);
    EXPECT_EQ(after.stationName(), u"Neuer Name");
    EXPECT_TRUE(loop.messages().empty());
}

TEST_P(EveryModel, WrongLoggerType) {
    // Every model's logger is of the wrong type for another model's session,
    // except for GW-8, whose session checks nothing.
    sim::SimOptions o;
    startSim(o);
    const Model other = GetParam() == Model::HV5x ? Model::GW5x : Model::HV5x;
    params::ModelParams otherParams(other, shared);
    otherParams.stationIdText = u"0815/4711";
    params::ParamSession otherSession(otherParams, state, ctx, link, host, clock);
    window.session = &otherSession;
    state.readRequest = 1;
    state.transferScope = 3;
    const int before = finishedCount;
    otherSession.start(window);
    ASSERT_TRUE(until([&] { return finishedCount > before; }));
    EXPECT_EQ(otherSession.outcome(), ParamOutcome::WrongType);
    const std::u16string type = sys::fromBytes(std::string(sim::modelInfo(GetParam()).versionText).substr(0, 4));
    const std::u16string expected = other == Model::GW5x ? u"Falscher Loggertyp " + type + u" in Stavrix eingestellt!"
                                                         : u"Falscher Loggertyp " + type;
    ASSERT_EQ(messageTexts(), std::vector<std::u16string>{expected});
    EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_EQ(state.connectPhase, 0u);
    EXPECT_FALSE(state.transferring());
}

INSTANTIATE_TEST_SUITE_P(AllModels, EveryModel, ::testing::ValuesIn(params::kAllModels),
                         testsupport::ModelTestName{});

// ---- One model's details --------------------------------------------------------------

namespace {

class Rm7Flow : public ParamFlow {
protected:
    Rm7Flow() : ParamFlow(Model::RM7) {}
};

class Gw8ParamFlow : public ParamFlow {
protected:
    Gw8ParamFlow() : ParamFlow(Model::GW8) {}
};

}  // namespace

TEST_F(Rm7Flow, ScopeOneOnAChannelSendsTheChannelAndItsMeasuringParameters) {
    startSim();
    params.block().channelCount = 6;
    EXPECT_EQ(transfer(4, 0, 1, 4), ParamOutcome::Done);
    // Both are asked for a second time at the end: two answers that agree.
    EXPECT_EQ(requests('Q'), (std::vector<std::string>{"QPar/E/5/0", "QPar/M/5/0", "QPar/E/5/0", "QPar/M/5/0"}));
    EXPECT_EQ(window.text(1081), u"Messparameter 5 pr\u00FCfen");

    EXPECT_EQ(transfer(0, 4, 1, 2), ParamOutcome::Done);
    const auto puts = requests('P');
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[0].substr(0, 11), "PPar/E/3/0/");
    EXPECT_EQ(puts[1].substr(0, 11), "PPar/M/3/0/");
    // What was written is read back.
    const auto queries = requests('Q');
    EXPECT_EQ(std::vector<std::string>(queries.end() - 2, queries.end()),
              (std::vector<std::string>{"QPar/E/3/0", "QPar/M/3/0"}));
}

TEST_F(Rm7Flow, ScopeTwoReadsEveryPasswordAndEnds) {
    startSim();
    params.block().passwordCount = 3;
    verify = false;  // the kind's records alone
    EXPECT_EQ(transfer(3, 0, 2), ParamOutcome::Done);
    EXPECT_EQ(requests('Q'), (std::vector<std::string>{"QPwt/P/1/0", "QPwt/P/2/0", "QPwt/P/3/0"}));
    EXPECT_TRUE(window.commands.empty());

    // Passwords sent: once the logger confirmed the last, the window is told to read them back.
    sys::writeField(params.block().passwords[2].password, u"neu");
    EXPECT_EQ(transfer(0, 3, 2), ParamOutcome::Done);
    EXPECT_EQ(requests('P').size(), 3u);
    EXPECT_EQ(window.commands, std::vector<int>{params::kCmdFromLogger});
    EXPECT_EQ(state.reloadAfterSubdialog, 1u);
}

TEST_F(Rm7Flow, AllCountsZeroStillQueriesEveryKindOnce) {
    startSim();
    simulator->withLogger([](sim::Logger& l) {
        params::LoggerParams& b = l.paramStore().params().block();
        b.passwordCount = b.channelCount = b.limitCount = b.eventInputCount = b.alarmCount = b.timerCount = 0;
        b.calculationCount = 0;
        return 0;
    });
    verify = false;  // the chain alone
    EXPECT_EQ(transfer(1, 0, 3), ParamOutcome::Done);
    EXPECT_EQ(requests('Q'),
              (std::vector<std::string>{"QPar/L/1/0", "QPar/V/1/0", "QPwt/P/1/0", "QPar/E/1/0", "QPar/M/1/0",
                                        "QPar/G/1/0", "QPar/A/1/0", "QPar/D/1/0", "QPar/O/1/0", "QPar/O/2/0",
                                        "QPar/O/3/0", "QPar/O/4/0", "QPar/Q/1/0", "QPar/T/1/0", "QTst/S/1/0"}));
}

TEST_F(Rm7Flow, AnotherStationAsksFirst) {
    startSim();
    params.stationIdText = u"0815/9999";
    verify = false;
    loop.answer(ui::Answer::Ok);
    EXPECT_EQ(transfer(1, 0, 2), ParamOutcome::Done);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.caption, u"Logger parametrieren");
    EXPECT_EQ(loop.messages()[0].box.text,
              u"Sie sind mit der Station 0815/4711 verbunden!\r\nDie gespeicherten Parameter sind von 0815/9999!");
    EXPECT_EQ(requests('Q'), std::vector<std::string>{"QPar/L/1/0"});

    // Cancel logs off and leaves the block's identity as it was.
    link.linkState = comm::Idle;
    state.connectPhase = 0;
    simulator->withLogger([](sim::Logger& l) { l.lineDown(); return 0; });
    params.zero();
    sys::writeField(params.block().ownerCode, u"0815");
    sys::writeField(params.block().stationNumber, u"9999");
    params.formStationIdText();
    loop.answer(ui::Answer::Cancel);
    EXPECT_EQ(transfer(1, 0, 2), ParamOutcome::WrongStation);
    EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
    EXPECT_EQ(params.stationNumber(), u"9999");
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_EQ(requests('Q'), std::vector<std::string>{"QPar/L/1/0"});
}

TEST_F(Rm7Flow, LoginCancelledSendsNothingMore) {
    startSim();
    cancelLogin = true;
    EXPECT_EQ(transfer(1, 0, 3), ParamOutcome::LoginCancelled);
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_FALSE(state.transferring());
    EXPECT_EQ(simulator->exchanges().size(), 1u);  // "AT" only
}

TEST_F(Rm7Flow, UnbkMidTransferEndsIt) {
    sim::SimOptions o;
    o.logger.faultAnswer = "Unbk";
    o.logger.faultAt = "QPwt/P/2";
    startSim(o);
    EXPECT_EQ(transfer(1, 0, 3), ParamOutcome::Refused);
    const std::u16string refused = u"Der Logger lehnt Passwort 2 ab (Unbk)";
    EXPECT_EQ(messageTexts(), (std::vector<std::u16string>{u"Parametrierung abgebrochen:Unbk", refused}));
    EXPECT_EQ(window.text(1032), refused);  // never "Fertig!"
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_EQ(state.connectPhase, 0u);
    EXPECT_NE(window.check(1055), ui::Check::Checked);
    EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
}

TEST_F(Rm7Flow, EveryRefusalEndsTheTransferNamingTheRecord) {
    for (const char* word : {"NoParams", "Not in Service"}) {
        SCOPED_TRACE(word);
        sim::SimOptions o;
        o.logger.faultAnswer = word;
        o.logger.faultAt = "QPar/E/2";
        startSim(o);
        const std::size_t shown = loop.messages().size();
        EXPECT_EQ(transfer(1, 0, 3), ParamOutcome::Refused);
        const std::u16string refused = u"Der Logger lehnt Messkanal 2 ab (" + sys::fromBytes(word) + u")";
        ASSERT_EQ(loop.messages().size(), shown + 1);
        EXPECT_EQ(loop.messages().back().box.text, refused);
        EXPECT_FALSE(gotRequest("QPar/E/3/0"));
        EXPECT_FALSE(state.transferring());
        EXPECT_EQ(link.linkState, comm::Idle);
        EXPECT_NE(window.text(1081), u"Fertig!");
        link.closePort();
        simulator.reset();
        state.connectPhase = 0;
    }
    // A put refused likewise.
    sim::SimOptions o;
    o.logger.faultAnswer = "NoParams";
    o.logger.faultAt = "PPwt/P/1";
    startSim(o);
    paramtest::fillVaried(params, true);
    params.stationIdText = u"0815/4711";
    EXPECT_EQ(transfer(0, 1, 3), ParamOutcome::Refused);
    EXPECT_EQ(session->failure(), u"Der Logger lehnt Passwort 1 ab (NoParams)");
}

TEST_F(Rm7Flow, LoggerFallingSilentMidReadEndsTheTransfer) {
    sim::SimOptions o;
    o.logger.silentAfter = 4;  // "QPar/L", "QPar/V", two passwords, then the first channel goes unanswered
    startSim(o);
    state.readRequest = 1;
    state.transferScope = 3;
    session->start(window);
    ASSERT_TRUE(until([&] { return gotRequest("QPar/E/1/0"); }, 10s));
    ASSERT_TRUE(until([&] { return link.bytesReceived() == simulator->bytesSent(); }));
    advance(29000);
    EXPECT_TRUE(state.transferring());
    advance(2000);
    EXPECT_EQ(session->outcome(), ParamOutcome::Silent);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Keine Antwort vom Logger!"});
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_FALSE(state.transferring());
    EXPECT_NE(window.check(1055), ui::Check::Checked);
    // What arrived is kept: the logger record and the passwords.
    EXPECT_EQ(params.block().passwordCount, 2u);
    EXPECT_EQ(sys::readField(params.block().passwords[1].userName), u"Gast");
    EXPECT_EQ(params.stationName(), u"Musterbach");
}

TEST_F(Rm7Flow, LinePulledMidWriteEndsTheTransfer) {
    startSim();
    paramtest::fillVaried(params, true);
    params.stationIdText = u"0815/4711";
    sim::ParamStore* store = storeOfSim();
    simulator->setParamHandler([store](std::string_view line) -> std::vector<std::string> {
        if (line.starts_with("PPwt/P/2")) return {};  // the cable goes while this put is under way
        return store->handleLine(line);
    });
    state.writeRequest = 1;
    state.transferScope = 3;
    session->start(window);
    ASSERT_TRUE(until([&] { return gotRequest("PPwt/P/2/0"); }, 10s));
    simulator->pullLine();
    ASSERT_TRUE(until([&] { return session->outcome() != ParamOutcome::None; }));
    EXPECT_EQ(session->outcome(), ParamOutcome::LineLost);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"Kein Empfang!"});
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_FALSE(state.transferring());
    EXPECT_EQ(state.connectPhase, 0u);
}

TEST_F(Gw8ParamFlow, WriteEndsAfterTheLastChannel) {
    startSim();
    paramtest::fillVaried(params, true);
    params.stationIdText = u"0815/4711";
    params.gw8().channelCount = 2;
    EXPECT_EQ(transfer(0, 1, 3), ParamOutcome::Done);
    const auto puts = requests('P');
    ASSERT_FALSE(puts.empty());
    EXPECT_EQ(puts.back().substr(0, 11), "PPar/E/2/0/");
    EXPECT_TRUE(window.text(1081).empty());  // GW-8 shows no progress texts
}

// ---- A scripted peer -----------------------------------------------------------------------

namespace {

class PeerParamFlow : public ParamFlow {
protected:
    PeerParamFlow() : ParamFlow(Model::RM7) {}
    testsupport::PtyPeer peer;
};

}  // namespace

TEST_F(PeerParamFlow, NoAnswerToAtWithinFourSeconds) {
    ASSERT_TRUE(link.openPort(peer.path(), 0));
    loop.open(window);
    state.readRequest = 1;
    session->start(window);
    loop.pump();
    EXPECT_EQ(peer.receiveLine(), "AT");
    advance(3900);
    EXPECT_EQ(session->outcome(), ParamOutcome::None);
    advance(100);
    EXPECT_EQ(session->outcome(), ParamOutcome::NoAnswer);
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"RM-7 kann nicht abgefragt werden. Keine Verbindung!"});
    EXPECT_FALSE(state.transferring());
    EXPECT_EQ(link.linkState, comm::Idle);
}

TEST_F(Rm7Flow, AModemStationIsDialledFirst) {
    sim::SimOptions o;
    o.modem = true;
    o.connectDelay = std::chrono::milliseconds(10);
    startSim(o);
    sys::writeField(ctx.currentStation.phone, u"0891234");
    ctx.settings.dialWait = 60;
    state.readRequest = 1;
    state.transferScope = 2;
    std::vector<std::u16string> shown;  // the modem's echo may follow the text at once
    host.onStatus = [&](std::u16string_view text) { shown.emplace_back(text); };
    const int before = finishedCount;
    session->start(window);
    ASSERT_TRUE(until([&] { return link.linkState == comm::Dialling; }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().substr(0, 27), u"W\u00E4hle Stations-Nr:0891234 W");
    ASSERT_TRUE(until([&] { return finishedCount > before; }, 10s));
    EXPECT_EQ(session->outcome(), ParamOutcome::Done);
    EXPECT_EQ(requests('Q'), (std::vector<std::string>{"QPar/L/1/0", "QPar/L/1/0"}));

    // The next transfer goes over the line that is up: no second call.
    EXPECT_EQ(transfer(3, 0, 2), ParamOutcome::Done);
    EXPECT_EQ(requests('Q').size(), 6u);
    // The modem's commands of a second call would have reached the logger.
    EXPECT_EQ(requests('A'), (std::vector<std::string>{"AT", "AT"}));
}

TEST_F(Rm7Flow, NotificationsFollowTheWindowInFront) {
    startSim();
    // A record editor over the workbench starts a transfer: its lines go to the editor.
    SessionWindow editor;
    loop.open(editor);
    params::ParamSession editorSession(params, state, ctx, link, host, clock);
    editor.session = &editorSession;
    window.session = nullptr;  // the workbench would ignore the editor's transfer anyway
    state.readRequest = 3;
    state.recordIndex = 1;
    state.transferScope = 1;
    const int before = finishedCount;
    editorSession.start(editor);
    ASSERT_TRUE(until([&] { return finishedCount > before; }));
    EXPECT_EQ(editorSession.outcome(), ParamOutcome::Done);
    EXPECT_EQ(editor.text(1017), u"Station 0815 / 4711");
    EXPECT_EQ(window.text(1017), u"");
    editor.end(0);
    loop.pump();
    EXPECT_FALSE(editor.isOpen());

    // The editor closed: the workbench gets the lines of its own transfer again.
    window.session = session.get();
    EXPECT_EQ(transfer(1, 0, 2), ParamOutcome::Done);
    EXPECT_EQ(window.text(1081), u"Logger pr\u00FCfen");
    EXPECT_EQ(link.ownerWindow.load(), window.window());
}

TEST_F(Rm7Flow, ALoggerLeftInParameterModeIsAskedWhoItIs) {
    startSim();
    EXPECT_EQ(transfer(1, 0, 2), ParamOutcome::Done);
    // A new run of the program: nothing known of the logger, which answers "parmod".
    params::ParamSessionState fresh;
    params::ParamSession again(params, fresh, ctx, link, host, clock);
    window.session = &again;
    fresh.readRequest = 1;
    fresh.transferScope = 2;
    const int before = finishedCount;
    again.start(window);
    ASSERT_TRUE(until([&] { return finishedCount > before; }));
    EXPECT_EQ(again.outcome(), ParamOutcome::Done);
    EXPECT_EQ(fresh.loggerTypeText, u"VRM7");
    EXPECT_EQ(fresh.versionNumber, 312u);
    EXPECT_EQ(loginsAsked, 2);
    EXPECT_TRUE(loop.messages().empty());
}
