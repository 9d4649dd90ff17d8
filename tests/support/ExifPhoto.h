#pragma once

// JPEG photos as cameras write them: an EXIF segment holding the orientation and, optionally,
// an embedded preview. Shared by the tests and zuva_bench (which link libexif themselves).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>

namespace ExifPhoto {

inline QByteArray jpeg(const QImage &image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// `photo` (a JPEG file's bytes) with an EXIF segment after its start marker holding
// `orientation` and, unless `preview` is null, `preview` as the embedded thumbnail.
inline QByteArray withExif(const QByteArray &photo, int orientation, const QImage &preview = {})
{
    ExifData *data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    ExifEntry *entry = exif_entry_new();
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
    exif_entry_unref(entry);
    if (!preview.isNull()) {
        const QByteArray small = jpeg(preview, 85);
        data->data = static_cast<unsigned char *>(std::malloc(size_t(small.size())));
        std::memcpy(data->data, small.constData(), size_t(small.size()));
        data->size = unsigned(small.size());
    }
    unsigned char *saved = nullptr;
    unsigned int length = 0;
    exif_data_save_data(data, &saved, &length);
    exif_data_unref(data);

    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((length + 2) >> 8)).append(char((length + 2) & 0xFF));
    segment.append(reinterpret_cast<const char *>(saved), qsizetype(length));
    std::free(saved);
    QByteArray result = photo;
    result.insert(2, segment); // after SOI
    return result;
}

} // namespace ExifPhoto
