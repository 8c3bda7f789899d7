#pragma once
// A ui::Poster for tests of code that posts from another thread: it records
// everything posted, in order, and lets the test wait (with a real-time limit
// that only guards against a hang) until something matching arrives.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Post.h"

namespace testsupport {

using namespace std::chrono_literals;

struct PostedItem {
    enum Kind { Notify, Box, SetText, AddItem } kind = Notify;
    ui::WindowId to = ui::kNoWindow;
    int code = 0;  // notification code or control id
    std::int64_t number = 0;
    std::u16string text;
    std::u16string caption;
    ui::Icon icon = ui::Icon::None;
};

class RecordingPoster : public ui::Poster {
public:
    void post(ui::WindowId to, int code, ui::Payload payload) override;
    void postMessageBox(ui::WindowId owner, std::u16string text, std::u16string caption, ui::Icon icon) override;
    void postSetText(ui::WindowId to, int controlId, std::u16string text) override;
    void postAddItem(ui::WindowId to, int controlId, std::u16string text) override;

    std::vector<PostedItem> items() const;
    std::size_t size() const;
    void clear();

    // Waits until an item matching `match` was posted; returns whether one was.
    bool waitFor(const std::function<bool(const PostedItem&)>& match, std::chrono::milliseconds limit = 5s) const;
    // Waits for a notification with this code.
    bool waitForNotify(int code, std::chrono::milliseconds limit = 5s) const;
    // Waits until at least `count` items were posted.
    bool waitForCount(std::size_t count, std::chrono::milliseconds limit = 5s) const;

private:
    void add(PostedItem item);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<PostedItem> items_;
};

// Waits until `done` holds, looking again every millisecond; false after `limit`.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);

}  // namespace testsupport
