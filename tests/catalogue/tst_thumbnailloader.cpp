/*
 * Tests ThumbnailLoader through its public calls: decode() on its own, and load(), which delivers
 * one thumbnailReady per path and one finished per request while isLoading() is polled.
 * decodeCount() counts real decodes, so the tests use it to tell cached results from new work.
 * prioritize() reorders the waiting paths, while cancel() or a new load() drops a request. Each
 * test writes its pictures into a fresh temporary folder, and XDG_CACHE_HOME points at a temporary
 * folder for the whole run.
 */
#include "catalogue/ThumbnailLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Thumbnails made off the window's thread: scaled, cached, replaced when the file changes,
// a placeholder for what cannot be read, and nothing delivered once a request is cancelled.
class TestThumbnailLoader : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // A null format lets the file extension choose the format; the quality of 90 matters only for
    // lossy formats.
    QString writePicture(const QString &name, QSize size, QColor colour, const char *format = nullptr) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir->filePath(name);
        // qFatal ends the whole run, since a test without its input picture could prove nothing.
        if (!image.save(path, format, 90))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString writeBytes(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Waits until the loader has delivered its request; returns what arrived, by path.
    static QHash<QString, QImage> collect(ThumbnailLoader &loader, const QStringList &paths)
    {
        // Keyed by path, so a path delivered twice counts once and the caller can compare sizes
        // against the request.
        QHash<QString, QImage> delivered;
        QObject receiver;
        // The local receiver is the connection's context: it is destroyed on return, which
        // disconnects the lambda before delivered goes out of scope.
        QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver,
                         [&delivered](const QString &path, const QImage &image) { delivered.insert(path, image); });
        loader.load(paths);
        // qWaitFor processes events while polling, so queued signals arrive; a timeout only warns,
        // and the caller's comparisons then fail.
        if (!QTest::qWaitFor([&] { return !loader.isLoading(); }, 20000))
            qWarning("loader did not finish");
        return delivered;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Thumbnails these tests make stay out of the user's shared cache.
        static QTemporaryDir cache;
        QVERIFY(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }

    void init()
    {
        // A new folder for each test; replacing the pointer deletes the previous one, so file
        // names can repeat across tests.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void decodeFitsTheBoxKeepingTheShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("thumbnail");
        // The expected sizes fit a 125-pixel box: 4000×3000 scales by 125/4000 to 125×93.75, and
        // one pixel either way allows for rounding.
        QTest::newRow("camera landscape") << QSize(4000, 3000) << QSize(125, 93);
        // 300×1200 scales by 125/1200 to 31.25×125.
        QTest::newRow("portrait") << QSize(300, 1200) << QSize(31, 125);
        QTest::newRow("square") << QSize(500, 500) << QSize(125, 125);
        QTest::newRow("small picture is not enlarged") << QSize(40, 30) << QSize(40, 30);
    }
    void decodeFitsTheBoxKeepingTheShape()
    {
        QFETCH(QSize, size);
        const QString path = writePicture(u"照片.jpg"_s, size, QColor(200, 30, 30));
        const QImage image = ThumbnailLoader::decode(path);
        QVERIFY(!image.isNull());
        QFETCH(QSize, thumbnail);
        QVERIFY2(qAbs(image.width() - thumbnail.width()) <= 1 && qAbs(image.height() - thumbnail.height()) <= 1,
                 qPrintable(u"%1×%2"_s.arg(image.width()).arg(image.height())));
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // Loose bounds on the centre colour allow for JPEG loss while still showing that the
        // content survived scaling.
        QVERIFY(centre.red() > 170 && centre.green() < 70);
    }

    void unreadableFilesGetThePlaceholder()
    {
        const QString notJpeg = writeBytes(u"坏图.jpg"_s, "this is no picture at all");
        const QString empty = writeBytes(u"空.png"_s, QByteArray());
        // Only the first few header bytes of a JPEG, with no picture data after them.
        const QString truncated = writeBytes(u"半张.jpg"_s, QByteArray::fromHex("ffd8ffe000104a464946"));
        const QString metafile = writeBytes(u"图元.emf"_s, QByteArray(64, '\1'));
        // A PNG under a .jpg name is read by its content, so it gets a real 60×40 thumbnail and
        // not the placeholder.
        const QString pngNamedJpeg = writePicture(u"其实是png.jpg"_s, QSize(60, 40), Qt::blue, "PNG");
        const QString missing = m_dir->filePath(u"已删除.jpg"_s);

        ThumbnailLoader loader;
        const QStringList paths{notJpeg, empty, truncated, metafile, pngNamedJpeg, missing};
        const QHash<QString, QImage> delivered = collect(loader, paths);
        // Every path gets a delivery, even the one that was never written.
        QCOMPARE(delivered.size(), paths.size());
        const QImage placeholder = ThumbnailLoader::placeholder();
        QVERIFY(!placeholder.isNull());
        QVERIFY(placeholder.width() <= ThumbnailLoader::BoxSize && placeholder.height() <= ThumbnailLoader::BoxSize);
        for (const QString &path : {notJpeg, empty, truncated, metafile, missing})
            QVERIFY2(delivered.value(path) == placeholder, qPrintable(path));
        QCOMPARE(delivered.value(pngNamedJpeg).size(), QSize(60, 40));
    }

    void secondVisitComesFromMemory()
    {
        QStringList paths;
        for (int i = 0; i < 12; ++i)
            paths << writePicture(u"花%1.jpg"_s.arg(i), QSize(800, 600), QColor::fromHsv(i * 25, 200, 200));
        ThumbnailLoader loader;
        QSignalSpy finished(&loader, &ThumbnailLoader::finished);
        QCOMPARE(collect(loader, paths).size(), paths.size());
        QCOMPARE(loader.decodeCount(), paths.size());
        QCOMPARE(finished.size(), 1);

        // Another category in between, then back: every thumbnail arrives before load() returns.
        QCOMPARE(collect(loader, {writePicture(u"别的.jpg"_s, QSize(300, 200), Qt::green)}).size(), 1);
        QHash<QString, QImage> delivered;
        QObject receiver;
        connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver,
                [&delivered](const QString &path, const QImage &image) { delivered.insert(path, image); });
        // Called directly, not through collect: all twelve are now in memory, so they must all
        // arrive synchronously inside load() with no wait.
        loader.load(paths);
        QCOMPARE(delivered.size(), paths.size());
        QVERIFY(!loader.isLoading());
        // One finished for each load call, including the one served wholly from memory.
        QCOMPARE(finished.size(), 3);
        // Twelve from the first load plus the one for 别的.jpg; returning to the first category
        // decoded nothing.
        QCOMPARE(loader.decodeCount(), paths.size() + 1);
    }

    void changedFileIsReadAgain()
    {
        const QString path = writePicture(u"玫瑰花门￥300.jpg"_s, QSize(640, 480), Qt::red);
        const QString other = writePicture(u"百合.jpg"_s, QSize(640, 480), Qt::white);
        ThumbnailLoader loader;
        QCOMPARE(collect(loader, {path, other}).size(), 2);
        QCOMPARE(loader.decodeCount(), 2);

        // Rewritten at the same path as a blue portrait picture.
        writePicture(u"玫瑰花门￥300.jpg"_s, QSize(480, 640), Qt::blue);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moving the modification time a minute ahead makes the change visible even if the rewrite
        // fell within the same second as the first write.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();

        const QHash<QString, QImage> delivered = collect(loader, {path, other});
        // Only the changed file is decoded again (2 + 1); the unchanged one comes from the cache.
        QCOMPARE(loader.decodeCount(), 3);
        const QImage image = delivered.value(path);
        QVERIFY(image.height() > image.width());
        QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).blue() > 170);
    }

    void visibleThumbnailsComeFirst()
    {
        QStringList paths;
        for (int i = 0; i < 20; ++i)
            paths << writePicture(u"款式%1.jpg"_s.arg(i), QSize(1200, 900), QColor::fromHsv(i * 15, 200, 200));
        const QStringList shown = paths.mid(14, 4);

        // One worker thread, so decodes finish one at a time and arrive in the order they were
        // taken.
        ThumbnailLoader loader(nullptr, 1);
        loader.setCacheFolder(QString()); // memory only, so the second request decodes again
        QStringList arrived;
        connect(&loader, &ThumbnailLoader::thumbnailReady, this, [&arrived](const QString &path) { arrived << path; });
        loader.load(paths);
        // The one thread may have taken the first picture, and finished some, before this.
        const int taken = int(loader.decodeCount()) + 1;
        // Moves the four visible paths, items 14 to 17, to the front of the waiting queue.
        loader.prioritize(shown);
        QVERIFY(QTest::qWaitFor([&] { return !loader.isLoading(); }, 20000));
        QCOMPARE(arrived.size(), paths.size());
        for (const QString &path : shown)
            QVERIFY2(arrived.indexOf(path) < taken + shown.size(), qPrintable(path));
        // The four arrive one after another, in the order given to prioritize.
        QCOMPARE(arrived.mid(arrived.indexOf(shown.first()), shown.size()), shown);

        // Scrolling back while loading: the pictures now shown jump ahead of those still waiting.
        loader.clearCache();
        arrived.clear();
        const qint64 before = loader.decodeCount();
        loader.load(paths);
        const int takenAgain = int(loader.decodeCount() - before) + 1;
        // Item 19 is named first, so it must arrive before item 5, and item 5 must arrive among
        // the first takenAgain + 2 deliveries.
        loader.prioritize({paths.at(19), paths.at(5)});
        QVERIFY(QTest::qWaitFor([&] { return !loader.isLoading(); }, 20000));
        // clearCache emptied memory and the cache folder is off, so all twenty are decoded again.
        QCOMPARE(loader.decodeCount() - before, paths.size());
        QVERIFY(arrived.indexOf(paths.at(19)) < arrived.indexOf(paths.at(5)));
        QVERIFY(arrived.indexOf(paths.at(5)) < takenAgain + 2);
    }

    void cancelledRequestDeliversNothing()
    {
        QStringList first;
        QStringList second;
        for (int i = 0; i < 30; ++i)
            first << writePicture(u"甲%1.jpg"_s.arg(i), QSize(1600, 1200), Qt::darkRed);
        for (int i = 0; i < 3; ++i)
            second << writePicture(u"乙%1.jpg"_s.arg(i), QSize(1600, 1200), Qt::darkGreen);

        ThumbnailLoader loader(nullptr, 1);
        QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
        loader.load(first);
        // The worker may have finished a decode or two before the cancel; after it, only the one
        // decode already under way (one thread) may still complete.
        const int decodedBeforeCancel = loader.decodeCount();
        // Cancelling right after load(), while most of the 30 decodes are still queued.
        loader.cancel();
        QVERIFY(!loader.isLoading());
        // Events are processed for 300 ms, so that any late queued signal would have been counted.
        QTest::qWait(300);
        QCOMPARE(ready.size(), 0);
        QVERIFY2(loader.decodeCount() <= decodedBeforeCancel + 1, "queued decodes of a cancelled request must not run");
        // Fewer than all 30 decodes ran, which shows that the queue was dropped and not just left
        // undelivered.
        QVERIFY(loader.decodeCount() < first.size());

        // A new category replaces the one still loading: only its own thumbnails arrive. A fresh
        // loader, since the first one may already hold some of `first` in its cache and would hand
        // those out at once, rightly, while `first` was still the category shown.
        ThumbnailLoader replaced(nullptr, 1);
        QSignalSpy replacedReady(&replaced, &ThumbnailLoader::thumbnailReady);
        replaced.load(first);
        // The second load() replaces the first with no cancel in between.
        replaced.load(second);
        QVERIFY(QTest::qWaitFor([&] { return !replaced.isLoading(); }, 20000));
        // A short extra wait lets any queued delivery left from the first request show up before
        // the count is checked.
        QTest::qWait(100);
        QStringList arrived;
        for (const QList<QVariant> &signal : std::as_const(replacedReady))
            arrived << signal.at(0).toString();
        // Both lists are sorted, since only which thumbnails arrived is tested, not their order.
        arrived.sort();
        QStringList expected = second;
        expected.sort();
        QCOMPARE(arrived, expected);
    }
};

QTEST_MAIN(TestThumbnailLoader)
#include "tst_thumbnailloader.moc"
