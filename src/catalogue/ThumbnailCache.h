#pragma once

#include <QFileInfo>
#include <QImage>
#include <QString>

// The thumbnail cache that desktop programs share ($XDG_CACHE_HOME/thumbnails/normal): one PNG
// of at most 128 × 128 per picture, named by the MD5 of the picture's file:// URI and marked
// with that URI and the picture's modification time, so thumbnails made here are used by file
// managers and theirs by the catalogue. An entry whose time differs from the file's is stale.
class ThumbnailCache {
public:
    static constexpr int NormalSize = 128;

    // `folder` holds the entries; thumbnails are neither read nor written when it is empty.
    explicit ThumbnailCache(QString folder = defaultFolder())
        : m_folder(std::move(folder))
    {
    }

    // $XDG_CACHE_HOME/thumbnails/normal, ~/.cache when XDG_CACHE_HOME is not set.
    static QString defaultFolder();
    // The picture's URI as the entries name it, and the entry's file name (md5 of the URI).
    static QByteArray uri(const QString &path);
    static QString entryName(const QString &path);

    QString folder() const { return m_folder; }
    QString entryPath(const QString &path) const;

    // The entry of `file`, or a null image when there is none or it is stale.
    QImage find(const QFileInfo &file) const;
    // Stores `thumbnail` (at most NormalSize on each side) for `file`, replacing any entry.
    bool store(const QFileInfo &file, const QImage &thumbnail) const;

private:
    QString m_folder;
};
