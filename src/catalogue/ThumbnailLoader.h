#pragma once

#include <QCache>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Makes the thumbnails of a category off the window's thread and hands each one over as soon
// as it is ready, so a folder of hundreds of camera photos opens at once and fills in while
// the user looks. Pictures are decoded at thumbnail size (JPEG files are scaled while they are
// decoded) and kept in memory by path, size and modification time, so a second visit to a
// category is immediate and a changed picture is read again. A file that cannot be read gets
// the placeholder picture.
class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int BoxSize = 125; // thumbnails fit in a 125 × 125 square, aspect kept

    // `threads` 0 uses one decoding thread per core.
    explicit ThumbnailLoader(QObject *parent = nullptr, int threads = 0);
    // Drops queued work and waits for the decodes already running (each is short).
    ~ThumbnailLoader() override;

    // Replaces the current request with `files`, handed over in this order. Thumbnails held in
    // memory are delivered before this returns; the others follow from the decoding threads.
    void load(const QList<QFileInfo> &files);
    void load(const QStringList &paths);
    // Stops the current request: nothing more of it is delivered.
    void cancel();

    bool isLoading() const { return m_remaining > 0; }
    // Thumbnails of the current request not yet delivered.
    int remaining() const { return m_remaining; }
    // Pictures decoded since the loader was made (thumbnails taken from memory do not count).
    qint64 decodeCount() const { return m_decodes->load(); }
    void clearCache() { m_cache.clear(); }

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

    void deliver(int generation, const QString &path, qint64 size, qint64 modified, QImage image);
    void store(const QString &path, qint64 size, qint64 modified, const QImage &image);

    QThreadPool m_pool;
    QCache<QString, Entry> m_cache;
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<qint64>> m_decodes = std::make_shared<std::atomic<qint64>>(0);
    int m_remaining = 0;
};
