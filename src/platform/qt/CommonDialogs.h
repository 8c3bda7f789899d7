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
std::optional<std::u16string> showFileDialog(QWidget* parent, const ui::FileRequest& request);

std::optional<ui::Colour> showColourDialog(QWidget* parent, ui::Colour initial, ui::CustomColours& custom);

}  // namespace qtui
