#pragma once
// Message boxes, file open/save dialogs and the colour chooser, as requests a
// dialog hands to its event loop (Dialog::message, openFile, saveFile,
// chooseColour). The Qt backend shows Qt's dialogs; the headless backend records
// each request and answers it from the test's script.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Post.h"  // Icon

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
// The values match the classic button ids, so Answer::Ok == control 1, Cancel == 2.
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageBox {
    std::u16string text;
    std::u16string caption;  // empty: no caption
    Icon icon = Icon::Stop;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0;  // 0: the first button, 1: the second, 2: the third
};

// The answers a box of these buttons can give, in button order.
inline std::vector<Answer> answersOf(Buttons b) {
    switch (b) {
        case Buttons::Ok: return {Answer::Ok};
        case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
        case Buttons::YesNo: return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    }
    return {Answer::Ok};
}

struct FileFilter {
    std::u16string name;     // "Ambrel Rohdaten"
    std::u16string pattern;  // "*.rdt"
};

struct FileRequest {
    bool save = false;            // save dialog (else open)
    std::u16string title;         // "Wähle DatenFile"
    std::vector<FileFilter> filters;
    std::u16string defaultExt;    // appended when the chosen name has none ("rdt" or ".svt")
    std::u16string initialName;   // proposed file name or full path
    std::u16string initialFolder; // folder to start in (empty: that of initialName)
    bool mustExist = false;       // open: the file must exist
    std::size_t maxLength = 260;  // longest name accepted; a longer choice counts as cancelled
};

// Colours as the records keep them: 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr unsigned red(Colour c) { return c & 0xFF; }
constexpr unsigned green(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned blue(Colour c) { return (c >> 16) & 0xFF; }

using CustomColours = std::array<Colour, 16>;

}  // namespace ui
