#include "platform/ui/PictureFile.h"

#include <cctype>

namespace ui {
namespace {

PictureWriter& writer() {
    static PictureWriter w;
    return w;
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return PictureFormat::Png;
    if (ext == "svg") return PictureFormat::Svg;
    if (ext == "pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

void setPictureWriter(PictureWriter w) { writer() = std::move(w); }
bool canWritePictures() { return static_cast<bool>(writer()); }

std::string writePicture(const std::string& path, int width, int height, const PictureDraw& draw) {
    auto format = pictureFormatOf(path);
    if (!format) return "Unbekanntes Bildformat (.png, .svg oder .pdf): " + path;
    if (width < 16 || height < 16 || width > 20000 || height > 20000)
        return "Ungültige Bildgröße: " + std::to_string(width) + "x" + std::to_string(height);
    if (!writer()) return "Bilder können in diesem Programm nicht geschrieben werden (ohne Qt gebaut).";
    return writer()(path, *format, width, height, draw);
}

}  // namespace ui
