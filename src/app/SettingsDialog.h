#pragma once
// The settings dialog (104 "Einstellungen"): port, modem init string and dial
// wait, the default query extent, the collective data file and the log file,
// the start-up mode, and the curve colour of each measurand.
//
// The colour list shows the measurands that have a colour in the record (codes
// 0 to 29) five lines at a time; beside each visible line its colour is painted
// as a swatch. The scroll bar moves the list by a line or by five lines and
// stops where the last five entries are shown. Choosing a line opens the colour
// chooser; its colour is kept at once. So are the file names chosen with
// "Solvadin" and "LogFile" and everything "Standart" resets; the other controls
// reach the record only with "OK".
//
// The port box also takes the path of a device typed in (the simulator's
// pseudo-terminal, an adapter not found by the list); OK checks that it exists
// and is a terminal.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PortList.h"
#include "core/AppPaths.h"
#include "core/SettingsRecord.h"
#include "platform/ui/Dialog.h"

namespace app {

class SettingsDialog : public ui::Dialog {
public:
    // The system's ports in list order (serial::listPorts by default).
    using PortSource = std::function<std::vector<std::string>()>;

    static constexpr int kColourEntries = 30;  // entries of SettingsRecord::lineColours
    static constexpr int kVisibleLines = 5;    // lines of the colour list, one swatch each

    SettingsDialog(core::SettingsRecord& settings, const core::AppPaths& paths, PortSource systemPorts = {},
                   std::function<void()> closePort = {});

    void onInit() override;
    void onCommand(int id, ui::Notify notify) override;
    void onScroll(int id, ui::ScrollCode code, int pos) override;
    void onPaint(ui::Painter& painter) override;

private:
    void fillFromRecord();
    void scrollColoursTo(int top);
    void chooseColour();
    void chooseDataFile();
    void chooseLogFile();
    // A chosen file name in the form the record keeps; false (with a message)
    // if it does not fit the field.
    bool storedName(const std::u16string& chosen, std::u16string& stored);
    std::optional<PortLine> chosenPort();
    void takeOver(const PortLine& port);
    bool dialWaitValid();
    bool pathInside(int edit);

    core::SettingsRecord& settings_;
    const core::AppPaths& paths_;
    PortSource systemPorts_;
    std::function<void()> closePort_;
    std::vector<PortLine> ports_;
    ui::CustomColours custom_;
};

}  // namespace app
