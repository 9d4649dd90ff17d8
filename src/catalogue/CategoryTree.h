#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

class QAbstractItemModel;
class QIcon;
class QModelIndex;
class QStandardItemModel;

// The category tree: every folder below the media folder, at any depth, is a category named by
// the folder. Names beginning with "." are skipped, files never become nodes, and every level
// is sorted by name.
namespace CategoryTree {

struct Node {
    QString text;   // the folder's name, price tag included
    QString folder; // the category folder's absolute path
    QList<Node> children;
};

// The model role holding a node's folder.
inline constexpr int FolderRole = Qt::UserRole + 1;

// Node paths join the node texts from the top with this separator ("A婚车\奔驰").
inline const QString PathSeparator = QStringLiteral("\\");

// Reads the folders below `mediaFolder`. A folder that cannot be listed contributes no nodes,
// and a folder reached again through a link (a loop) is not entered twice.
QList<Node> read(const QString &mediaFolder);

// Number of nodes at every depth.
int count(const QList<Node> &tree);
// The node texts in tree order (depth first, parents before children), as the tree shows them.
QStringList textsInTreeOrder(const QList<Node> &tree);

// Replaces the model's contents with the tree: one read-only item per node, all with `icon`.
void fill(QStandardItemModel &model, const QList<Node> &tree, const QIcon &icon);

// The texts of a node and its ancestors, joined from the top.
QString nodePath(const QModelIndex &node);
// The text of the node's parent; the node's own text when it is at the top.
QString parentOrOwnText(const QModelIndex &node);

// Nodes numbered in tree order (depth first, parents before children, from 0).
QModelIndex nodeAt(const QAbstractItemModel &model, int treeIndex);
int treeIndexOf(const QModelIndex &node);
// The tree index of the last node whose text equals `text`; -1 when there is none.
int lastIndexWithText(const QAbstractItemModel &model, const QString &text);

} // namespace CategoryTree
