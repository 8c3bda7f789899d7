#pragma once
// The long-lived state of one run: paths, the settings record, the current
// station and the station edit buffer. One instance per run (or per test),
// handed to the dialogs that work on it; there are no hidden globals.

#include "app/AppPaths.h"
#include "app/SettingsRecord.h"
#include "datahandling/StationEntry.h"

namespace app {

struct AppContext {
    AppPaths paths;
    SettingsRecord settings{};
    datahandling::StationEntry currentStation{};
    datahandling::StationEntry editBuffer{};
};

}  // namespace app
