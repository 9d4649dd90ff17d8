/*
 * Each load() bumps a shared generation counter, queues the files not held in memory and starts at
 * most one worker per pool thread. Workers pull jobs from the shared queue, skip jobs of an older
 * generation, take the disk-cache entry or make and store one, and post the scaled image back to
 * the loader's thread. There deliver() caches it and emits it only while its generation is
 * current. m_remaining counts the deliveries still due and triggers finished() at zero. Workers
 * reach the queue and counters through shared pointers they capture.
 */
#include "ThumbnailLoader.h"

#include "CatalogueLog.h"
#include "ExifPreview.h"

#include <QDateTime>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRunnable>

#include <algorithm>

namespace {

// Thumbnails held in memory, in bytes: about 3,000 thumbnails of camera photos.
constexpr qint64 CacheBytes = 192LL * 1024 * 1024;

// Cost in KiB, at least 1: a 125 × 94 ARGB32 image of 47,000 bytes costs 45.
qint64 costOf(const QImage &image) { return std::max<qint64>(1, image.sizeInBytes() / 1024); }

// `image` fitted into a box × box square (never enlarged), in a format that paints quickly.
QImage fitted(QImage image, int box)
{
    if (image.isNull())
        return image;
    if (image.width() > box || image.height() > box)
        image = image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Both accepted formats are 32-bit; anything else is converted, keeping transparency only when
    // the image has an alpha channel.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent, int threads) : QObject(parent)
{
    // A zero or negative count falls back to the core count, and never below one thread.
    m_pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    // 192 MiB gives a maximum cost of 196,608.
    m_cache.setMaxCost(CacheBytes / 1024); // cost is counted in KiB so it fits in an int on every platform
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
    // Waiting here means no worker is still posting to `this` while it is destroyed.
    m_pool.waitForDone();
}

void ThumbnailLoader::load(const QStringList &paths)
{
    QList<QFileInfo> files;
    files.reserve(paths.size());
    for (const QString &path : paths)
        files.append(QFileInfo(path));
    load(files);
}

void ThumbnailLoader::load(const QList<QFileInfo> &files)
{
    cancel();
    // Read after cancel() has bumped it, so every job queued below carries the new generation.
    const int generation = m_generation->load();
    QList<QFileInfo> toDecode;
    QList<std::pair<QString, QImage>> cached;
    for (const QFileInfo &file : files) {
        const QString path = file.absoluteFilePath();
        const qint64 size = file.size();
        const qint64 modified = file.lastModified().toMSecsSinceEpoch();
        const Entry *entry = m_cache.object(path);
        // A hit needs the same size and millisecond modification time; otherwise the file is
        // decoded again.
        if (entry && entry->size == size && entry->modified == modified)
            cached.append({path, entry->image});
        else
            toDecode.append(file);
    }
    // Only files still to be decoded are counted; memory hits are delivered synchronously below.
    m_remaining = int(toDecode.size());
    {
        const QMutexLocker lock(&m_queue->mutex);
        for (const QFileInfo &file : std::as_const(toDecode))
            m_queue->jobs.append(
                Job{generation, file, file.absoluteFilePath(), file.size(), file.lastModified().toMSecsSinceEpoch()});
    }

    // No worker starts when nothing needs decoding.
    const int workers = std::min(m_pool.maxThreadCount(), m_remaining);
    for (int i = 0; i < workers; ++i) {
        // The disk cache is captured as a copy, so a later setCacheFolder() does not affect
        // running workers.
        m_pool.start([this, queue = m_queue, current = m_generation, decodes = m_decodes, disk = m_disk,
                      previews = m_embeddedPreviews] {
            for (;;) {
                Job job;
                {
                    const QMutexLocker lock(&queue->mutex);
                    if (queue->jobs.isEmpty())
                        return;
                    job = queue->jobs.takeFirst();
                }
                // Drops a job taken just before cancel() bumped the counter.
                if (current->load() != job.generation)
                    continue;
                QImage normal = disk.find(job.file);
                const bool made = normal.isNull();
                if (made) {
                    normal = make(job.path, previews);
                    ++*decodes;
                }
                QImage image = normal;
                // The disk copy stays at 128, the shown and memory copy is fitted to 125.
                if (image.width() > BoxSize || image.height() > BoxSize)
                    image = image.scaled(BoxSize, BoxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // The loader waits for running work before it goes, so `this` is alive here.
                QMetaObject::invokeMethod(
                    this,
                    [this, job, image = std::move(image)]() mutable {
                        // Runs on the loader's thread through the queued connection.
                        deliver(job.generation, job.path, job.size, job.modified, std::move(image));
                    },
                    Qt::QueuedConnection);
                // Shown first, written for the next start and for other programs afterwards.
                if (made)
                    disk.store(job.file, normal);
            }
        });
    }

    for (const auto &[path, image] : std::as_const(cached))
        Q_EMIT thumbnailReady(path, image);
    // When every file was a memory hit, finished() is emitted before load() returns.
    if (m_remaining == 0)
        Q_EMIT finished();
}

void ThumbnailLoader::cancel()
{
    // Invalidates jobs already taken and results already posted but not yet delivered.
    ++*m_generation;
    {
        const QMutexLocker lock(&m_queue->mutex);
        m_queue->jobs.clear();
    }
    // isLoading() turns false at once, and late deliveries of the old generation do not count
    // down.
    m_remaining = 0;
}

void ThumbnailLoader::prioritize(const QStringList &paths)
{
    const QMutexLocker lock(&m_queue->mutex);
    QList<Job> &jobs = m_queue->jobs;
    int front = 0;
    for (const QString &path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        for (int i = front; i < jobs.size(); ++i) {
            if (jobs.at(i).path == absolute) {
                // Matches go to the front in the order given; jobs [a,b,c,d] with paths [c,a]
                // become [c,a,b,d]. Paths no longer queued are skipped.
                jobs.move(i, front++);
                break;
            }
        }
    }
}

void ThumbnailLoader::deliver(int generation, const QString &path, qint64 size, qint64 modified, QImage image)
{
    if (image.isNull()) {
        qCDebug(lcCatalogue) << "no thumbnail for" << path;
        // The placeholder is cached too, so an unreadable file is not read again until its size or
        // time changes.
        image = placeholder();
    }
    // A picture decoded for a request that was replaced meanwhile is still worth keeping.
    store(path, size, modified, image);
    if (generation != m_generation->load())
        return;
    // Only current-generation deliveries count down.
    --m_remaining;
    Q_EMIT thumbnailReady(path, image);
    if (m_remaining == 0)
        Q_EMIT finished();
}

void ThumbnailLoader::store(const QString &path, qint64 size, qint64 modified, const QImage &image)
{
    // QCache owns the entry and evicts least recently used ones beyond the maximum cost.
    m_cache.insert(path, new Entry{size, modified, image}, costOf(image));
}

QImage ThumbnailLoader::make(const QString &path, bool preview)
{
    if (preview) {
        const QImage embedded = ExifPreview::read(path, ThumbnailCache::NormalSize);
        // An embedded preview is fitted to the disk-cache size; when none is read, the file is
        // decoded.
        if (!embedded.isNull())
            return fitted(embedded, ThumbnailCache::NormalSize);
    }
    return decode(path, ThumbnailCache::NormalSize);
}

QImage ThumbnailLoader::decode(const QString &path, int box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > box || full.height() > box)) {
        // Readers that support it (JPEG) decode straight at this size, which is what makes
        // camera photos quick; the others decode fully and scale afterwards.
        reader.setScaledSize(full.scaled(box, box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    // Fitting again covers readers that ignore the scaled size or report no size.
    return fitted(reader.read(), box);
}

QImage ThumbnailLoader::placeholder()
{
    // Drawn once, on first use; the local static's initialization is thread-safe, and later calls
    // return the shared 125 × 93 image.
    static const QImage picture = [] {
        QImage image(BoxSize, BoxSize * 3 / 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0xB0, 0xB0, 0xB0);
        // A framed landscape with a slash through it: "this picture cannot be shown".
        const QRectF frame(image.width() / 2.0 - 24, image.height() / 2.0 - 18, 48, 36);
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 3, 3);
        QPainterPath hills;
        hills.moveTo(frame.left() + 4, frame.bottom() - 4);
        hills.lineTo(frame.left() + 18, frame.top() + 16);
        hills.lineTo(frame.left() + 28, frame.top() + 26);
        hills.lineTo(frame.left() + 34, frame.top() + 20);
        hills.lineTo(frame.right() - 4, frame.bottom() - 4);
        painter.drawPath(hills);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(frame.right() - 11, frame.top() + 9), 3.5, 3.5);
        painter.setPen(QPen(QColor(0xC8, 0x50, 0x50), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(frame.bottomLeft() + QPointF(-6, 6), frame.topRight() + QPointF(6, -6));
        return image;
    }();
    return picture;
}
