#pragma once
// Who the program is to the desktop: its name, version, desktop entry and icon.
// Set once after the QApplication is made; every window then carries the icon,
// and the desktop matches the windows to the program's menu entry.

#include <QIcon>

namespace qtui {

// The program's icon in every size it ships, built into the program.
QIcon programIcon();

void setProgramIdentity();

}  // namespace qtui
