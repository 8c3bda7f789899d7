#include "support/RecordingPoster.h"

#include <algorithm>
#include <thread>

namespace testsupport {

void RecordingPoster::add(PostedItem item) {
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    changed_.notify_all();
}

void RecordingPoster::post(ui::WindowId to, int code, ui::Payload payload) {
    add({PostedItem::Notify, to, code, payload.number, std::move(payload.text), {}, ui::Icon::None});
}

void RecordingPoster::postMessageBox(ui::WindowId owner, std::u16string text, std::u16string caption,
                                     ui::Icon icon) {
    add({PostedItem::Box, owner, 0, 0, std::move(text), std::move(caption), icon});
}

void RecordingPoster::postSetText(ui::WindowId to, int controlId, std::u16string text) {
    add({PostedItem::SetText, to, controlId, 0, std::move(text), {}, ui::Icon::None});
}

void RecordingPoster::postAddItem(ui::WindowId to, int controlId, std::u16string text) {
    add({PostedItem::AddItem, to, controlId, 0, std::move(text), {}, ui::Icon::None});
}

std::vector<PostedItem> RecordingPoster::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::size_t RecordingPoster::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void RecordingPoster::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

bool RecordingPoster::waitFor(const std::function<bool(const PostedItem&)>& match,
                              std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return std::any_of(items_.begin(), items_.end(), match); });
}

bool RecordingPoster::waitForNotify(int code, std::chrono::milliseconds limit) const {
    return waitFor([code](const PostedItem& i) { return i.kind == PostedItem::Notify && i.code == code; }, limit);
}

bool RecordingPoster::waitForCount(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return items_.size() >= count; });
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace testsupport
