#pragma once
// The station dialogs' fixture (root folder, context, headless loop) with default
// settings, for the graph and table dialogs; raw data files are written as the
// current station's raw data file.

#include <string>

#include "StationDialogFixture.h"
#include "core/Settings.h"

namespace viewertest {

class Viewers : public stationtest::StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        core::defaultSettings(ctx.settings);
    }

    // Writes the station's raw data file (stored as "SVData\AB-1234.rdt").
    void rawFile(const std::string& bytes) {
        root.write("SVData/AB-1234.rdt", bytes);
        sys::writeField(ctx.currentStation.rawDataPath, u"SVData\\AB-1234.rdt");
    }
    std::string rawPath() const { return (root.path() / "SVData/AB-1234.rdt").string(); }
};

using stationtest::lines;

}  // namespace viewertest
