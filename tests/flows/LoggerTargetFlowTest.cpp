// Initialisation (153) and data deletion (158) against the simulated logger on
// a real pseudo-terminal, on the virtual clock.

#include "ParamSessionFlowFixture.h"

#include "params/ui/DataDeletionDialog.h"
#include "params/ui/LoggerInitDialog.h"

using namespace flows;
using params::Model;

namespace {

class TargetFlow : public QueryFlow {
protected:
    void SetUp() override {
        QueryFlow::SetUp();
        link.setForegroundWindow([this] { return loop.foregroundAnyThread(); });
        loop.onModal(152, [](ui::Dialog& d) { d.user().click(1); });
        sys::writeField(ctx.settings.dataOwnerCode, u"0815");
        clock.setZone(sys::TimeZone{0, 0, -60, sys::ZoneState::Standard});
    }
    void startSim(Model model) {
        sim::SimOptions o;
        o.logger.model = model;
        o.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(o);
        ASSERT_TRUE(simulator->start());
        ctx.runPort = sys::fromBytes(simulator->path());
    }
    std::string owner() {
        return simulator->withLogger([](sim::Logger& l) { return l.station().owner + "/" + l.station().number; });
    }
    bool gotRequest(std::string_view request) {
        for (const auto& e : simulator->exchanges())
            if (e.request == request) return true;
        return false;
    }

    params::ParamSessionState state;
    std::unique_ptr<sim::Simulator> simulator;
};

}  // namespace

TEST_F(TargetFlow, InitialisesAnRm7At1200BaudInStandardTime) {
    // The clock is set before the simulator's thread, which reads it, starts.
    clock.set(sys::SystemTime{2007, 1, 1, 1, 0, 30, 0, 0});
    clock.setZone(sys::TimeZone{0, 0, -60, sys::ZoneState::Daylight});
    startSim(Model::RM7);
    params::LoggerInitDialog dlg(ctx, &link, Model::RM7, state, clock);
    loop.open(dlg);
    EXPECT_EQ(link.lineMode(), 100u);
    EXPECT_EQ(dlg.text(1020), u"0815");
    EXPECT_FALSE(dlg.enabled(1020));  // only the maker's service owner may change it
    EXPECT_TRUE(dlg.checked(1035));   // daylight saving time is in force
    dlg.user().type(1021, u"77");
    dlg.user().click(1);
    ASSERT_TRUE(until([&] { return dlg.ended(); }));
    EXPECT_TRUE(gotRequest("PZak/R/1/0/0815/77/31.12.2006/23:30:00"));
    EXPECT_EQ(dlg.result(), 1);
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, u"Initialisieren erfolgreich:\r0815/77");
    EXPECT_EQ(loop.messages()[0].box.caption, u"Initialisieren!");
    EXPECT_EQ(owner(), "0815/77");
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.linkState, comm::Idle);
}

TEST_F(TargetFlow, InitialisesAGw8At9600BaudAndTheServiceOwnerMayChooseTheOwner) {
    startSim(Model::GW8);
    sys::writeField(ctx.settings.dataOwnerCode, u"VOREv");
    params::LoggerInitDialog dlg(ctx, &link, Model::GW8, state, clock);
    loop.open(dlg);
    EXPECT_EQ(link.lineMode(), 1u);
    EXPECT_FALSE(dlg.checked(1035));
    dlg.user().type(1020, u"BY001");
    dlg.user().type(1021, u"4712");
    dlg.user().click(1);
    ASSERT_TRUE(until([&] { return dlg.ended(); }));
    EXPECT_TRUE(gotRequest("PZak/R/1/0/BY001/4712/12.03.2024/10:15:30"));
    EXPECT_EQ(owner(), "BY001/4712");
    EXPECT_EQ(link.linkState, comm::Idle);
}

TEST_F(TargetFlow, CancellingAnInitialisationLogsOffAndLeavesTheLinkIdle) {
    clock.setZone(sys::TimeZone{});  // unknown: a warning only
    startSim(Model::RM7);
    params::LoggerInitDialog dlg(ctx, &link, Model::RM7, state, clock);
    state.connectPhase = 2;
    loop.open(dlg);
    ASSERT_EQ(messageTexts(), std::vector<std::u16string>{u"Sie sollten die Zeitzone noch richtig einstellen!"});
    EXPECT_EQ(loop.messages()[0].box.caption, u"Info");
    // Nobody answers: the dialog says so and stays open.
    dlg.user().type(1021, u"77");
    simulator->holdOutput(0);
    dlg.user().click(1);
    // A slow logger is waited for: only 30 s of silence end the wait.
    advance(29000);
    EXPECT_EQ(dlg.text(1032), u"Initialisiere 0815/77");
    EXPECT_EQ(dlg.outcome(), params::ParamOutcome::None);
    advance(2000);
    EXPECT_EQ(dlg.text(1032), u"Keine Antwort vom Logger!");
    EXPECT_EQ(dlg.outcome(), params::ParamOutcome::Silent);
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_FALSE(dlg.ended());
    // A logger plugged in is reported.
    dlg.post(comm::LINK_AUTOSTART);
    loop.pump();
    ASSERT_EQ(loop.messages().size(), 3u);
    EXPECT_EQ(loop.messages()[2].box.text, u"Button!");
    EXPECT_EQ(loop.messages()[2].box.caption, u"Initialisieren!");
    dlg.user().click(2);
    EXPECT_TRUE(dlg.ended());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(state.connectPhase, 0u);
    EXPECT_EQ(link.linkState, comm::Idle);
    EXPECT_FALSE(link.isOpen());
}

TEST_F(TargetFlow, DeletesTheDataOfEachModel) {
    struct Case {
        Model model;
        std::u16string text;
    };
    const std::u16string head = u"Daten l\u00F6schen erfolgreich:\r0815/4711";
    for (const Case& c : {Case{Model::RM7, head + u"\r\nSie m\u00FCssen noch auf Logger-Front best\u00E4tigen!"},
                          Case{Model::GW5x, head + u"\r\nSie m\u00FCssen noch auf Logger-Front best\u00E4tigen!"},
                          Case{Model::HV5x, head + u"\r\nKeine Best\u00E4tigung n\u00F6tig!"},
                          Case{Model::GW8, head}}) {
        SCOPED_TRACE(std::string(params::modelTable(c.model).name));
        startSim(c.model);
        const std::size_t before = loop.messages().size();
        const std::int64_t dataStart = simulator->withLogger([](sim::Logger& l) { return l.dataStart(); });
        params::DataDeletionDialog dlg(ctx, &link, c.model, state, clock);
        loop.open(dlg);
        EXPECT_EQ(link.lineMode(), c.model == Model::GW8 ? 1u : 0u);
        dlg.user().type(1021, u"4711");
        dlg.user().click(1);
        ASSERT_TRUE(until([&] { return loop.messages().size() > before; }));
        EXPECT_EQ(loop.messages().back().box.text, c.text);
        EXPECT_EQ(loop.messages().back().box.caption, u"Daten l\u00F6schen");
        EXPECT_TRUE(gotRequest("PZak/M/1/0/0815/4711"));
        if (c.model == Model::GW8) {
            EXPECT_FALSE(dlg.ended());  // it waits for the logoff to go out
            ASSERT_TRUE(until([&] { return gotRequest("logoff"); }));
            advance(500);
        }
        EXPECT_TRUE(dlg.ended());
        EXPECT_EQ(dlg.result(), 1);
        EXPECT_GT(simulator->withLogger([](sim::Logger& l) { return l.dataStart(); }), dataStart);
        EXPECT_FALSE(link.isOpen());
        EXPECT_EQ(link.linkState, comm::Idle);
        simulator.reset();
    }
}

TEST_F(TargetFlow, AnotherStationRefusesTheDeletionInItsOwnWords) {
    startSim(Model::RM7);
    params::DataDeletionDialog dlg(ctx, &link, Model::RM7, state, clock);
    loop.open(dlg);
    dlg.user().type(1021, u"9999");
    loop.answer(ui::Answer::Ok);  // "Sie sind mit der Station 0815/4711 verbunden! ..."
    dlg.user().click(1);
    ASSERT_TRUE(until([&] { return dlg.ended(); }));
    ASSERT_EQ(loop.messages().size(), 2u);
    EXPECT_EQ(loop.messages()[1].box.text, u"Falsche Stations-Nummer: Logger ist 0815/4711");
    EXPECT_EQ(loop.messages()[1].box.caption, u"Daten l\u00F6schen!");
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(until([&] { return gotRequest("logoff"); }));
    const auto exchanges = simulator->exchanges();
    EXPECT_EQ(std::count_if(exchanges.begin(), exchanges.end(),
                            [](const sim::Exchange& e) { return e.request.starts_with("PZak/M/"); }),
              1);  // sent once, not again after the refusal
    EXPECT_EQ(link.linkState, comm::Idle);
}
