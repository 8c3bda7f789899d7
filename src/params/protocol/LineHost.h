#pragma once
// What the line interpreter and the put formatter act on besides the parameter
// block: the session's request values, the serial link, and the controls of the
// dialog in the foreground. The parameter session and the editors provide it;
// PlainLineHost is a stand-alone one (command line, simulator, tests).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Clock.h"

namespace params {

// Controls of the foreground dialog that the interpreter updates.
inline constexpr int kCtlCurrent = 1055;      // "Aktuell" check box
inline constexpr int kCtlStationName = 1080;  // station name
inline constexpr int kCtlHardware = 1085;     // "SN:%u / %s"
inline constexpr int kCtlCalibration = 1087;  // "Kal. %s"
inline constexpr int kCtlLoggerDate = 1023;   // the logger's date
inline constexpr int kCtlLoggerTime = 1100;   // the logger's time
inline constexpr int kCmdFromLogger = 13;     // "Vom Logger"

class LineHost {
public:
    virtual ~LineHost() = default;

    // The session's request values (ParamSessionState).
    virtual std::uint32_t readRequest() const = 0;
    virtual std::uint32_t writeRequest() const = 0;
    virtual std::uint32_t transferScope() const = 0;
    virtual void setReadRequest(std::uint32_t code) = 0;
    virtual void setWriteRequest(std::uint32_t code) = 0;
    virtual void setReloadAfterSubdialog(std::uint32_t value) = 0;

    // Sends logger bytes on the serial link (the text carries its own "\r").
    virtual void sendText(std::string_view bytes) = 0;

    // The foreground dialog.
    virtual void checkCurrent() = 0;                                  // 1055 checked
    virtual void setControlText(int id, std::u16string_view text) = 0;  // 1080, 1085, 1087, 1023, 1100
    virtual void postCommand(int id) = 0;                             // WM_COMMAND to the dialog
    virtual void setArrowCursor() = 0;
    virtual void showStopMessage(std::u16string_view text) = 0;       // no caption, stop icon
    virtual bool summerTimeChecked() const = 0;                       // 1035 "Sommerzeit"

    // The handheld's clock for the date and time put.
    virtual const sys::Clock& clock() const { return sys::systemClock(); }
};

// A host without windows: request values as plain fields, everything shown or
// sent recorded in order.
class PlainLineHost : public LineHost {
public:
    std::uint32_t read = 0;
    std::uint32_t write = 0;
    std::uint32_t scope = 3;
    std::uint32_t reload = 0;
    bool summerTime = false;
    const sys::Clock* clockSource = nullptr;  // null: the system clock

    std::vector<std::string> sent;            // sendText calls
    int currentChecks = 0;                    // times 1055 was checked
    std::map<int, std::u16string> controls;   // last text per control
    std::vector<int> commands;                // posted commands
    int arrowCursors = 0;
    std::vector<std::u16string> messages;     // stop messages

    std::uint32_t readRequest() const override { return read; }
    std::uint32_t writeRequest() const override { return write; }
    std::uint32_t transferScope() const override { return scope; }
    void setReadRequest(std::uint32_t code) override { read = code; }
    void setWriteRequest(std::uint32_t code) override { write = code; }
    void setReloadAfterSubdialog(std::uint32_t value) override { reload = value; }
    void sendText(std::string_view bytes) override { sent.emplace_back(bytes); }
    void checkCurrent() override { ++currentChecks; }
    void setControlText(int id, std::u16string_view text) override { controls[id] = std::u16string(text); }
    void postCommand(int id) override { commands.push_back(id); }
    void setArrowCursor() override { ++arrowCursors; }
    void showStopMessage(std::u16string_view text) override { messages.emplace_back(text); }
    bool summerTimeChecked() const override { return summerTime; }
    const sys::Clock& clock() const override { return clockSource ? *clockSource : sys::systemClock(); }
};

}  // namespace params
