#include "ExifPhoto.h"
#include "catalogue/ThumbnailCache.h"
#include "catalogue/ThumbnailLoader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Thumbnails shared with other programs through the desktop's thumbnail cache, and the previews
// cameras embed in photos: entries written as the freedesktop standard says are used without
// decoding and ours can be read the same way; stale entries are replaced; previews are used
// when large enough, ignored otherwise, and turned upright as the camera recorded.
class TestThumbnailCache : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cache;

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString writePhoto(const QString &name, QColor colour) const
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(colour);
        return writeFile(name, ExifPhoto::jpeg(image));
    }
    // Left half `left`, right half `right`: shows which way a picture was turned.
    static QImage halves(QSize size, QColor left, QColor right)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(right);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixelColor(x, y, left);
        return image;
    }
    static bool near(QColor a, QColor b)
    {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    }
    static QImage loadOne(ThumbnailLoader &loader, const QString &path)
    {
        QImage delivered;
        QObject receiver;
        QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, &receiver,
                         [&delivered](const QString &, const QImage &image) { delivered = image; });
        loader.load(QStringList{path});
        if (!QTest::qWaitFor([&] { return !loader.isLoading(); }, 20000))
            qWarning("loader did not finish");
        return delivered;
    }
    // What the standard names the entry of `path`: md5 of its file:// URI, in hex, ".png".
    QString standardEntry(const QString &path) const
    {
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        return m_cache + u'/' + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
               + u".png"_s;
    }
    // An entry as another program writes it: a PNG with the URI and modification time.
    void writeStandardEntry(const QString &path, qint64 mtime, QColor colour) const
    {
        QImage thumbnail(128, 96, QImage::Format_RGB32);
        thumbnail.fill(colour);
        thumbnail.setText(u"Thumb::URI"_s, QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
        thumbnail.setText(u"Thumb::MTime"_s, QString::number(mtime));
        QVERIFY(QDir().mkpath(m_cache));
        QVERIFY(thumbnail.save(standardEntry(path), "PNG"));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_cache = m_dir->filePath(u"cache/thumbnails/normal"_s);
    }

    void anotherProgramsEntryIsUsedWithoutDecoding()
    {
        const QString path = writePhoto(u"婚车 花门.jpg"_s, Qt::red); // a space and Chinese: percent-encoded URI
        QVERIFY(standardEntry(path).contains(u"/cache/thumbnails/normal/"_s));
        writeStandardEntry(path, QFileInfo(path).lastModified().toSecsSinceEpoch(), Qt::green);

        ThumbnailLoader loader;
        loader.setCacheFolder(m_cache);
        const QImage image = loadOne(loader, path);
        QCOMPARE(loader.decodeCount(), 0);
        QVERIFY(image.width() <= ThumbnailLoader::BoxSize && image.height() <= ThumbnailLoader::BoxSize);
        QVERIFY(near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::green));
    }

    void staleEntryIsReplaced()
    {
        const QString path = writePhoto(u"鲜花.jpg"_s, Qt::red);
        const qint64 mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();
        writeStandardEntry(path, mtime - 100, Qt::green);

        {
            ThumbnailLoader loader;
            loader.setCacheFolder(m_cache);
            const QImage image = loadOne(loader, path);
            QCOMPARE(loader.decodeCount(), 1);
            QVERIFY(near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::red));
        } // the entry is written after the thumbnail is shown; the loader waits for that as it goes
        const QImage entry(standardEntry(path));
        QCOMPARE(entry.text(u"Thumb::MTime"_s), QString::number(mtime));
        QVERIFY(near(entry.pixelColor(entry.width() / 2, entry.height() / 2), Qt::red));
    }

    void ourEntryIsReadableAsTheStandardSays()
    {
        const QString path = writePhoto(u"场地布置￥800.jpg"_s, Qt::blue);
        {
            ThumbnailLoader loader;
            loader.setCacheFolder(m_cache);
            QVERIFY(!loadOne(loader, path).isNull());
            QCOMPARE(loader.decodeCount(), 1);
        }
        const QString entryPath = standardEntry(path);
        QImageReader reader(entryPath);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage entry = reader.read();
        QVERIFY(!entry.isNull());
        QCOMPARE(entry.size(), QSize(128, 96));
        QCOMPARE(entry.text(u"Thumb::URI"_s), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
        QCOMPARE(entry.text(u"Thumb::MTime"_s), QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
        const auto mode = [](const QString &file) { return QFile::permissions(file) & 0x7077; }; // owner, group, others
        QCOMPARE(mode(entryPath), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(mode(m_cache), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(mode(QFileInfo(m_cache).absolutePath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QDir(m_cache).entryList(QDir::Files), QStringList{QFileInfo(entryPath).fileName()});

        // The next start of the program takes it from the disk.
        ThumbnailLoader restarted;
        restarted.setCacheFolder(m_cache);
        const QImage image = loadOne(restarted, path);
        QCOMPARE(restarted.decodeCount(), 0);
        QVERIFY(near(image.pixelColor(image.width() / 2, image.height() / 2), Qt::blue));
    }

    void embeddedPreviewTurnedUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("preview"); // invalid: none embedded
        QTest::addColumn<bool>("usesPreview");
        for (const int orientation : {1, 3, 6, 8}) {
            QTest::addRow("no preview, orientation %d", orientation)
                << orientation << QSize(640, 480) << QSize() << false;
            QTest::addRow("large preview, orientation %d", orientation)
                << orientation << QSize(640, 480) << QSize(160, 120) << true;
            QTest::addRow("small preview, orientation %d", orientation)
                << orientation << QSize(640, 480) << QSize(96, 72) << false;
        }
        QTest::newRow("preview of another shape (padded)") << 1 << QSize(600, 400) << QSize(160, 120) << false;
    }
    void embeddedPreviewTurnedUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, photo);
        QFETCH(QSize, preview);
        QFETCH(bool, usesPreview);
        // The photo is red | blue, its preview green | magenta, as the camera stored them.
        const QByteArray bytes =
            ExifPhoto::withExif(ExifPhoto::jpeg(halves(photo, Qt::red, Qt::blue)), orientation,
                                preview.isValid() ? halves(preview, Qt::green, Qt::magenta) : QImage());
        const QString path = writeFile(u"照片.jpg"_s, bytes);

        ThumbnailLoader loader;
        loader.setCacheFolder(m_cache);
        const QImage image = loadOne(loader, path);
        QVERIFY(!image.isNull());
        QVERIFY(image != ThumbnailLoader::placeholder());
        const QColor left = usesPreview ? QColor(Qt::green) : QColor(Qt::red);
        const QColor right = usesPreview ? QColor(Qt::magenta) : QColor(Qt::blue);
        // Where the stored left half shows after turning, and where the right half does.
        const int w = image.width();
        const int h = image.height();
        QPoint first(w / 4, h / 2);
        QPoint second(w * 3 / 4, h / 2);
        const bool portrait = orientation == 6 || orientation == 8;
        QCOMPARE(h > w, portrait);
        if (portrait) {
            first = QPoint(w / 2, h / 4);
            second = QPoint(w / 2, h * 3 / 4);
        }
        if (orientation == 3 || orientation == 8)
            std::swap(first, second);
        QVERIFY2(near(image.pixelColor(first), left), qPrintable(image.pixelColor(first).name()));
        QVERIFY2(near(image.pixelColor(second), right), qPrintable(image.pixelColor(second).name()));
    }
};

QTEST_MAIN(TestThumbnailCache)
#include "tst_thumbnailcache.moc"
