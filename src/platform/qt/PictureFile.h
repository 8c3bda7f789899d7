#pragma once
// The picture writer of ui/PictureFile.h on Qt: PNG through QImage, SVG through
// QSvgGenerator, PDF through QPdfWriter (one page of the picture's size at 96
// dots per inch), each painted by a QtPainter. Without a running application
// (stavrix-cli) an offscreen one is made first, so no display is needed.

namespace qtui {

void installPictureWriter();

}  // namespace qtui
