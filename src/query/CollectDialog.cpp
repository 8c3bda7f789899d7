#include "query/CollectDialog.h"

#include <algorithm>

#include "core/Settings.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Preview.h"

namespace query {
namespace {

constexpr int kStatus = 1032;
constexpr int kList = 1016;
constexpr int kCount = 1033;
constexpr int kButton = 2;

// Messages from the collection's thread.
constexpr int kStationChanged = 31001;  // number: index, text: the line
constexpr int kFinished = 31002;

// The bar between the count and the button.
constexpr int kBarLeft = 4, kBarRight = 396, kBarTop = 226, kBarHeight = 8;

sys::LocalText number(std::uint64_t n) { return sys::fromBytes(std::to_string(n)); }

sys::LocalText lineOf(const sys::LocalText& station, const sys::LocalText& state, const StationReport* done) {
    sys::LocalText line = station + u": " + state;
    if (done && done->result == CollectResult::NewData)
        line += u", " + number(done->bytes) + u" Bytes, " + number(done->records) + u" Werte";
    return line;
}

// The bar: its frame, then the part done as a thick line.
void paintProgress(ui::Painter& p, std::size_t done, std::size_t total) {
    p.setPen(ui::rgb(0, 0, 0), 1);
    const ui::Point frame[5] = {{kBarLeft, kBarTop},
                                {kBarRight, kBarTop},
                                {kBarRight, kBarTop + kBarHeight},
                                {kBarLeft, kBarTop + kBarHeight},
                                {kBarLeft, kBarTop}};
    p.polyline(frame);
    if (total == 0 || done == 0) return;
    const int right = kBarLeft + static_cast<int>((kBarRight - kBarLeft) * std::min(done, total) / total);
    p.setPen(ui::rgb(0, 96, 192), kBarHeight - 2);
    p.line({kBarLeft + 1, kBarTop + kBarHeight / 2}, {right - 1, kBarTop + kBarHeight / 2});
}

}  // namespace

// Hands what the collection reports to the window, as posted messages.
class CollectDialog::Relay : public CollectObserver {
public:
    Relay(ui::EventLoop& loop, ui::WindowId window, const CollectPlan& plan)
        : loop_(loop), window_(window), plan_(plan) {}
    void stationChanged(std::size_t index, const sys::LocalText& state, const StationReport* done) override {
        const auto& e = plan_.stations[index];
        const sys::LocalText station = sys::readField(e.owner) + u"/" + sys::readField(e.number);
        loop_.post(window_, kStationChanged,
                   {static_cast<std::int64_t>(index) * 2 + (done ? 1 : 0), lineOf(station, state, done)});
    }
    void portHeld(const sys::LocalText& port, bool held) override {
        loop_.postSetText(window_, kStatus,
                          held ? u"Schnittstelle " + port + u" ist belegt, warte." : u"Sammelabfrage l\u00E4uft");
    }

private:
    ui::EventLoop& loop_;
    ui::WindowId window_;
    const CollectPlan& plan_;
};

CollectDialog::CollectDialog(core::AppContext& ctx, CollectOptions options)
    : Dialog(kCollectDialogId), ctx_(ctx), options_(std::move(options)) {}

CollectDialog::~CollectDialog() { stop(); }

void CollectDialog::onInit() {
    std::string error;
    plan_ = planCollection(ctx_.paths, options_, &error);
    if (!plan_) {
        setText(kStatus, sys::fromUtf8(error));
        finished_ = true;
        setText(kButton, u"Schlie\u00DFen");
        return;
    }
    if (ctx_.settings.queryKind == 0 || ctx_.settings.queryKind == 8) {
        setText(kStatus, u"Die Abfrageart der Einstellungen holt ohne R\u00FCckfrage keine Daten.");
        finished_ = true;
        setText(kButton, u"Schlie\u00DFen");
        return;
    }
    for (const auto& e : plan_->stations)
        addItem(kList, sys::readField(e.owner) + u"/" + sys::readField(e.number) + u": wartet");
    if (!plan_->cableOnly.empty()) {
        sys::LocalText names;
        for (const auto& s : plan_->cableOnly) names += (names.empty() ? u"" : u", ") + s;
        addItem(kList, u"\u00FCbersprungen (nur Kabel): " + names);
    }
    showCount();
    if (plan_->stations.empty()) {
        setText(kStatus, u"Keine Modemstationen im Stationsverzeichnis.");
        finished_ = true;
        setText(kButton, u"Schlie\u00DFen");
        return;
    }
    setText(kStatus, u"Sammelabfrage l\u00E4uft");
    relay_ = std::make_unique<Relay>(loop(), window(), *plan_);
    collection_ = std::make_unique<Collection>(ctx_, options_, *plan_, relay_.get());
    ui::EventLoop& l = loop();
    const ui::WindowId w = window();
    thread_ = std::thread([this, &l, w] {
        reports_ = collection_->run();
        l.post(w, kFinished, {});
    });
}

void CollectDialog::onCommand(int id, ui::Notify) {
    if (id != kButton) return;
    if (running()) {
        // The calls under way end; the window closes once the collection says so.
        setText(kStatus, u"Wird abgebrochen ...");
        enable(kButton, false);
        collection_->cancel();
        return;
    }
    stop();
    end(0);
}

void CollectDialog::onUser(int code, const ui::Payload& payload) {
    if (code == kStationChanged) {
        const auto index = static_cast<int>(payload.number / 2);
        setItemText(kList, index, payload.text);
        if (payload.number % 2 == 1) ++done_;
        showCount();
    } else if (code == kFinished) {
        if (thread_.joinable()) thread_.join();
        finished_ = true;
        const auto ok = std::count_if(reports_.begin(), reports_.end(),
                                      [](const StationReport& r) { return r.result != CollectResult::Failed; });
        setText(kStatus, number(static_cast<std::uint64_t>(ok)) + u" von " + number(reports_.size()) +
                             u" Stationen erfolgreich abgefragt.");
        setText(kButton, u"Schlie\u00DFen");
        enable(kButton, true);
    }
}

void CollectDialog::showCount() {
    const std::size_t total = plan_ ? plan_->stations.size() : 0;
    setText(kCount, number(done_) + u" von " + number(total) + u" Stationen fertig");
    invalidate();
}

void CollectDialog::onPaint(ui::Painter& p) { paintProgress(p, done_, plan_ ? plan_->stations.size() : 0); }

void CollectDialog::stop() {
    if (!thread_.joinable()) return;
    collection_->cancel();
    thread_.join();
}

// ---- Preview for `stavrix --render 240`: a collection under way.
namespace {

class CollectPreview : public ui::Dialog {
public:
    CollectPreview() : Dialog(kCollectDialogId) {}
    void onInit() override {
        setText(kStatus, u"Sammelabfrage l\u00E4uft");
        for (auto line : {u"0815/4711: neue Daten, 3790 Bytes, 192 Werte", u"0815/4712: keine neuen Daten",
                          u"0815/4713: wartet (besetzt), neuer Versuch in 60 s",
                          u"0815/4714: Versuch 1: w\u00E4hlt 0304 an /dev/ttyUSB0", u"0815/4716: wartet"})
            addItem(kList, line);
        setText(kCount, u"2 von 5 Stationen fertig");
    }
    void onPaint(ui::Painter& p) override { paintProgress(p, 2, 5); }
};

const ui::Preview kPreview{kCollectDialogId, [] { return std::make_unique<CollectPreview>(); }};

}  // namespace

void collectAllStations(core::AppContext& ctx, ui::Dialog& owner) {
    CollectOptions options;
    options.ports = ctx.collectPorts;
    CollectDialog dlg(ctx, options);
    owner.runModal(dlg);
}

}  // namespace query
