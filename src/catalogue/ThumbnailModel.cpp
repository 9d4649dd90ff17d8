/*
 * Keeps one row per file in a flat list, plus a hash from each file's absolute path to its row, so
 * that thumbnails arriving later by path find their row. setFiles resets the model and rebuilds
 * both containers together, so the two always agree. Each row starts with no image until
 * setThumbnail supplies one, and that call signals only the decoration and loaded roles.
 */
#include "ThumbnailModel.h"

// A flat list: any valid parent has no children.
int ThumbnailModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant ThumbnailModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of another model, rows out of range and indexes that have a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item.file.fileName();
    case Qt::DecorationRole:
        // A null image gives an invalid QVariant, so the view draws no decoration at all.
        return item.image.isNull() ? QVariant() : QVariant(item.image);
    case PathRole:
        return item.file.absoluteFilePath();
    case LoadedRole:
        return !item.image.isNull();
    default:
        return {};
    }
}

void ThumbnailModel::setFiles(const QList<QFileInfo> &files)
{
    beginResetModel();
    m_items.clear();
    m_rows.clear();
    m_items.reserve(files.size());
    for (const QFileInfo &file : files) {
        // The row is taken before the append, so it is the row the item gets; the third file gets
        // 2. A duplicate path keeps only its last row.
        m_rows.insert(file.absoluteFilePath(), int(m_items.size()));
        m_items.append(Item{file, {}});
    }
    endResetModel();
}

void ThumbnailModel::setThumbnail(const QString &path, const QImage &image)
{
    const int row = rowOf(path);
    // A path not in the current file set, such as one left from an earlier setFiles, is dropped.
    if (row < 0)
        return;
    m_items[row].image = image;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole, LoadedRole});
}

QString ThumbnailModel::path(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).file.absoluteFilePath() : QString();
}

QString ThumbnailModel::fileName(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row).file.fileName() : QString();
}

QStringList ThumbnailModel::paths() const
{
    QStringList result;
    result.reserve(m_items.size());
    for (const Item &item : m_items)
        result.append(item.file.absoluteFilePath());
    return result;
}
