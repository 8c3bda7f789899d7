#pragma once
// Messages to windows from any thread. The receive thread of the serial link
// never touches a dialog: it posts notifications, line-display texts and message
// boxes through this interface, and the event loop delivers them in order on the
// user-interface thread. Every payload owns its text, so nothing handed over is
// overwritten later.

#include <cstdint>
#include <string>

namespace ui {

using WindowId = std::uint32_t;
inline constexpr WindowId kNoWindow = 0;

enum class Icon { None, Stop, Question, Info };

struct Payload {
    std::int64_t number = 0;  // the numeric second parameter (0/1, a count, ...)
    std::u16string text;      // an owned copy of a text (line, identity); may be empty
};

class Poster {
public:
    virtual ~Poster() = default;
    // Delivers onUser(code, payload) to the window; dropped if the window is gone.
    virtual void post(WindowId to, int code, Payload payload) = 0;
    // Shows a message box owned by the window, in order with the other posts.
    virtual void postMessageBox(WindowId owner, std::u16string text, std::u16string caption,
                                Icon icon) = 0;
    // Sets the text of one control of the window (e.g. the line display).
    virtual void postSetText(WindowId to, int controlId, std::u16string text) = 0;
    // Adds a line at the end of a list control of the window (e.g. the answer list).
    virtual void postAddItem(WindowId to, int controlId, std::u16string text) = 0;
};

}  // namespace ui
