/*
 * Acts as a proxy over a QFileSystemModel for the catalogue's file list. setFolder stores the
 * cleaned absolute path and roots the source model there. filterAcceptsRow then admits the folders
 * on the path down to that folder, and the files directly inside it that
 * CategoryFolder::isListedFile accepts. Rows are sorted by file name with NameOrder::lessThan.
 */
#include "ListedFileFilter.h"

#include "CategoryFolder.h"
#include "NameOrder.h"

#include <QDir>
#include <QFileSystemModel>

ListedFileFilter::ListedFileFilter(QFileSystemModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
    // The source model fills in rows as it reads folders, and dynamic sorting filters and sorts
    // those rows as they arrive.
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

QModelIndex ListedFileFilter::setFolder(const QString &folder)
{
    // The path is cleaned the same way as the entries in filterAcceptsRow, so the two can be
    // compared as plain strings.
    m_folder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QModelIndex sourceRoot = m_source->setRootPath(m_folder);
    if (m_folder.isEmpty()) {
        // With no folder, every directory is rejected, so the view shows nothing.
        invalidateFilter();
        return {};
    }
    invalidateFilter();
    return mapFromSource(sourceRoot);
}

QString ListedFileFilter::filePath(const QModelIndex &index) const { return m_source->filePath(mapToSource(index)); }

bool ListedFileFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = m_source->index(sourceRow, 0, sourceParent);
    const QFileInfo entry = m_source->fileInfo(index);
    if (entry.isDir()) {
        // Only the shown folder and the folders above it, so that the list can be rooted there.
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        // The trailing slash keeps "/m/A" from counting as an ancestor of "/m/AB". A path such as
        // "/" already ends in one.
        return !m_folder.isEmpty() &&
               (m_folder == path || m_folder.startsWith(path.endsWith(u'/') ? path : path + u'/'));
    }
    // Files pass only when they sit directly in the shown folder, not in its subfolders.
    return m_source->filePath(sourceParent) == m_folder && CategoryFolder::isListedFile(entry);
}

bool ListedFileFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Only the file names are compared, whatever column the indexes point at.
    return NameOrder::lessThan(m_source->fileName(left), m_source->fileName(right));
}
