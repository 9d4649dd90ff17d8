#pragma once

#include <QSortFilterProxyModel>

class QFileSystemModel;

// Stands between a file-system model and the catalogue's file list: of the folder being shown
// it lets through only the files that are not pictures (videos and the like), sorted by name.
// The folders leading to that folder pass too, so the list can be rooted there.
class ListedFileFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ListedFileFilter(QFileSystemModel *source, QObject *parent = nullptr);

    // Roots the filter at `folder`; returns the index the view takes as its root.
    QModelIndex setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    QString filePath(const QModelIndex &index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QFileSystemModel *m_source;
    QString m_folder;
};
