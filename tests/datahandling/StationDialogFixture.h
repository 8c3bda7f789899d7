#pragma once
// A root folder with a station directory, the run's context and a headless loop,
// for the station dialogs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppContext.h"
#include "datahandling/StationDirectory.h"
#include "platform/headless/Loop.h"
#include "support/TempRoot.h"

namespace stationtest {

inline core::StationEntry station(std::u16string_view owner, std::u16string_view number,
                                          std::u16string_view name) {
    core::StationEntry e{};
    sys::writeField(e.owner, owner);
    sys::writeField(e.number, number);
    sys::writeField(e.name, name);
    sys::writeField(e.loggerType, u"GW-8");
    e.channels[0].measurand = 1;
    return e;
}

inline std::vector<std::u16string> lines(const ui::Dialog& d, int id) {
    std::vector<std::u16string> out;
    for (int i = 0; i < d.itemCount(id); ++i) out.push_back(d.itemText(id, i));
    return out;
}

class StationDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(core::createFolders(ctx.paths)); }

    void writeDirectory(const std::vector<core::StationEntry>& entries) {
        ASSERT_TRUE(datahandling::writeStationDirectory(ctx.paths, entries));
    }
    std::vector<core::StationEntry> onDisk() {
        auto entries = datahandling::readStationDirectory(ctx.paths);
        EXPECT_TRUE(entries.has_value()) << "no station directory";
        return entries.value_or(std::vector<core::StationEntry>{});
    }
    std::vector<std::u16string> namesOnDisk() {
        std::vector<std::u16string> out;
        for (const auto& e : onDisk()) out.push_back(sys::readField(e.name));
        return out;
    }
    // Texts of the message boxes shown so far.
    std::vector<std::u16string> messageTexts() const {
        std::vector<std::u16string> out;
        for (const auto& m : loop.messages()) out.push_back(m.box.text);
        return out;
    }

    testsupport::TempRoot root;
    core::AppContext ctx{root.paths()};
    headless::Loop loop;
};

}  // namespace stationtest
