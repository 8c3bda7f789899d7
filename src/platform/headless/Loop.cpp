// The headless event loop: virtual or real clock, scripted answers, records of
// everything shown.

#include "platform/headless/Loop.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "platform/sys/LocalText.h"

namespace headless {
namespace {

std::string utf8(std::u16string_view t) { return sys::toUtf8(t); }

}  // namespace

Loop::Loop(Clock clock) : clock_(clock), start_(std::chrono::steady_clock::now()) {}

Loop::~Loop() = default;

// ---- Time ----------------------------------------------------------------------

std::int64_t Loop::now() const {
    if (clock_ == Clock::Virtual) return virtualNow_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

std::optional<Loop::TimerKey> Loop::nextDue(std::int64_t limit) const {
    const TimerKey* best = nullptr;
    const Timer* bestTimer = nullptr;
    for (const auto& [key, t] : timers_) {
        if (t.due > limit) continue;
        if (!best || t.due < bestTimer->due || (t.due == bestTimer->due && t.order < bestTimer->order)) {
            best = &key;
            bestTimer = &t;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

void Loop::fire(const TimerKey& key) {
    Timer& t = timers_.at(key);
    t.due += t.period;  // repeats until killed
    t.order = ++timerOrder_;
    if (ui::Dialog* d = find(key.first)) d->onTimer(key.second);
}

void Loop::advance(std::int64_t ms) {
    if (clock_ != Clock::Virtual) throw std::logic_error("advance() needs the virtual clock");
    const std::int64_t target = virtualNow_ + std::max<std::int64_t>(ms, 0);
    for (;;) {
        dispatchPosted();
        auto key = nextDue(target);
        if (!key) break;
        virtualNow_ = std::max(virtualNow_, timers_.at(*key).due);
        fire(*key);
    }
    // A handler may have advanced further itself (a nested modal dialog).
    virtualNow_ = std::max(virtualNow_, target);
    dispatchPosted();
}

int Loop::pump() {
    int n = dispatchPosted();
    if (clock_ == Clock::Real) {
        while (auto key = nextDue(now())) {
            fire(*key);
            ++n;
            n += dispatchPosted();
        }
    }
    return n;
}

bool Loop::waitForPost(std::chrono::milliseconds limit) {
    if (!waitForPosted(std::chrono::steady_clock::now() + limit)) return false;
    pump();
    return true;
}

bool Loop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pump();
        if (done()) return true;
        auto wake = deadline;
        if (clock_ == Clock::Real) {
            if (auto key = nextDue(INT64_MAX)) {
                auto due = start_ + std::chrono::milliseconds(timers_.at(*key).due);
                wake = std::min(wake, due);
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return done();
        waitForPosted(wake);
    }
}

int Loop::run() {
    runUntil([this] { return quitting(); }, std::chrono::hours(24 * 365));
    return exitCode();
}

bool Loop::timerActive(ui::WindowId w, int id) const { return timers_.count({w, id}) != 0; }

std::int64_t Loop::timerDue(ui::WindowId w, int id) const {
    auto it = timers_.find({w, id});
    return it == timers_.end() ? -1 : it->second.due;
}

void Loop::setTimer(ui::WindowId w, int id, int ms) {
    if (!find(w)) return;
    std::int64_t period = std::max(ms, 1);
    timers_[{w, id}] = Timer{period, now() + period, ++timerOrder_};
}

void Loop::killTimer(ui::WindowId w, int id) { timers_.erase({w, id}); }

void Loop::killTimers(ui::WindowId w) {
    std::erase_if(timers_, [w](const auto& entry) { return entry.first.first == w; });
}

// ---- Scripts -------------------------------------------------------------------

void Loop::answer(ui::Answer a) { answers_.push_back(a); }
void Loop::answerFile(std::optional<std::u16string> path) { fileAnswers_.push_back(std::move(path)); }
void Loop::answerColour(std::optional<ui::Colour> colour) { colourAnswers_.push_back(colour); }
void Loop::onModal(int resourceId, ModalHandler handler) { modalHandlers_[resourceId] = std::move(handler); }
void Loop::onMessage(std::function<ui::Answer(const ui::MessageBox&)> handler) {
    messageHandler_ = std::move(handler);
}

ui::Answer Loop::messageBox(ui::WindowId owner, const ui::MessageBox& box) {
    const auto allowed = ui::answersOf(box.buttons);
    ui::Answer a;
    if (allowed.size() > 1 && !answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
        if (std::find(allowed.begin(), allowed.end(), a) == allowed.end())
            throw std::logic_error("scripted answer does not fit the buttons of \"" + utf8(box.text) + "\"");
    } else if (messageHandler_) {
        a = messageHandler_(box);
    } else if (allowed.size() == 1) {
        a = ui::Answer::Ok;
    } else {
        throw std::logic_error("no scripted answer for the question \"" + utf8(box.text) + "\"");
    }
    const ui::Dialog* d = find(owner);
    messages_.push_back({owner, d ? d->resourceId() : 0, box, a});
    return a;
}

std::optional<std::u16string> Loop::fileDialog(ui::WindowId, const ui::FileRequest& request) {
    if (fileAnswers_.empty())
        throw std::logic_error("no scripted answer for the file dialog \"" + utf8(request.title) + "\"");
    auto a = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    if (a && a->size() > request.maxLength) a.reset();  // the real dialog would not take it
    files_.push_back({request, a});
    return a;
}

std::optional<ui::Colour> Loop::chooseColour(ui::WindowId, ui::Colour initial, ui::CustomColours&) {
    if (colourAnswers_.empty()) throw std::logic_error("no scripted answer for the colour chooser");
    auto a = colourAnswers_.front();
    colourAnswers_.pop_front();
    colours_.push_back({initial, a});
    return a;
}

// ---- Windows ---------------------------------------------------------------------

void Loop::createWindow(ui::Dialog& d) { opened_.push_back(d.resourceId()); }

void Loop::runModalLoop(ui::Dialog& d) {
    auto it = modalHandlers_.find(d.resourceId());
    if (it == modalHandlers_.end())
        throw std::logic_error("no handler for modal dialog " + std::to_string(d.resourceId()));
    ModalHandler handler = it->second;  // a copy: the handler may register others
    handler(d);
    if (!d.ended())
        throw std::logic_error("modal dialog " + std::to_string(d.resourceId()) + " is still open after its handler");
}

// ---- Read-back ---------------------------------------------------------------------

Picture paint(ui::Dialog& d) {
    Picture p;
    d.onPaint(p);
    return p;
}

std::string describe(const ui::Dialog& d) {
    static const char* const kinds[] = {"edit",  "static", "button", "check", "3state",
                                        "radio", "combo",  "list",   "scroll", "group"};
    std::string out = "dialog " + std::to_string(d.resourceId()) + " \"" + utf8(d.caption()) + "\"\n";
    for (const auto& c : d.controls()) {
        out += "  " + std::to_string(c.id()) + " " + kinds[static_cast<int>(c.kind())];
        if (!c.visible) out += " hidden";
        if (!c.enabled) out += " disabled";
        if (c.id() == d.focus() && c.id() != ui::kNoId) out += " focus";
        switch (c.kind()) {
            case ui::Kind::Check:
            case ui::Kind::ThreeState:
            case ui::Kind::Radio: out += " [" + std::to_string(static_cast<int>(c.check)) + "]"; break;
            case ui::Kind::ScrollBar:
                out += " " + std::to_string(c.scroll.min) + ".." + std::to_string(c.scroll.max) + " page " +
                       std::to_string(c.scroll.page) + " pos " + std::to_string(c.scroll.pos);
                break;
            default: break;
        }
        if (!c.text.empty()) out += " \"" + utf8(c.text) + "\"";
        for (std::size_t i = 0; i < c.items.size(); ++i)
            out += std::string("\n    ") + (static_cast<int>(i) == c.selection ? "* " : "  ") +
                   utf8(c.items[i].text);
        out += "\n";
    }
    return out;
}

}  // namespace headless
