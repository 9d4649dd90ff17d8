#pragma once

#include <QAbstractListModel>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>

// The pictures of the category being shown, one row each, in thumbnail order. A row exists as
// soon as the category is read; its picture arrives later from the thumbnail loader.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the picture's full path
        LoadedRole,                  // whether its thumbnail has arrived
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setFiles(const QList<QFileInfo> &files);
    void clear() { setFiles({}); }
    // Shows the thumbnail of `path`; ignored when the file is not in the model.
    void setThumbnail(const QString &path, const QImage &image);

    QString path(int row) const;
    QString fileName(int row) const;
    QStringList paths() const;
    int rowOf(const QString &path) const { return m_rows.value(path, -1); }

private:
    struct Item {
        QFileInfo file;
        QImage image;
    };
    QList<Item> m_items;
    QHash<QString, int> m_rows;
};
