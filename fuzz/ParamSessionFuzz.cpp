// Any answer line in any state of the parameter session, for every model and
// request. The first four bytes pick the model, the read and write requests,
// the scope, the first slot and whether the station is dialled by modem; the
// rest are lines ended by CR. The session is brought to parameter mode the way
// the link brings it (the logger answers "AT", is logged in and identifies
// itself); then each line is a parameter answer line, or, when it begins with
// SOH, a link notification or the passing of time:
//
//   SOH C  LINK_CONNECTED        SOH L<text>  LINK_LOGIN with the identity
//   SOH l  LINK_LOGIN without    SOH E / F    LINK_END 0 / 1
//   SOH U  LINK_END "Unbk"       SOH B        LINK_BAD_PASSWORD
//   SOH M  LINK_MODEM_OK         SOH T<d>     d seconds pass (timers fire)
//   SOH S  a new transfer        SOH O        logoff
//
// Nothing may read or write outside the block or the session's tables, and a
// finished session never holds a request it would still act on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/AppContext.h"
#include "core/Charset.h"
#include "link/CommLink.h"
#include "params/protocol/ParamSession.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Template.h"
#include "support/FuzzSupport.h"
#include "support/ParamBlockUse.h"

namespace {

constexpr std::uint32_t kRequests[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 400};

class Window : public ui::Dialog {
public:
    Window() : Dialog(windowTemplate()) {}
    params::ParamSession* session = nullptr;
    void onUser(int code, const ui::Payload& p) override {
        if (session) session->notify(*this, code, p);
    }
    void onTimer(int id) override {
        if (session) session->timer(*this, id);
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
            t::text(1080, u"", {0, 120, 240, 20}),
            t::text(1085, u"", {0, 140, 240, 20}),
            t::text(1087, u"", {0, 160, 240, 20}),
            t::text(1023, u"", {0, 180, 240, 20}),
            t::text(1100, u"", {0, 200, 240, 20}),
        }};
    }
};

class Host : public params::ParamSessionHost {
public:
    bool askLogin(ui::Dialog&, core::StationEntry&) override { return true; }
};

// The identity a logger of the model gives at the login.
std::u16string identity(params::Model model) {
    switch (model) {
        case params::Model::HV5x: return u"0815/4711/Musterbach/VHV5 2.10";
        case params::Model::GW5x: return u"0815/4711/Musterbach/VGW5 1.40";
        case params::Model::RM7: return u"0815/4711/Musterbach/VRM7 3.12";
        default: return u"0815/4711/Musterbach/GW-8 1.00";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const params::Model model = params::kAllModels[data[0] % params::kAllModels.size()];
    const bool viaModem = data[0] & 0x80;
    params::ParamSessionState state;
    state.readRequest = kRequests[data[1] % std::size(kRequests)];
    state.writeRequest = kRequests[data[2] % std::size(kRequests)];
    state.transferScope = 1 + data[3] % 3;
    state.recordIndex = (data[3] >> 2) % 20;
    const std::string_view lines = fuzzsupport::bytesOf(data + 4, size - 4);

    headless::Loop loop;
    loop.onMessage([](const ui::MessageBox&) { return ui::Answer::Ok; });
    core::AppContext ctx{fuzzsupport::ScratchRoot::instance().paths()};
    sys::writeField(ctx.currentStation.owner, u"0815");
    sys::writeField(ctx.currentStation.number, u"4711");
    if (viaModem) sys::writeField(ctx.currentStation.phone, u"0301234");
    comm::CommLink link(loop);
    params::SharedParams shared;
    params::ModelParams block(model, shared);
    block.stationIdText = u"0815/4711";
    Host host;
    params::ParamSession session(block, state, ctx, link, host, fuzzsupport::fuzzClock());
    Window window;
    window.session = &session;
    loop.open(window);

    auto deliver = [&](int code, std::int64_t number = 0, std::u16string text = {}) {
        window.post(code, ui::Payload{number, std::move(text)});
        loop.pump();
    };
    session.start(window);
    loop.pump();
    if (!viaModem) {
        deliver(comm::LINK_CONNECTED);  // the logger answered "AT"
        deliver(comm::LINK_LOGIN, 1, identity(model));
    }

    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\r', start);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        if (line.size() >= 2 && line[0] == '\x01') {
            const std::string rest(line.substr(2));
            switch (line[1]) {
                case 'C': deliver(comm::LINK_CONNECTED); break;
                case 'L': deliver(comm::LINK_LOGIN, 1, sys::fromBytes(rest)); break;
                case 'l': deliver(comm::LINK_LOGIN); break;
                case 'E': deliver(comm::LINK_END, 0); break;
                case 'F': deliver(comm::LINK_END, 1); break;
                case 'U': deliver(comm::LINK_END, 1, u"Unbk"); break;
                case 'B': deliver(comm::LINK_BAD_PASSWORD); break;
                case 'M': deliver(comm::LINK_MODEM_OK); break;
                case 'T': loop.advance(1000 * static_cast<std::int64_t>(rest.empty() ? 1 : rest[0] & 0x3F)); break;
                case 'S':
                    state.readRequest = kRequests[rest.empty() ? 0 : static_cast<std::uint8_t>(rest[0]) % std::size(kRequests)];
                    session.start(window);
                    loop.pump();
                    break;
                case 'O': session.logoff(window); break;
                default: break;
            }
            continue;
        }
        // As the link hands a parameter line over: converted from the logger's set.
        deliver(comm::LINK_PARAM_LINE, 0, core::loggerBytesToLocal(std::string(line)));
    }
    if (!session.busy() && session.outcome() != params::ParamOutcome::None && state.transferring()) std::abort();
    fuzzsupport::useParamBlock(block, fuzzsupport::fuzzClock());
    window.session = nullptr;
    return 0;
}
