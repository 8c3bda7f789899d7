#pragma once
// States of the serial link and the notifications its receive thread sends to
// the owning dialog. The owners use the notification numbers as timer ids too.

#include <cstdint>

namespace comm {

// linkState: how received lines are handled.
enum LinkState : std::uint32_t {
    Idle = 0,         // no conversation; received bytes are discarded
    ModemInit = 1,    // modem init command sent, waiting for "OK"/"ERROR"
    Dialling = 2,     // dial command sent, waiting for the modem's result
    Connected = 3,    // the line is open; waiting for the logger's first line
    LoginSent = 4,    // login sent, waiting for the identification line
    Answer = 5,       // answer lines go to the answer list and the data file
    RawData = 7,      // a stored-data transfer: lines go to the data file unchanged
    ParamAnswer = 8,  // parameter session: each line is handed to the owner
};
// Stored by the receive thread after a parameter session's "logoff"; like every
// value not listed above it discards received bytes.
inline constexpr std::uint32_t kParamLoggedOff = 10001;

// Notifications (ui::Payload: number = second parameter, text = owned copy).
inline constexpr int LINK_CONNECTED = 10001;      // line open, or send the login (again)
inline constexpr int LINK_LOGIN = 10002;          // number 1 with identText as text; 0 without
inline constexpr int LINK_END = 10003;            // number 0: ended normally, 1: by a failure; text "logoff": the logger logged off, "Unbk": it broke off a parameter transfer
inline constexpr int LINK_LINE = 10004;           // an answer line (converted), echoLines is 1
inline constexpr int LINK_MODEM_OK = 10005;       // the modem answered its init command
inline constexpr int LINK_LOGIN_TIMEOUT = 10006;  // timer of the owners only
inline constexpr int LINK_DONE = 10007;           // the logger answered "ok"
inline constexpr int LINK_PARAM_LINE = 10008;     // a parameter answer line (converted)
inline constexpr int LINK_BAD_PASSWORD = 10010;   // the logger rejected the login
inline constexpr int LINK_AUTOSTART = 1078;       // a logger was plugged in (CTS came on)

// Controls of an owner dialog the thread writes to.
inline constexpr int kLineDisplay = 1032;  // each completed line, transfer progress
inline constexpr int kAnswerList = 116;    // the answer lines

// Longest line kept: longer lines are cut (see CommLink).
inline constexpr std::size_t kLineCapacity = 255;
inline constexpr std::size_t kIdentCapacity = 63;

}  // namespace comm
