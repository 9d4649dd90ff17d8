// zuva_bench catalogue: how quickly the catalogue window fills. The category tree of a large
// media folder, then a category of camera photos through the thumbnail loader (first picture,
// first screenful, all of them, and a second visit), against the same scaled decodes done
// directly on one thread and on every core, and against decoding at full size. The loader runs
// as it was before the shared disk cache and embedded previews ("before": memory only, every
// picture decoded) and as it is ("after"), side by side: on a first start with nothing cached
// (cold) and on a restart with the disk cache filled, for plain photos and for the same photos
// with the preview cameras embed.

#include "BenchCommand.h"
#include "ExifPhoto.h"

#include "catalogue/CategoryFolder.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/ThumbnailCache.h"
#include "catalogue/ThumbnailLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize CameraSize(4000, 3000);
constexpr int Screenful = 24; // thumbnails visible at once on a 1366 × 768 screen
constexpr QSize PreviewSize(160, 120); // the preview most cameras embed

double ms(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// 200 category folders (20 at the top, 9 below each) holding 5,000 files, named as a shop does.
void makeLargeMediaFolder(const QString &root)
{
    const QStringList tops{u"A婚车"_s, u"B鲜花"_s, u"C场地布置"_s, u"D化妆"_s, u"E摄影"_s, u"F摄像"_s, u"G主持人"_s,
                           u"H婚纱"_s, u"I喜糖"_s, u"J灯光"_s, u"K舞台"_s, u"L背景墙"_s, u"M路引"_s, u"N签到台"_s,
                           u"O甜品台"_s, u"P车花"_s, u"Q手捧花"_s, u"R气球"_s, u"S烟花"_s, u"T乐队"_s};
    int files = 0;
    for (int t = 0; t < tops.size(); ++t) {
        QStringList all{tops.at(t)};
        for (int s = 0; s < 9; ++s)
            all << tops.at(t) + u"/款式%1￥%2"_s.arg(s + 1).arg((s + 1) * 300);
        for (const QString &folder : std::as_const(all)) {
            QDir().mkpath(root + u'/' + folder);
            for (int f = 0; f < 25 && files < 5000; ++f, ++files) {
                QFile file(root + u'/' + folder + u"/服务%1￥%2.%3"_s.arg(f).arg(100 + f * 10).arg(f % 5 ? u"jpg"_s : u"mp4"_s));
                if (file.open(QIODevice::WriteOnly))
                    file.write("x");
            }
        }
    }
}

// A camera-sized photo with texture, so it compresses about as a real one does.
QImage cameraPhoto(int seed)
{
    QImage image(CameraSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, CameraSize.width(), CameraSize.height());
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 140) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(quint32(seed) + 1);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(40, 200), random.bounded(60, 255), 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(CameraSize.width()), random.bounded(CameraSize.height())),
                            random.bounded(20, 400), random.bounded(20, 400));
    }
    painter.end();
    // Sensor noise: what makes camera photos large and slow to decode.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(25)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

// The photos are made once and kept between runs: writing them takes minutes.
QStringList cameraPhotos(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    QList<int> missing;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(u"婚礼照片%1￥%2.jpg"_s.arg(i + 1, 3, 10, QChar(u'0')).arg(500 + i));
        paths << path;
        QImageReader reader(path);
        if (reader.size() != CameraSize)
            missing << i;
    }
    if (!missing.isEmpty()) {
        std::printf("writing %lld camera photos of %dx%d into %s (once; they are kept) ...\n",
                    qlonglong(missing.size()), CameraSize.width(), CameraSize.height(), qPrintable(folder));
        std::fflush(stdout);
        QElapsedTimer timer;
        timer.start();
        std::atomic<int> done = 0;
        QThreadPool pool;
        for (const int i : std::as_const(missing)) {
            pool.start([&, i] {
                cameraPhoto(i).save(paths.at(i), "JPEG", 90);
                ++done;
            });
        }
        pool.waitForDone();
        std::printf("  written in %.1f s\n", ms(timer) / 1000);
    }
    return paths;
}

// The same photos with an embedded preview, as cameras and phones write them; kept like them.
QStringList previewPhotos(const QString &folder, const QStringList &photos)
{
    QDir().mkpath(folder);
    QStringList paths;
    QThreadPool pool;
    for (const QString &photo : photos) {
        const QString path = QDir(folder).filePath(QFileInfo(photo).fileName());
        paths << path;
        if (QFileInfo::exists(path))
            continue;
        pool.start([photo, path] {
            QFile in(photo);
            QFile out(path);
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(ExifPhoto::withExif(in.readAll(), 1, ThumbnailLoader::decode(photo, PreviewSize.width())));
        });
    }
    pool.waitForDone();
    return paths;
}

qint64 readAll(const QStringList &paths)
{
    qint64 bytes = 0;
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes;
}

struct LoadTimes {
    double first = 0;
    double screenful = 0;
    double all = 0;
    int delivered = 0;
};

LoadTimes loadThroughLoader(ThumbnailLoader &loader, const QStringList &paths)
{
    LoadTimes times;
    QElapsedTimer timer;
    QEventLoop loop;
    QObject receiver;
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver, [&] {
        ++times.delivered;
        if (times.delivered == 1)
            times.first = ms(timer);
        if (times.delivered == std::min<int>(Screenful, int(paths.size())))
            times.screenful = ms(timer);
    });
    QObject::connect(&loader, &ThumbnailLoader::finished, &receiver, [&] {
        times.all = ms(timer);
        loop.quit();
    });
    timer.start();
    loader.load(paths);
    if (loader.isLoading())
        loop.exec();
    return times;
}

struct Visits {
    LoadTimes cold;    // the first start: nothing in memory
    LoadTimes restart; // the next start: a new loader, with whatever the first left on disk
    qint64 restartDecodes = 0;
};

// `cacheFolder` empty and no previews: the loader as it was before the disk cache.
Visits visits(const QStringList &paths, const QString &cacheFolder, bool previews)
{
    Visits result;
    for (LoadTimes *times : {&result.cold, &result.restart}) {
        ThumbnailLoader loader;
        loader.setCacheFolder(cacheFolder);
        loader.setEmbeddedPreviews(previews);
        *times = loadThroughLoader(loader, paths);
        result.restartDecodes = loader.decodeCount();
    }
    return result;
}

// Milliseconds a thumbnail takes to make from its file, one after another on this thread.
double perPicture(const QStringList &paths, bool previews)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths)
        ThumbnailLoader::make(path, previews);
    return ms(timer) / std::max<qsizetype>(1, paths.size());
}

double decodeDirectly(const QStringList &paths, int threads)
{
    QElapsedTimer timer;
    timer.start();
    if (threads <= 1) {
        for (const QString &path : paths)
            ThumbnailLoader::decode(path);
        return ms(timer);
    }
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (const QString &path : paths)
        pool.start([path] { ThumbnailLoader::decode(path); });
    pool.waitForDone();
    return ms(timer);
}

double decodeFullSize(const QStringList &paths)
{
    QElapsedTimer timer;
    timer.start();
    qint64 width = 0;
    for (const QString &path : paths) {
        QImageReader reader(path);
        width += reader.read()
                     .scaled(ThumbnailLoader::BoxSize, ThumbnailLoader::BoxSize, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation)
                     .width();
    }
    return width > 0 ? ms(timer) : 0;
}

int runCatalogue(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int pictures = 300;
    int repeats = 3;
    QString cache = u"/tmp/zuva_bench_catalogue"_s;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            pictures = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc)
            cache = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: zuva_bench catalogue [--pictures N] [--repeat N] [--cache FOLDER]\n"
                                 "  N camera photos (default 300) are written once into FOLDER/photos\n"
                                 "  (default /tmp/zuva_bench_catalogue) and kept for later runs\n");
            return 2;
        }
    }
    const int cores = std::max(1, QThread::idealThreadCount());
    std::printf("cores: %d\n\n", cores);

    // The category tree.
    {
        QTemporaryDir temporary;
        const QString media = temporary.filePath(u"media"_s);
        makeLargeMediaFolder(media);
        QList<double> readTimes;
        QList<double> fillTimes;
        int nodes = 0;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            QElapsedTimer timer;
            timer.start();
            const QList<CategoryTree::Node> tree = CategoryTree::read(media);
            readTimes << ms(timer);
            QStandardItemModel model;
            timer.restart();
            CategoryTree::fill(model, tree, QIcon());
            fillTimes << ms(timer);
            nodes = CategoryTree::count(tree);
        }
        std::printf("category tree: %d folders, 5000 files\n", nodes);
        std::printf("  read folders   %8.1f ms (median of %d)\n", median(readTimes), repeats);
        std::printf("  fill the model %8.1f ms\n\n", median(fillTimes));
    }

    const QString folder = QDir(cache).filePath(u"photos"_s);
    const QStringList paths = cameraPhotos(folder, pictures);
    const qint64 bytes = readAll(paths); // every run starts with the photos in the system's file cache
    std::printf("category of %d camera photos (%dx%d JPEG, %.1f MiB in all, in the file cache)\n", pictures,
                CameraSize.width(), CameraSize.height(), double(bytes) / 1048576.0);

    {
        QElapsedTimer timer;
        timer.start();
        const CategoryFolder::Content content = CategoryFolder::read(folder);
        std::printf("  read the category folder (list, order keys)  %8.1f ms  (%lld pictures)\n", ms(timer),
                    qlonglong(content.pictures.size()));
    }

    const QStringList withPreviews = previewPhotos(QDir(cache).filePath(u"photos-exif"_s), paths);
    readAll(withPreviews);
    std::printf("the same photos with a %dx%d preview embedded in their EXIF data\n\n", PreviewSize.width(),
                PreviewSize.height());

    // Each run decodes the category directly on every core, then through the loader, so that both
    // meet the same load from other programs on the machine.
    for (int repeat = 0; repeat < repeats; ++repeat) {
        const double direct = decodeDirectly(paths, cores);
        ThumbnailLoader loader;
        loader.setCacheFolder(QString());
        loader.setEmbeddedPreviews(false);
        const LoadTimes first = loadThroughLoader(loader, paths);
        const LoadTimes again = loadThroughLoader(loader, paths);
        std::printf("run %d\n", repeat + 1);
        std::printf("  baseline: direct scaled decodes, %d threads  %8.1f ms  (%.1f ms each)\n", cores, direct,
                    direct / pictures);
        std::printf("  loader (%d threads): first thumbnail     %8.1f ms\n", cores, first.first);
        std::printf("  loader: first %2d thumbnails              %8.1f ms\n", std::min(Screenful, pictures),
                    first.screenful);
        std::printf("  loader: all %3d thumbnails               %8.1f ms  (%.1f ms each)\n", first.delivered,
                    first.all, first.all / std::max(1, first.delivered));
        std::printf("  loader: second visit, all from memory    %8.2f ms  (decodes in all: %lld)\n", again.all,
                    qlonglong(loader.decodeCount()));

        // Before: memory only, no previews, so a restart decodes everything again. After: a fresh
        // disk cache on the first start, the filled one on the restart.
        std::printf("  %-44s %12s %12s\n", "start of the program, category shown", "before", "after");
        for (const bool embedded : {false, true}) {
            const QStringList &photos = embedded ? withPreviews : paths;
            QTemporaryDir disk;
            const Visits before = visits(photos, QString(), false);
            const Visits after = visits(photos, disk.filePath(u"thumbnails/normal"_s), true);
            const char *kind = embedded ? "with previews" : "plain";
            std::printf("  %-13s cold:    first %2d thumbnails   %9.1f ms %9.1f ms\n", kind,
                        std::min(Screenful, pictures), before.cold.screenful, after.cold.screenful);
            std::printf("  %-13s cold:    all %3d thumbnails     %9.1f ms %9.1f ms\n", "", pictures, before.cold.all,
                        after.cold.all);
            std::printf("  %-13s restart: first %2d thumbnails   %9.1f ms %9.1f ms\n", "",
                        std::min(Screenful, pictures), before.restart.screenful, after.restart.screenful);
            std::printf(
                "  %-13s restart: all %3d thumbnails     %9.1f ms %9.1f ms  (decodes on restart: %lld / %lld)\n", "",
                pictures, before.restart.all, after.restart.all, qlonglong(before.restartDecodes),
                qlonglong(after.restartDecodes));
        }
    }

    // One picture at a time on one thread: the scaled decode against the embedded preview.
    const QStringList previewSample = withPreviews.mid(0, std::min<int>(30, int(withPreviews.size())));
    const double scaled = perPicture(previewSample, false);
    const double embedded = perPicture(previewSample, true);
    std::printf("per picture, one thread (%lld photos with previews): scaled decode %.2f ms, embedded preview %.2f ms"
                "  (%.1fx)\n",
                qlonglong(previewSample.size()), scaled, embedded, scaled / std::max(0.001, embedded));

    const double single = decodeDirectly(paths, 1);
    std::printf("baseline: direct scaled decodes, one thread   %8.1f ms  (%.1f ms each)\n", single, single / pictures);
    const QStringList sample = paths.mid(0, std::min<int>(10, int(paths.size())));
    const double full = decodeFullSize(sample);
    std::printf("for scale: full-size decode then scale, one thread  %.1f ms each (%lld pictures)\n",
                full / sample.size(), qlonglong(sample.size()));
    return 0;
}

} // namespace

BENCH_COMMAND(catalogue, "category tree fill and thumbnails of camera photos; compares with direct decodes",
              runCatalogue);
