#pragma once
// Qt's message box, file dialog and colour chooser for the ui:: requests.

#include <QMessageBox>

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CommonDialogs.h"

class QWidget;

namespace qtui {

// A message box set up for the request (text, caption, icon, buttons, default).
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const ui::MessageBox& box, int scale);
ui::Answer showMessageBox(QWidget* parent, const ui::MessageBox& box, int scale);

// "Name (pattern)" filter strings; "*.*" means every file, as the handheld had it.
QStringList fileFilters(const std::vector<ui::FileFilter>& filters);
// Why a chosen file name cannot be taken (empty: it can): characters the stored
// paths cannot hold, or more characters than the request allows.
QString fileNameProblem(const QString& chosen, std::size_t maxLength);
// Asks again, with a message, while the name chosen cannot be taken as it is.
// The window is as much larger as the dialogs are (`scale`), within the screen.
std::optional<std::u16string> showFileDialog(QWidget* parent, const ui::FileRequest& request, int scale = 1);

std::optional<ui::Colour> showColourDialog(QWidget* parent, ui::Colour initial, ui::CustomColours& custom);

}  // namespace qtui
