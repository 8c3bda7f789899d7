// Parameter transfers on a line that lies: bytes lost or changed in both
// directions, a logger that stores a put at once or only after the program's
// "ok", garbled answers and echoes, refusals, and a logger that holds other
// values than it confirmed. A transfer either ends with exactly the logger's
// set (read) or a logger that reads back what was sent (write), or with a
// failure that names the record. Virtual clock; noisy runs use fixed seeds.

#include "ParamSessionFlowFixture.h"

#include <gmock/gmock.h>

#include <atomic>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/RecordCompare.h"
#include "platform/sys/LocalText.h"

using namespace flows;
using params::Kind;
using params::Model;
using params::ParamOutcome;

namespace {

// Every difference between two blocks in the records `model` transfers: the
// fields it reads (after a read) or sends and reads (after a write).
std::vector<std::u16string> differences(const params::ModelParams& expected, const params::ModelParams& actual,
                                        params::CompareFields which) {
    std::vector<std::u16string> out;
    const params::ModelTable& t = expected.table();
    for (const params::RecordSpec& spec : t.records) {
        if (!spec.read) continue;
        const std::uint32_t n = spec.kind == Kind::Connection ? 1 : params::recordsInUse(expected.bytes(), spec);
        for (std::uint32_t slot = 0; slot < n; ++slot)
            for (const auto& d : params::compareRecords(expected, actual, spec.kind, slot, which)) out.push_back(d.text());
    }
    return out;
}

class CheckedFlow : public ParamFlow {
protected:
    explicit CheckedFlow(Model m = Model::RM7) : ParamFlow(m) {}

    // Runs a started transfer to its end: virtual time stands while the line
    // is busy and runs on once it is quiet, so the silence rule can end it.
    ParamOutcome runToEnd(int before) {
        for (int step = 0; step < 20000 && finishedCount == before; ++step)
            if (!loop.waitForPost(std::chrono::milliseconds(15))) advance(1000, 1000);
        EXPECT_GT(finishedCount, before) << headless::describe(window);
        return session->outcome();
    }
    ParamOutcome run(std::uint32_t read, std::uint32_t write, std::uint32_t scope = 3) {
        state.readRequest = read;
        state.writeRequest = write;
        state.transferScope = scope;
        state.recordIndex = 0;
        state.verify = verify;
        const int before = finishedCount;
        session->start(window);
        return runToEnd(before);
    }
    params::ModelParams& store() { return storeOfSim()->params(); }
    // The logger's answer lines pass through `change` first.
    void answersThrough(std::function<std::vector<std::string>(std::string_view, std::vector<std::string>)> change) {
        sim::ParamStore* s = storeOfSim();
        simulator->setParamHandler([s, change](std::string_view line) { return change(line, s->handleLine(line)); });
    }
    // Requests of the logger after the last "GoPar"/"GoPrg".
    std::vector<std::string> sessionRequests() {
        std::vector<std::string> out;
        for (const auto& e : simulator->exchanges()) {
            if (e.request == "GoPar" || e.request == "GoPrg") out.clear();
            else out.push_back(e.request);
        }
        return out;
    }
    void expectNamedFailure(ParamOutcome o) {
        EXPECT_THAT(o, ::testing::AnyOf(ParamOutcome::Disturbed, ParamOutcome::Refused, ParamOutcome::Silent,
                                        ParamOutcome::VerifyFailed, ParamOutcome::LineLost));
        EXPECT_FALSE(session->failure().empty());
        EXPECT_NE(window.text(1081), u"Fertig!");
        EXPECT_EQ(link.linkState, comm::Idle);
        EXPECT_FALSE(state.transferring());
    }
};

class NoisyLine : public CheckedFlow, public ::testing::WithParamInterface<Model> {
protected:
    NoisyLine() : CheckedFlow(GetParam()) {}
};

}  // namespace

// Reads and writes of every model over a line that loses and changes bytes
// both ways, with both kinds of logger: what reports success is right.
TEST_P(NoisyLine, SuccessMeansTheLoggersSetAndEveryFailureIsNamed) {
    int succeeded = 0, failed = 0;
    for (std::uint64_t seed : {13u, 14u}) {
        for (bool write : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (write ? " write" : " read"));
            sim::SimOptions o;
            o.faults.seed = seed;
            // GW-8's set is a fifth of the others': its line is made noisier.
            const double noise = GetParam() == Model::GW8 ? 4.0 : 1.0;
            o.faults.corruptRate = 0.0005 * noise;
            o.faults.dropRate = 0.00005 * noise;
            o.faults.toLoggerCorruptRate = 0.0001 * noise;
            o.logger.storeOnOk = seed % 2 == 0;
            startSim(o);
            simulator->withLogger([](sim::Logger& l) { paramtest::fillVaried(l.paramStore().params(), true); return 0; });
            params.zero();
            if (write) {
                // The logger's set with other values: what the file would send.
                paramtest::fillVaried(params, true);
                if (GetParam() == Model::GW8) sys::writeField(params.gw8().stationName, u"Gesendet");
                else sys::writeField(params.block().stationName, u"Gesendet");
            }
            params.stationIdText = u"0815/4711";
            const ParamOutcome outcome = run(write ? 0 : 1, write ? 1 : 0);
            if (outcome == ParamOutcome::Done) {
                ++succeeded;
                EXPECT_THAT(write ? differences(params, store(), params::CompareFields::SentAndRead)
                                  : differences(store(), params, params::CompareFields::Read),
                            ::testing::IsEmpty());
            } else {
                ++failed;
                expectNamedFailure(outcome);
            }
            link.closePort();
            simulator.reset();
            state.connectPhase = 0;
        }
    }
    // The seeds give both ends (so neither side of the test is empty).
    EXPECT_GT(succeeded, 0);
    EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModels, NoisyLine, ::testing::ValuesIn(params::kAllModels), testsupport::ModelTestName{});

// ---- One fault at a time ------------------------------------------------------------------------

TEST_F(CheckedFlow, AGarbledAnswerIsAskedAgainAndNotStored) {
    startSim();
    simulator->withLogger([](sim::Logger& l) { paramtest::fillVaried(l.paramStore().params(), true); return 0; });
    std::atomic<int> garbled{0}, limit{1};  // the simulator's thread reads them
    answersThrough([&](std::string_view line, std::vector<std::string> answer) {
        if (line.starts_with("QPar/E/4/0") && garbled < limit) {
            ++garbled;
            answer[0][2] = 'a';  // "APaj/E/4/..." as a flipped byte leaves it
            answer[0][3] = 'j';
        }
        return answer;
    });
    EXPECT_EQ(run(1, 0), ParamOutcome::Done);
    const auto asked = sessionRequests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "QPar/E/4/0"), 3) << ::testing::PrintToString(asked);  // asked, again, checked
    EXPECT_THAT(differences(store(), params, params::CompareFields::Read), ::testing::IsEmpty());

    // Garbled every time: the transfer fails after three re-asks, naming the record.
    garbled = 0;
    limit = 100;
    EXPECT_EQ(run(1, 0), ParamOutcome::Disturbed);
    EXPECT_EQ(session->failure(), u"\u00DCbertragung gest\u00F6rt: Messkanal 4 (nach 3 Versuchen)");
    EXPECT_EQ(garbled.load(), 4);
    EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
    EXPECT_EQ(sessionRequests().back(), "logoff");
    expectNamedFailure(session->outcome());
}

TEST_F(CheckedFlow, AnAnswerToAnotherRecordIsNotTaken) {
    startSim();
    simulator->withLogger([](sim::Logger& l) { paramtest::fillVaried(l.paramStore().params(), true); return 0; });
    bool once = true;
    sim::ParamStore* s = storeOfSim();
    answersThrough([&](std::string_view line, std::vector<std::string> answer) {
        // The answer to channel 2 arrives for channel 3 (a digit changed on the way).
        if (line.starts_with("QPar/E/3/0") && std::exchange(once, false)) return s->handleLine("QPar/E/2/0");
        return answer;
    });
    EXPECT_EQ(run(1, 0), ParamOutcome::Done);
    EXPECT_THAT(differences(store(), params, params::CompareFields::Read), ::testing::IsEmpty());
}

TEST_F(CheckedFlow, AnEchoThatDiffersIsNeverConfirmed) {
    startSim();
    paramtest::fillVaried(params, true);
    params.block().channels[3].decimals = 2;
    answersThrough([](std::string_view line, std::vector<std::string> answer) {
        if (line.starts_with("PPar/E/4/0")) {
            // ".../7/2/..." comes back as ".../7/0/...": decimals 0 instead of 2.
            const std::string put(line);
            std::size_t at = 0;
            for (int i = 0; i < 12; ++i) at = put.find('/', at) + 1;  // the 8th field: decimals
            answer[0] = put.substr(0, at) + "0" + put.substr(put.find('/', at));
        }
        return answer;
    });
    EXPECT_EQ(run(0, 1), ParamOutcome::Disturbed);
    const std::u16string& f = session->failure();
    EXPECT_TRUE(f.starts_with(u"\u00DCbertragung gest\u00F6rt: Messkanal 4 kam anders zur\u00FCck:")) << sys::toUtf8(f);
    EXPECT_NE(f.find(u"Teil\u00E4nderung"), std::u16string::npos);
    // No "ok" for it: the line after the put is the logoff.
    EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
    const auto req = sessionRequests();
    const auto put = std::find_if(req.begin(), req.end(), [](const std::string& r) { return r.starts_with("PPar/E/4/0"); });
    ASSERT_NE(put, req.end());
    ASSERT_NE(put + 1, req.end());
    EXPECT_EQ(*(put + 1), "logoff");
    expectNamedFailure(session->outcome());
}

// A logger that confirms a put but keeps another value is caught by the
// read-back, whether it stores on receipt or after the "ok".
TEST_F(CheckedFlow, TheReadBackNamesWhatTheLoggerHoldsOtherwise) {
    for (bool storeOnOk : {false, true}) {
        SCOPED_TRACE(storeOnOk ? "stored after ok" : "stored on receipt");
        sim::SimOptions o;
        o.logger.storeOnOk = storeOnOk;
        startSim(o);
        paramtest::fillVaried(params, true);
        params.block().channels[3].decimals = 2;
        params.stationIdText = u"0815/4711";
        simulator->withLogger([](sim::Logger& l) { l.paramStore().params().block().channels[3].decimals = 0; return 0; });
        // The put is returned as it came, but the logger drops the decimals.
        sim::ParamStore* s = storeOfSim();
        simulator->setParamHandler([s](std::string_view line) {
            auto answer = s->handleLine(line);
            if (line == "ok") s->params().block().channels[3].decimals = 0;
            return answer;
        });
        EXPECT_EQ(run(0, 1), ParamOutcome::VerifyFailed);
        EXPECT_THAT(session->differences(), ::testing::SizeIs(1));
        EXPECT_EQ(session->failure(), u"Der Logger h\u00E4lt andere Werte als gesendet:\r\nMesskanal 4, Kommastellen: 0 statt 2");
        EXPECT_EQ(window.text(1032), u"Der Logger h\u00E4lt andere Werte als gesendet:");
        EXPECT_EQ(window.check(1055), ui::Check::Indeterminate);  // the block may differ from the logger
        link.closePort();
        simulator.reset();
        state.connectPhase = 0;
    }
}

TEST_F(CheckedFlow, WithoutTheCheckAWriteEndsAtTheLastOk) {
    startSim();
    paramtest::fillVaried(params, true);
    params.stationIdText = u"0815/4711";
    verify = false;
    EXPECT_EQ(run(0, 1), ParamOutcome::Done);
    EXPECT_THAT(requests('Q'), ::testing::IsEmpty());
}

TEST_F(CheckedFlow, AGarbledOkEndsTheTransferNamingTheRecord) {
    startSim();
    paramtest::fillVaried(params, true);
    params.stationIdText = u"0815/4711";
    answersThrough([](std::string_view line, std::vector<std::string> answer) {
        if (line == "ok" && !answer.empty()) answer[0] = "oj";
        return answer;
    });
    EXPECT_EQ(run(0, 1), ParamOutcome::Disturbed);
    EXPECT_TRUE(session->failure().starts_with(u"\u00DCbertragung gest\u00F6rt: keine Best\u00E4tigung f\u00FCr Logger (oj)"))
        << sys::toUtf8(session->failure());
    expectNamedFailure(session->outcome());
}

// The station question waits for the user as long as he likes: the silence
// watch does not run meanwhile, and a session ended meanwhile sends nothing.
TEST_F(CheckedFlow, TheStationQuestionStopsTheSilenceWatch) {
    startSim();
    params.stationIdText = u"0815/9999";
    loop.onMessage([&](const ui::MessageBox& b) {
        if (b.caption == u"Logger parametrieren") advance(45000, 1000);  // the user thinks it over
        return ui::Answer::Ok;
    });
    EXPECT_EQ(run(1, 0, 2), ParamOutcome::Done);
    EXPECT_THAT(messageTexts(), ::testing::Not(::testing::Contains(u"Keine Antwort vom Logger!")));

    // The question is still open when the user ends the transfer: nothing follows it.
    link.linkState = comm::Idle;
    state.connectPhase = 0;
    simulator->withLogger([](sim::Logger& l) { l.lineDown(); return 0; });
    params.stationIdText = u"0815/9999";
    const std::size_t before = simulator->exchanges().size();
    loop.onMessage([&](const ui::MessageBox& b) {
        if (b.caption == u"Logger parametrieren") session->abort(window);
        return ui::Answer::Ok;
    });
    EXPECT_EQ(run(1, 0, 2), ParamOutcome::Aborted);
    loop.pump();
    const auto all = simulator->exchanges();
    for (std::size_t i = before; i < all.size(); ++i) EXPECT_NE(all[i].request, "GoPar");
}

TEST_F(CheckedFlow, EveryModelsSessionRefusesALoggerOfAnotherKnownModel) {
    for (Model logger : params::kAllModels) {
        for (Model mine : params::kAllModels) {
            if (logger == mine) continue;
            SCOPED_TRACE(std::string(params::modelTable(mine).name) + " against " +
                         std::string(params::modelTable(logger).name));
            sim::SimOptions o;
            o.logger.model = logger;
            o.logger.clock = &clock;
            simulator = std::make_unique<sim::Simulator>(o);
            ASSERT_TRUE(simulator->start());
            ASSERT_TRUE(link.openPort(simulator->path(), mine == Model::GW8 ? 1 : 0));
            if (!window.isOpen()) loop.open(window);
            params::SharedParams s2;
            params::ModelParams p(mine, s2);
            p.stationIdText = u"0815/4711";
            params::ParamSession other(p, state, ctx, link, host, clock);
            window.session = &other;
            state.readRequest = 1;
            state.transferScope = 3;
            const int before = finishedCount;
            other.start(window);
            ASSERT_TRUE(until([&] { return finishedCount > before; }));
            EXPECT_EQ(other.outcome(), ParamOutcome::WrongType);
            EXPECT_TRUE(simulator->waitForRequest("logoff", 5s));
            EXPECT_FALSE(gotRequest("GoP"));
            window.session = session.get();
            link.closePort();
            simulator.reset();
            state.connectPhase = 0;
        }
    }
}

// ---- What was never read is never sent --------------------------------------------------

class Hv5xFlow : public CheckedFlow {
protected:
    Hv5xFlow() : CheckedFlow(Model::HV5x) {}
};

TEST_F(Hv5xFlow, ReadThenWriteOfAllGroupsLeavesLimitsAndAlarmsAsTheyWere) {
    startSim();
    const auto limitsBefore = simulator->withLogger([](sim::Logger& l) {
        const auto& b = l.paramStore().params().block();
        return std::make_pair(b.limits[0].limit, sys::readField(b.alarms[0].phoneNumber));
    });
    ASSERT_NE(limitsBefore.first, 0.0f);
    EXPECT_EQ(run(1, 0), ParamOutcome::Done);
    sys::writeField(params.block().stationName, u"Neu");
    EXPECT_EQ(run(0, 1), ParamOutcome::Done);
    EXPECT_FALSE(gotRequest("PPar/G/"));
    EXPECT_FALSE(gotRequest("PPar/A/"));
    EXPECT_EQ(session->notes(), std::vector<std::u16string>{
                                    u"Grenzwerte und Alarmkan\u00E4le nicht gesendet: nicht vom Logger lesbar"});
    EXPECT_EQ(window.text(1032), u"Grenzwerte und Alarmkan\u00E4le nicht gesendet: nicht vom Logger lesbar");
    const auto limitsAfter = simulator->withLogger([](sim::Logger& l) {
        const auto& b = l.paramStore().params().block();
        return std::make_pair(b.limits[0].limit, sys::readField(b.alarms[0].phoneNumber));
    });
    EXPECT_EQ(limitsAfter, limitsBefore);
    EXPECT_EQ(simulator->withLogger([](sim::Logger& l) { return l.paramStore().params().stationName(); }), u"Neu");

    // On the user's word they go, and the check says it could not look at them.
    state.includeUnread = true;
    EXPECT_EQ(run(0, 1), ParamOutcome::Done);
    EXPECT_TRUE(gotRequest("PPar/G/1/0"));
    EXPECT_THAT(session->notes(), ::testing::Contains(u"Grenzwert 1 nicht gepr\u00FCft: nicht vom Logger lesbar"));
    // From the limit editor ("Zum Logger", one record) likewise, without being asked.
    state.includeUnread = false;
    state.recordIndex = 0;
    EXPECT_EQ(run(0, 6, 1), ParamOutcome::Done);
    EXPECT_THAT(session->notes(), ::testing::Contains(u"Grenzwert 1 nicht gepr\u00FCft: nicht vom Logger lesbar"));
}
