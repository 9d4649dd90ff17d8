/*
 * Reads the media folder's sub-folders, recursively, into a Node tree sorted by name, and copies
 * that tree into a QStandardItemModel whose items carry each folder's path. It also converts
 * between a node's position in pre-order tree order and its model index. textsInTreeOrder, nodeAt,
 * treeIndexOf and lastIndexWithText all count positions in that same order, so their indexes
 * agree.
 */
#include "CategoryTree.h"

#include "CatalogueLog.h"
#include "NameOrder.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CategoryTree {

namespace {

// `branch` holds the canonical paths of the folders from the root down to here. A folder that is
// already on it, such as a link back to an ancestor, is skipped, and so is one whose canonical
// path cannot be resolved, so the recursion always ends.
QList<Node> readFolder(const QString &folder, QSet<QString> &branch)
{
    QList<Node> nodes;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        const QString canonical = entry.canonicalFilePath();
        if (canonical.isEmpty() || branch.contains(canonical)) {
            qCDebug(lcCatalogue) << "not entering" << entry.absoluteFilePath();
            continue;
        }
        // The path is inserted only while its own sub-folders are being read, and removed
        // afterwards. A folder reached again through a sibling link is therefore still read.
        branch.insert(canonical);
        nodes.append(Node{name, entry.absoluteFilePath(), readFolder(entry.absoluteFilePath(), branch)});
        branch.remove(canonical);
    }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Node &a, const Node &b) { return NameOrder::alphabetical(a.text, b.text); });
    return nodes;
}

void appendItems(QStandardItem *parent, const QList<Node> &nodes, const QIcon &icon)
{
    for (const Node &node : nodes) {
        auto *item = new QStandardItem(icon, node.text);
        item->setEditable(false);
        // FolderRole keeps the absolute folder path, so a clicked item leads straight to its
        // folder.
        item->setData(node.folder, FolderRole);
        item->setToolTip(node.text);
        parent->appendRow(item);
        appendItems(item, node.children, icon);
    }
}

// Walks the tree in tree order; stops when `visit` returns false.
template <typename Visit> bool walk(const QAbstractItemModel &model, const QModelIndex &parent, Visit &visit)
{
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // This is a pre-order walk: a node is visited before its children. A false result from
        // `visit`, or from any deeper walk, stops the whole traversal.
        if (!visit(index) || !walk(model, index, visit))
            return false;
    }
    return true;
}

} // namespace

QList<Node> read(const QString &mediaFolder)
{
    QSet<QString> branch;
    // A folder that does not exist has no canonical path and gives an empty tree.
    const QString root = QFileInfo(mediaFolder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    branch.insert(root);
    return readFolder(mediaFolder, branch);
}

int count(const QList<Node> &tree)
{
    int total = 0;
    for (const Node &node : tree)
        total += 1 + count(node.children);
    return total;
}

QStringList textsInTreeOrder(const QList<Node> &tree)
{
    QStringList texts;
    // Each node's text comes before its children's texts, the same order that walk visits them in.
    for (const Node &node : tree)
        texts << node.text << textsInTreeOrder(node.children);
    return texts;
}

void fill(QStandardItemModel &model, const QList<Node> &tree, const QIcon &icon)
{
    // Removes the previous rows first, so refilling does not add duplicates.
    model.clear();
    appendItems(model.invisibleRootItem(), tree, icon);
}

QString nodePath(const QModelIndex &node)
{
    QStringList texts;
    for (QModelIndex index = node; index.isValid(); index = index.parent())
        texts.prepend(index.data(Qt::DisplayRole).toString());
    return texts.join(PathSeparator);
}

QString parentOrOwnText(const QModelIndex &node)
{
    const QModelIndex parent = node.parent();
    // For a top-level node, which has no parent, this is its own text.
    return (parent.isValid() ? parent : node).data(Qt::DisplayRole).toString();
}

QModelIndex nodeAt(const QAbstractItemModel &model, int treeIndex)
{
    QModelIndex found;
    int position = 0;
    auto visit = [&](const QModelIndex &index) {
        // Every visited node takes the next position. For A (with child A1) and then B, the
        // positions are A=0, A1=1, B=2, so treeIndex 2 finds B.
        if (position++ == treeIndex) {
            found = index;
            return false;
        }
        return true;
    };
    // A negative index, or one past the last node, leaves `found` invalid.
    if (treeIndex >= 0)
        walk(model, QModelIndex(), visit);
    return found;
}

int treeIndexOf(const QModelIndex &node)
{
    // The result is also -1 when the walk never meets the node.
    if (!node.isValid())
        return -1;
    int position = 0;
    int found = -1;
    auto visit = [&](const QModelIndex &index) {
        if (index == node) {
            found = position;
            return false;
        }
        ++position;
        return true;
    };
    walk(*node.model(), QModelIndex(), visit);
    return found;
}

int lastIndexWithText(const QAbstractItemModel &model, const QString &text)
{
    int position = 0;
    int found = -1;
    auto visit = [&](const QModelIndex &index) {
        // The walk is never stopped and `found` is overwritten on every match, so the last
        // matching node in tree order is the one returned.
        if (index.data(Qt::DisplayRole).toString() == text)
            found = position;
        ++position;
        return true;
    };
    walk(model, QModelIndex(), visit);
    return found;
}

} // namespace CategoryTree
