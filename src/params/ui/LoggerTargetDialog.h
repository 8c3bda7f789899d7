#pragma once
// What the initialisation dialog (153) and the data deletion dialog (158) have
// in common: a logger on the cable, the fields "Datenherr:" (1020) and
// "Stations-Nummer:" (1021), the status line 1032, "Abbrechen", and a table of
// what each model does differently. The link is Idle again on every way out.

#include <cstdint>
#include <memory>
#include <string>

#include "core/AppContext.h"
#include "link/CommLink.h"
#include "params/protocol/ParamSession.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Dialog.h"

namespace params {

// Both refuse to act without a data owner in the settings.
inline constexpr std::u16string_view kNoDataOwner =
    u"Kein Datenherr eingestellt!\r\nBitte unter Einstellungen bei \"Datenherr:\" den Datenherrn eintragen.";

// The models' differences in these two dialogs.
struct LoggerTargetRow {
    Model model;
    std::uint32_t initLineMode;       // 100: 1200 baud (RM-7), 0: 38400, 1: 9600 (GW-8)
    std::uint32_t deleteLineMode;
    std::u16string_view deleted;      // success text after "Daten löschen erfolgreich:\r%s"
    bool logoffAndWait;               // "logoff" before the success text too, 500 ms before closing
    bool buttonReport;                // "Button!" when a logger is plugged in during initialisation
};
const LoggerTargetRow& loggerTargetRow(Model model);

class LoggerTargetDialog : public ui::Dialog {
public:
    static constexpr int kOwner = 1020;
    static constexpr int kNumber = 1021;
    static constexpr int kSummerTime = 1035;
    static constexpr int kCloseTimer = 1;  // the 500 ms before closing (GW-8)

    LoggerTargetDialog(int resourceId, core::AppContext& ctx, comm::CommLink* link, Model model,
                       ParamSessionState& state, std::uint32_t lineMode, const sys::Clock& clock);

    void onInit() override;
    void onTimer(int id) override;
    void onClose() override { cancel(); }

    // "%s/%s" of the two fields, as sent.
    std::u16string targetText() const;
    const LoggerTargetRow& row() const { return loggerTargetRow(model_); }

protected:
    // "Abbrechen": "logoff", the link closed and Idle, result 0.
    virtual void cancel();
    // Closes the link (Idle) and ends with `result`; with `wait` 500 ms later.
    void finishAfterMessage(int result, bool wait);
    void closeLink();

    core::AppContext& ctx_;
    comm::CommLink* link_;  // null: a picture without a logger
    Model model_;
    ParamSessionState& state_;
    std::uint32_t lineMode_;
    const sys::Clock& clock_;

private:
    int pendingResult_ = 0;
};

// Runs dialog D (the initialisation or the deletion) of `model` over `owner`.
template <class D>
void runTargetDialog(core::AppContext& ctx, ui::Dialog& owner, Model model) {
    ParamSessionState state;
    D dlg(ctx, ctx.link, model, state);
    owner.runModal(dlg);
}

// A picture of dialog D without a logger: data owner `owner` in the settings.
template <class D>
std::unique_ptr<ui::Dialog> previewTargetDialog(std::u16string_view owner, Model model) {
    static core::AppContext ctx{};
    static ParamSessionState state;
    static sys::FixedClock clock{sys::SystemTime{2007, 1, 1, 1, 0, 30, 0, 0},
                                 sys::TimeZone{0, 0, -60, sys::ZoneState::Standard}};
    sys::writeField(ctx.settings.dataOwnerCode, owner);
    return std::make_unique<D>(ctx, nullptr, model, state, clock);
}

}  // namespace params
