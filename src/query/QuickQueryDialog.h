#pragma once
// Quick query (dialog 122) "Tessaro": talks to whatever logger is on the cable.
// A session starts with "Momentanwerte holen" or by itself when a logger is
// plugged in; the logger's login line names the station, an unknown station can
// be registered at once. After the momentary values the manual control
// measurement walks the station's marked channels: each value is typed on the
// keypad and stored in the logger as a "Hand/" line (a short session of its
// own), kept for the report, or both, as the station's flags say; a remark ends
// the walk. Without an answering logger a station can be chosen from the list
// and its control values typed for the report alone.

#include "core/AppContext.h"
#include "datahandling/StationDirectory.h"
#include "link/CommLink.h"
#include "platform/ui/Dialog.h"
#include "query/ControlMeasurement.h"
#include "query/QuerySession.h"
#include "query/StationDataDialog.h"

namespace query {

class QuickQueryDialog : public ui::Dialog, public SessionHost {
public:
    static constexpr int kStart = 1078;
    static constexpr int kStations = 1016;
    static constexpr int kValue = 1017;
    static constexpr int kPrompt = 1021;
    static constexpr int kUnit = 1111;
    static constexpr int kResult = 1113;
    static constexpr int kDip = 1114;
    static constexpr int kKeyOk = 1107;
    static constexpr int kKeyClear = 1108;
    // Keypad keys and the text each appends.
    struct Key {
        int id;
        char16_t text;
    };
    static constexpr Key kKeys[] = {{1019, u'1'}, {1081, u'2'}, {1086, u'3'}, {1088, u'4'},
                                    {1091, u'5'}, {1025, u'6'}, {1097, u'7'}, {1101, u'8'},
                                    {1102, u'9'}, {1029, u'0'}, {1105, u'.'}, {1106, u'-'}};
    static constexpr std::size_t kMaxValueText = 19;

    QuickQueryDialog(core::AppContext& ctx, comm::CommLink& link, const sys::Clock& clock = sys::systemClock());

    void setGraphOpener(GraphOpener open) { openGraph_ = std::move(open); }
    QuerySession& session() { return session_; }
    const ManualValues& manualValues() const { return manualValues_; }
    int controlChannel() const { return controlChannel_; }
    bool keypadShown() const { return visible(kKeyOk); }

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onTimer(int id) override { session_.timer(id); }
    void onUser(int code, const ui::Payload& payload) override;
    void onClose() override { finish(); }

    // SessionHost
    ui::Dialog& dialog() override { return *this; }
    bool askStartTime() override;
    void beforeStart() override;
    void loggerSilent() override;
    void unknownStation() override;
    void badPassword() override;
    void valueStored() override;
    void sessionEnded() override;
    void downloadStarted() override;

private:
    void takeUserLogin();
    void finish();
    void showStationList();
    void chooseStation(int line);
    void showKeypad(bool shown);
    void keypadOk();
    // Asks for the next channel from controlChannel_ on; `remarkStep` false: a
    // walk that finds nothing to ask ends without the remark.
    void walk(bool remarkStep = true);
    void remark();

    core::AppContext& ctx_;
    const sys::Clock& clock_;
    QuerySession session_;
    GraphOpener openGraph_;
    datahandling::StationList stations_;
    ManualValues manualValues_{};
    int controlChannel_ = 0;
    bool remarksAsked_ = false;
    bool walkedDuringDownload_ = false;  // the walk began while the data came
};

}  // namespace query
