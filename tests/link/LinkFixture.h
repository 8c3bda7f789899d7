#pragma once
// A CommLink on a real pseudo-terminal with a scripted peer on the other side,
// a TestPort for the modem lines, a recording poster and a hand-moved clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/CommLink.h"
#include "platform/serial/TestPort.h"
#include "platform/sys/LocalText.h"
#include "support/ManualDelay.h"
#include "support/PtyPeer.h"
#include "support/RecordingPoster.h"
#include "support/TempRoot.h"

namespace linktest {

using namespace std::chrono_literals;
using namespace testsupport;

inline constexpr ui::WindowId kOwner = 7;
inline constexpr ui::WindowId kMainWindow = 1;

// What was posted, one readable entry an item: "box:Kein Empfang!", "END:1",
// "LOGIN:1:0815/4711", "show:<line display>", "list:<answer line>".
inline std::string describe(const PostedItem& i) {
    auto utf8 = [](const std::u16string& t) { return sys::toUtf8(t); };
    switch (i.kind) {
        case PostedItem::Box: return "box:" + utf8(i.text) + (i.caption.empty() ? "" : "|" + utf8(i.caption));
        case PostedItem::SetText: return (i.code == comm::kLineDisplay ? "show:" : "text:") + utf8(i.text);
        case PostedItem::AddItem: return (i.code == comm::kAnswerList ? "list:" : "item:") + utf8(i.text);
        case PostedItem::Notify: break;
    }
    std::string name;
    switch (i.code) {
        case comm::LINK_CONNECTED: name = "CONNECTED"; break;
        case comm::LINK_LOGIN: name = "LOGIN"; break;
        case comm::LINK_END: name = "END"; break;
        case comm::LINK_LINE: name = "LINE"; break;
        case comm::LINK_MODEM_OK: name = "MODEM_OK"; break;
        case comm::LINK_DONE: name = "DONE"; break;
        case comm::LINK_PARAM_LINE: name = "PARAM_LINE"; break;
        case comm::LINK_BAD_PASSWORD: name = "BAD_PASSWORD"; break;
        case comm::LINK_AUTOSTART: name = "AUTOSTART"; break;
        default: name = std::to_string(i.code);
    }
    return name + ":" + std::to_string(i.number) + (i.text.empty() ? "" : ":" + utf8(i.text));
}

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture() {
        auto port = std::make_unique<serial::TestPort>();
        testPort = port.get();
        link = std::make_unique<comm::CommLink>(poster, std::move(port));
        link->setMainWindow(kMainWindow);
        link->setDelay(delay);
        link->setLineModeMemory({[this] { return loggerModel.load(); }, [this](std::uint32_t v) { loggerModel = v; }});
        link->ownerWindow = kOwner;
    }
    ~LinkFixture() override { link->closePort(); }

    void open(std::uint32_t mode = 0) { ASSERT_TRUE(link->openPort(peer.path(), mode)); }

    // Sends bytes from the peer and waits until the link has handled all of them.
    void feed(std::string_view bytes) {
        const auto before = link->bytesReceived();
        peer.send(bytes);
        ASSERT_TRUE(waitUntil([&] { return link->bytesReceived() >= before + bytes.size(); }));
    }

    // Changes a modem line and waits until the receive thread has handled it.
    void setCts(bool on) {
        const auto before = link->eventsHandled();
        testPort->setCts(on);
        ASSERT_TRUE(waitUntil([&] { return link->eventsHandled() > before; }));
    }

    std::vector<std::string> posted() const {
        std::vector<std::string> out;
        for (auto& i : poster.items()) out.push_back(describe(i));
        return out;
    }

    std::string file(const char* name) const { return root.read(name); }
    std::string path(const char* name) const { return (root.path() / name).string(); }

    RecordingPoster poster;
    PtyPeer peer;
    TempRoot root;
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    std::atomic<std::uint32_t> loggerModel{0};
    serial::TestPort* testPort = nullptr;
    std::unique_ptr<comm::CommLink> link;
};

}  // namespace linktest
