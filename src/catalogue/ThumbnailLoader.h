#pragma once

#include "ThumbnailCache.h"

#include <QCache>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Makes the thumbnails of a category off the window's thread and hands each one over as soon
// as it is ready, so a folder of hundreds of camera photos opens at once and fills in while
// the user looks. A thumbnail comes from the shared thumbnail cache on disk when it holds one
// for the file as it is now; otherwise from the preview a camera embedded in the photo when
// that is large enough; otherwise the picture is decoded at thumbnail size (JPEG files are
// scaled while they are decoded). New thumbnails go into the shared cache, and all are kept in
// memory by path, size and modification time, so a second visit to a category is immediate
// and a changed picture is read again. The pictures the view shows are made first. A file that
// cannot be read gets the placeholder picture.
class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int BoxSize = 125; // thumbnails fit in a 125 × 125 square, aspect kept

    // `threads` 0 uses one decoding thread per core.
    explicit ThumbnailLoader(QObject *parent = nullptr, int threads = 0);
    // Drops queued work and waits for the decodes already running (each is short).
    ~ThumbnailLoader() override;

    // The shared cache's folder; empty keeps thumbnails in memory only. Set before load().
    void setCacheFolder(const QString &folder) { m_disk = ThumbnailCache(folder); }
    QString cacheFolder() const { return m_disk.folder(); }
    // Whether camera previews embedded in photos are used (they are by default).
    void setEmbeddedPreviews(bool use) { m_embeddedPreviews = use; }

    // Replaces the current request with `files`, handed over in this order. Thumbnails held in
    // memory are delivered before this returns; the others follow from the decoding threads.
    void load(const QList<QFileInfo> &files);
    void load(const QStringList &paths);
    // Makes the thumbnails of `paths` (those the view shows now) before the rest of the request.
    void prioritize(const QStringList &paths);
    // Stops the current request: nothing more of it is delivered.
    void cancel();

    bool isLoading() const { return m_remaining > 0; }
    // Thumbnails of the current request not yet delivered.
    int remaining() const { return m_remaining; }
    // Pictures read from their files since the loader was made, through their embedded preview
    // or a decode (thumbnails taken from memory or from the disk cache do not count).
    qint64 decodeCount() const { return m_decodes->load(); }
    void clearCache() { m_cache.clear(); }

    // The thumbnail of `file` as it goes into the disk cache (at most ThumbnailCache::NormalSize
    // a side): from its embedded preview when `preview` allows and it has one, else decoded.
    static QImage make(const QString &path, bool preview);
    // The scaled decode on its own: the picture at `path` fitted into a box × box square
    // (never enlarged), turned upright as its camera recorded; a null image when unreadable.
    static QImage decode(const QString &path, int box = BoxSize);
    // What an unreadable file shows instead of its picture.
    static QImage placeholder();

Q_SIGNALS:
    void thumbnailReady(const QString &path, const QImage &image);
    // Every thumbnail of the current request has been delivered.
    void finished();

private:
    struct Entry {
        qint64 size = 0;
        qint64 modified = 0;
        QImage image;
    };

    struct Job {
        int generation = 0;
        QFileInfo file;
        QString path;
        qint64 size = 0;
        qint64 modified = 0;
    };
    // The request's pictures not yet taken by a decoding thread, in the order they are made.
    struct Queue {
        QMutex mutex;
        QList<Job> jobs;
    };

    void deliver(int generation, const QString &path, qint64 size, qint64 modified, QImage image);
    void store(const QString &path, qint64 size, qint64 modified, const QImage &image);

    QThreadPool m_pool;
    ThumbnailCache m_disk;
    bool m_embeddedPreviews = true;
    std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
    QCache<QString, Entry> m_cache;
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<qint64>> m_decodes = std::make_shared<std::atomic<qint64>>(0);
    int m_remaining = 0;
};
