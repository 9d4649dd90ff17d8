#pragma once

#include <QImage>
#include <QString>

// The preview that cameras and phones embed in a JPEG photo's EXIF data: a small JPEG that
// shows the photo without decoding it.
namespace ExifPreview {

// The preview of the photo at `path` turned upright as the camera recorded, when it covers a
// `box` × `box` thumbnail of the photo without being enlarged and has the photo's shape (some
// cameras pad it with black bars); otherwise a null image.
QImage read(const QString &path, int box);

} // namespace ExifPreview
