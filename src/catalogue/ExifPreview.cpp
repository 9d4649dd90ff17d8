/*
 * Reads the embedded JPEG thumbnail from a photo's EXIF block with libexif. It rejects the
 * thumbnail when it is smaller than the requested box needs or when its aspect ratio differs from
 * the photo's by more than 2%. An accepted thumbnail is turned upright by the EXIF orientation
 * tag, and every failure gives a null image.
 */
#include "ExifPreview.h"

#include <QFile>
#include <QImageReader>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <cmath>
#include <memory>

namespace {

// Lets unique_ptr release the ExifData through libexif's reference count instead of delete.
struct ExifDataFree {
    void operator()(ExifData *data) const { exif_data_unref(data); }
};

// EXIF orientation 1–8: how the stored picture is turned and mirrored to be upright.
QImage upright(const QImage &image, int orientation)
{
    // rotate() changes the transform and returns it, and each case calls it once, so the rotations
    // never add up.
    QTransform turn;
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(true, false).transformed(turn.rotate(270));
    case 6:
        return image.transformed(turn.rotate(90));
    case 7:
        return image.mirrored(true, false).transformed(turn.rotate(90));
    case 8:
        return image.transformed(turn.rotate(270));
    default:
        return image;
    }
}

} // namespace

QImage ExifPreview::read(const QString &path, int box)
{
    // The loader reads the file only as far as the EXIF segment, near its start.
    ExifLoader *loader = exif_loader_new();
    exif_loader_write_file(loader, QFile::encodeName(path).constData());
    // The data keeps its own reference, so the loader can be released on the next line while the
    // data lives on.
    const std::unique_ptr<ExifData, ExifDataFree> data(exif_loader_get_data(loader));
    exif_loader_unref(loader);
    // data->data holds the embedded thumbnail's bytes; it is null or empty when the photo has no
    // thumbnail.
    if (!data || !data->data || data->size == 0)
        return {};

    const QImage preview = QImage::fromData(data->data, int(data->size), "JPEG");
    const QSize photo = QImageReader(path).size();
    if (preview.isNull() || !photo.isValid())
        return {};
    // Both sizes as stored, before turning upright.
    const QSize needed =
        photo.width() > box || photo.height() > box ? photo.scaled(box, box, Qt::KeepAspectRatio) : photo;
    if (preview.width() < needed.width() || preview.height() < needed.height())
        return {};
    const double ratio = double(photo.width()) / photo.height();
    // A 3:2 photo gives a ratio of 1.5 and a tolerance of 0.03, so a 160×120 preview padded with
    // bars (1.333) is refused.
    if (std::abs(double(preview.width()) / preview.height() - ratio) > 0.02 * ratio)
        return {};

    // With no orientation tag the preview is used as stored, and any value outside 2–8 also leaves
    // it unchanged in upright().
    int orientation = 1;
    if (ExifEntry *entry = exif_data_get_entry(data.get(), EXIF_TAG_ORIENTATION))
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return upright(preview, orientation);
}
