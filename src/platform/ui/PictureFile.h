#pragma once
// Pictures written to files (PNG, SVG, PDF) through the same Painter a dialog
// paints with. The toolkit that can draw them installs the writer at start-up
// (qtui::installPictureWriter); without one, writePicture says so.
//
//     std::string error = ui::writePicture("pegel.svg", 1200, 800, [&](ui::Painter& p) { ... });

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Painter.h"

namespace ui {

enum class PictureFormat { Png, Svg, Pdf };

// By the file name's extension (".png", ".svg", ".pdf", any case); none else.
std::optional<PictureFormat> pictureFormatOf(std::string_view path);

using PictureDraw = std::function<void(Painter&)>;
// Draws a picture of width x height pixels on a white ground into path; returns
// "" or a German message.
using PictureWriter =
    std::function<std::string(const std::string& path, PictureFormat format, int width, int height, const PictureDraw&)>;

void setPictureWriter(PictureWriter writer);
bool canWritePictures();
std::string writePicture(const std::string& path, int width, int height, const PictureDraw& draw);

}  // namespace ui
