#pragma once
// Whole query dialogs on a headless loop with the virtual clock, talking over a
// real pseudo-terminal to the simulator or to a scripted peer.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "link/CommLink.h"
#include "platform/headless/Loop.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"
#include "support/PtyPeer.h"
#include "support/TempRoot.h"

namespace flows {

using namespace std::chrono_literals;

// Every text the line display 1032 of a dialog showed, in order (status texts of
// the session and lines of the link).
class DisplayLog : public ui::DialogView {
public:
    explicit DisplayLog(ui::Dialog& d) : d_(d) { d.setView(this); }
    ~DisplayLog() override { d_.setView(nullptr); }
    void changed(int id, ui::Change what, int) override {
        if (id == 1032 && what == ui::Change::Text) texts.push_back(sys::toUtf8(d_.text(1032)));
    }
    bool saw(const std::string& text) const {
        for (const auto& t : texts)
            if (t == text) return true;
        return false;
    }
    std::vector<std::string> texts;

private:
    ui::Dialog& d_;
};

inline core::StationEntry station(std::u16string_view owner, std::u16string_view number,
                                          std::u16string_view name = u"Musterbach") {
    core::StationEntry e{};
    sys::writeField(e.owner, owner);
    sys::writeField(e.number, number);
    sys::writeField(e.name, name);
    sys::writeField(e.loggerType, u"RM-7");
    datahandling::defaultStationPaths(e);
    return e;
}

class QueryFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(ctx.paths));
        core::defaultSettings(ctx.settings);
        sys::writeField(ctx.settings.users[0].visum, u"HM");
        link.setMainWindow(99);
    }
    void TearDown() override { link.closePort(); }

    void addStation(const core::StationEntry& e) { ASSERT_TRUE(datahandling::storeStation(ctx.paths, e)); }
    std::vector<core::StationEntry> directory() {
        return datahandling::readStationDirectory(ctx.paths).value_or(std::vector<core::StationEntry>{});
    }

    // Delivers what the link posts (waiting in real time) until `done` holds.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        loop.pump();
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            loop.waitForPost(50ms);
        }
        return true;
    }
    // Moves the virtual clock on in steps, delivering posts in between.
    void advance(std::int64_t ms, std::int64_t step = 100) {
        for (std::int64_t t = 0; t < ms; t += step) {
            loop.advance(std::min(step, ms - t));
            loop.pump();
        }
    }

    std::vector<std::u16string> messageTexts() const {
        std::vector<std::u16string> out;
        for (const auto& m : loop.messages()) out.push_back(m.box.text);
        return out;
    }
    static std::vector<std::u16string> lines(const ui::Dialog& d, int id) {
        std::vector<std::u16string> out;
        for (int i = 0; i < d.itemCount(id); ++i) out.push_back(d.itemText(id, i));
        return out;
    }

    testsupport::TempRoot root;
    core::AppContext ctx{root.paths()};
    headless::Loop loop;
    sys::FixedClock clock{sys::SystemTime{2024, 3, 2, 12, 10, 15, 30, 0}, sys::TimeZone{}};
    comm::CommLink link{loop};
};

}  // namespace flows
