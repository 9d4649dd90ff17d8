/*
 * Reads and writes entries of a per-user thumbnail folder. An entry is named by the MD5 hex of the
 * picture's encoded file URI plus ".png", and its PNG text fields record that URI, the file's
 * modification second and its byte size. find() accepts an entry only when all of these still
 * match the file. store() stamps them, writes to a temporary file in the folder and renames it
 * over the entry. An empty folder turns both methods into no-ops.
 */
#include "ThumbnailCache.h"

#include "CatalogueLog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Whole seconds since the epoch, so a change within the same second is caught only by the size
// field.
QString mtimeOf(const QFileInfo &file) { return QString::number(file.lastModified().toSecsSinceEpoch()); }

} // namespace

QString ThumbnailCache::defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as is an unset or empty one.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.cache"_s;
    return base + u"/thumbnails/normal"_s;
}

QByteArray ThumbnailCache::uri(const QString &path)
{
    // The path is made absolute first, so one picture gives one URI, and one entry name, whatever
    // the working directory.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailCache::entryName(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri(path), QCryptographicHash::Md5).toHex()) + u".png"_s;
}

QString ThumbnailCache::entryPath(const QString &path) const { return m_folder + u'/' + entryName(path); }

QImage ThumbnailCache::find(const QFileInfo &file) const
{
    if (m_folder.isEmpty())
        return {};
    QImageReader reader(entryPath(file.absoluteFilePath()), "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Thumb::Size is optional; when present it catches a change within the same second.
    const QString size = image.text(u"Thumb::Size"_s);
    // A URI mismatch rejects an entry whose name was not made from this file.
    if (image.text(u"Thumb::URI"_s).toLatin1() != uri(file.absoluteFilePath())
        || image.text(u"Thumb::MTime"_s) != mtimeOf(file) || (!size.isEmpty() && size != QString::number(file.size())))
        return {};
    return image;
}

bool ThumbnailCache::store(const QFileInfo &file, const QImage &thumbnail) const
{
    // Callers must scale down first: an oversized thumbnail is refused rather than shrunk.
    if (m_folder.isEmpty() || thumbnail.isNull() || thumbnail.width() > NormalSize || thumbnail.height() > NormalSize)
        return false;
    // Pictures inside the cache itself are not thumbnailed.
    if (file.absoluteFilePath().startsWith(m_folder + u'/'))
        return false;
    if (!QFileInfo::exists(m_folder)) {
        // The cache and its size folders are the user's alone.
        const QString parent = QFileInfo(m_folder).absolutePath();
        // Checked before mkpath, which would create the parent; only a parent made here is
        // restricted.
        const bool parentMade = !QFileInfo::exists(parent);
        if (!QDir().mkpath(m_folder))
            return false;
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(m_folder, owner);
        if (parentMade)
            QFile::setPermissions(parent, owner);
    }

    QImage image = thumbnail;
    image.setText(u"Thumb::URI"_s, QString::fromLatin1(uri(file.absoluteFilePath())));
    image.setText(u"Thumb::MTime"_s, mtimeOf(file));
    image.setText(u"Thumb::Size"_s, QString::number(file.size()));
    image.setText(u"Software"_s, u"Zuva"_s);

    // Written under a temporary name in the same folder (mode 0600) and renamed over the entry,
    // so another program never reads half a thumbnail.
    QTemporaryFile temporary(m_folder + u"/zuva-XXXXXX.png"_s);
    if (!temporary.open())
        return false;
    QImageWriter writer(&temporary, "png");
    if (!writer.write(image) || !temporary.flush()) {
        qCDebug(lcCatalogue) << "cannot write thumbnail of" << file.absoluteFilePath() << writer.errorString();
        return false;
    }
    temporary.close();
    // std::rename replaces an existing entry on POSIX systems, so readers see either the old file
    // or the complete new one.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(entryPath(file.absoluteFilePath())).constData())
        != 0)
        return false;
    // Only after a successful rename is the file kept; on every earlier failure the QTemporaryFile
    // destructor deletes the temporary.
    temporary.setAutoRemove(false);
    return true;
}
