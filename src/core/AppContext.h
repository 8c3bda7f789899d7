#pragma once
// The long-lived state of one run: paths, the settings record, the current
// station, the station edit buffer and the serial link. One instance per run
// (or per test), handed to the dialogs that work on it; there are no hidden
// globals.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/AppPaths.h"
#include "core/SettingsRecord.h"
#include "core/StationEntry.h"
#include "platform/sys/LocalText.h"

namespace comm {
class CommLink;
}

namespace core {

struct AppContext {
    AppPaths paths;
    SettingsRecord settings{};
    core::StationEntry currentStation{};
    core::StationEntry editBuffer{};
    // The one serial link, owned by the application (app::Application); null
    // where nothing talks to a logger (most tests).
    comm::CommLink* link = nullptr;
    // A serial port for this run only, used instead of settings.portName and never
    // saved (stavrix --demo points it at its simulator, --port of the command line).
    sys::LocalText runPort{};
    // A port of this run per parameter model (indexed by loggerModel), used by
    // that model's parameter dialogs before runPort (stavrix --demo: a simulated
    // logger of each model).
    std::array<sys::LocalText, 4> runPortOfModel{};
    // The modems "Alle Modemstationen abfragen" calls through in this run
    // (stavrix --demo: its simulated telephone exchange); empty: the serial port.
    std::vector<sys::LocalText> collectPorts{};
    // The graph's channel in focus (from 0): set by a channel line picked in a
    // query dialog, kept when the graph closes, and where "Graphik..." opens it.
    int graphChannel = 0;
};

// settings.loggerModel doubles as the receive thread's line-mode memory, which
// that thread rewrites on a real port: read it through atomic_ref while a port
// may be open.
inline std::uint32_t currentLoggerModel(AppContext& ctx) {
    return std::atomic_ref<std::uint32_t>(ctx.settings.loggerModel).load();
}

// The serial port conversations open: the run's port if set, else the settings'.
inline sys::LocalText activePortName(const AppContext& ctx) {
    return ctx.runPort.empty() ? sys::readField(ctx.settings.portName) : ctx.runPort;
}

// The port a parameter dialog of `loggerModel` opens.
inline sys::LocalText parameterPortName(const AppContext& ctx, std::uint32_t loggerModel) {
    if (loggerModel < ctx.runPortOfModel.size() && !ctx.runPortOfModel[loggerModel].empty())
        return ctx.runPortOfModel[loggerModel];
    return activePortName(ctx);
}

}  // namespace core
