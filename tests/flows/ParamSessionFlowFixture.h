#pragma once
// The parameter session in a window of its own on a headless loop (virtual
// clock), talking over a real pseudo-terminal to the simulator or to a
// scripted peer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QueryFlowFixture.h"
#include "params/protocol/ParamSession.h"
#include "params/ui/DialogSessionHost.h"
#include "sim/ParamStore.h"
#include "sim/SimData.h"
#include "sim/Simulator.h"
#include "support/ModelNames.h"
#include "support/VariedBlock.h"

namespace flows {

// A window with the controls the session writes to, handing it every
// notification and timer.
class SessionWindow : public ui::Dialog {
public:
    SessionWindow() : Dialog(windowTemplate()) {}
    params::ParamSession* session = nullptr;
    std::vector<int> commands;  // commands the session gave the window

    void onUser(int code, const ui::Payload& p) override {
        if (session) session->notify(*this, code, p);
    }
    void onTimer(int id) override {
        if (session) session->timer(*this, id);
    }
    void onCommand(int id, ui::Notify n) override {
        if (n == ui::Notify::Clicked) commands.push_back(id);
    }

    static ui::DialogTemplate windowTemplate() {
        namespace t = ui::tpl;
        return ui::DialogTemplate{9001, u"Sitzung", {0, 0, 240, 320}, {
            t::edit(1032, {0, 0, 240, 20}, ui::ReadOnly),
            t::text(1017, u"", {0, 20, 240, 20}),
            t::text(1081, u"", {0, 40, 240, 20}),
            t::text(1083, u"", {0, 60, 240, 20}),
            t::threeState(1055, u"Aktuell", {0, 80, 100, 20}),
            t::check(1035, u"Sommerzeit", {0, 100, 100, 20}),
        }};
    }
};

class ParamFlow : public QueryFlow {
protected:
    explicit ParamFlow(params::Model model) : model_(model), params(model, shared) {}

    void SetUp() override {
        QueryFlow::SetUp();
        link.setForegroundWindow([this] { return loop.foregroundAnyThread(); });
        loop.onModal(152, [this](ui::Dialog& d) {
            ++loginsAsked;
            d.user().click(cancelLogin ? 2 : 1);
        });
        ctx.currentStation = station(u"0815", u"4711");
        params.stationIdText = u"0815/4711";
        session = std::make_unique<params::ParamSession>(params, state, ctx, link, host, clock);
        window.session = session.get();
        host.onFinished = [this](params::ParamOutcome) { ++finishedCount; };
    }
    void TearDown() override {
        window.session = nullptr;
        QueryFlow::TearDown();
    }

    std::uint32_t lineMode() const { return model_ == params::Model::GW8 ? 1 : 0; }

    void startSim() { startSim(sim::SimOptions{}); }
    void startSim(sim::SimOptions options) {
        options.logger.model = model_;
        options.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
        ASSERT_TRUE(link.openPort(simulator->path(), lineMode()));
        if (!window.isOpen()) loop.open(window);
    }

    // Starts a transfer and runs it to its end (real-time limit as a guard only).
    params::ParamOutcome transfer(std::uint32_t read, std::uint32_t write, std::uint32_t scope,
                                  std::uint32_t index = 0) {
        state.readRequest = read;
        state.writeRequest = write;
        state.transferScope = scope;
        state.recordIndex = index;
        state.verify = verify;
        const int before = finishedCount;
        session->start(window);
        EXPECT_TRUE(until([&] { return finishedCount > before; }, 20s)) << headless::describe(window);
        return session->outcome();
    }

    // The store of the simulated logger, copied.
    std::vector<std::byte> storeBytes() {
        return simulator->withLogger([](sim::Logger& l) {
            auto b = l.paramStore().params().bytes();
            return std::vector<std::byte>(b.begin(), b.end());
        });
    }
    void copyInto(params::ModelParams& target, const std::vector<std::byte>& bytes) {
        std::memcpy(target.bytes().data(), bytes.data(), std::min(bytes.size(), target.bytes().size()));
    }
    sim::ParamStore* storeOfSim() {
        return simulator->withLogger([](sim::Logger& l) { return &l.paramStore(); });
    }
    // The logger got a request beginning so.
    bool gotRequest(std::string_view prefix) {
        for (const auto& e : simulator->exchanges())
            if (e.request.starts_with(prefix)) return true;
        return false;
    }
    // The requests the logger got, without the login and the mode command.
    std::vector<std::string> requests(char first) {
        std::vector<std::string> out;
        for (const auto& e : simulator->exchanges())
            if (!e.request.empty() && e.request[0] == first) out.push_back(e.request);
        return out;
    }

    params::Model model_;
    params::SharedParams shared;
    params::ModelParams params;
    params::ParamSessionState state;
    params::DialogSessionHost host;
    std::unique_ptr<params::ParamSession> session;
    std::unique_ptr<sim::Simulator> simulator;
    SessionWindow window;
    int loginsAsked = 0;
    bool cancelLogin = false;
    bool verify = true;  // false: the transfer alone, without the check at its end
    int finishedCount = 0;
};

}  // namespace flows
