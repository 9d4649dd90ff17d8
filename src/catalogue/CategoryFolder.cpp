/*
 * Sorts one category folder's files into pictures and other files, orders each group, and decides
 * how the right-hand pane is split between thumbnails and the file list. read builds the Content,
 * and panes turns it into a layout choice.
 */
#include "CategoryFolder.h"

#include "NameOrder.h"
#include "ThumbnailOrder.h"
#include "app/AppConfig.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CategoryFolder {

bool isUsableMediaFolder(const QString &folder)
{
    // A blank or whitespace-only path fails before the disk is touched, because the checks
    // short-circuit.
    return !folder.trimmed().isEmpty() && QFileInfo(folder).isDir() && !AppConfig::IsFolderEmpty(folder);
}

bool isPictureFile(const QString &fileName)
{
    static const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"bmp"_s, u"gif"_s, u"emf"_s, u"wmf"_s, u"png"_s};
    // The extension is whatever follows the last dot, so "a.b.JPG" counts as a picture and a name
    // with no dot never does.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    return std::any_of(extensions.begin(), extensions.end(),
                       [extension](const QString &known) { return extension.compare(known, Qt::CaseInsensitive) == 0; });
}

bool isListedFile(const QFileInfo &entry)
{
    return !entry.isDir() && !entry.fileName().startsWith(u'.') && !isPictureFile(entry.fileName());
}

Content read(const QString &folder)
{
    Content content;
    // Hidden and system files are requested as well, so only names beginning with "." are left
    // out, by the check below.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        // Counts pictures and other files alike; sub-folders are not counted because only Files
        // are listed.
        ++content.fileCount;
        if (isPictureFile(entry.fileName()))
            content.pictures.append(entry);
        else
            content.listed.append(entry);
    }
    ThumbnailOrder::sort(content.pictures);
    // The stable sort keeps the directory's order for names that NameOrder ranks as equal.
    std::stable_sort(content.listed.begin(), content.listed.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return NameOrder::lessThan(a.fileName(), b.fileName());
    });
    return content;
}

Panes panes(const Content &content)
{
    const bool pictures = !content.pictures.isEmpty();
    const bool others = !content.listed.isEmpty();
    if (pictures && others)
        return Panes::Shared;
    if (pictures)
        return Panes::ThumbnailsOnly;
    if (others)
        return Panes::FileListOnly;
    return Panes::None;
}

} // namespace CategoryFolder
