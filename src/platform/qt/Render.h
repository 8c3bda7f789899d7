#pragma once
// Renders a dialog to a PNG without a display (`stavrix --render ID out.png`):
// the registered preview (with its onInit) or the bare template, at the given
// scale. Message boxes the preview raises are answered with their default.

#include <QString>

#include "platform/ui/Dialog.h"

namespace qtui {

// Returns an empty string on success, else a German message.
QString renderDialog(int resourceId, const QString& pngPath, int scale);

// A dialog already open on a qtui::Loop, as it is now (for tests).
QString renderOpenDialog(const ui::Dialog& d, const QString& pngPath);

}  // namespace qtui
