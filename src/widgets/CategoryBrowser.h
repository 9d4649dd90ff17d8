#pragma once

#include "catalogue/CategoryFolder.h"

#include <QSplitter>

#include <memory>

class ListedFileFilter;
class QButtonGroup;
class QFileIconProvider;
class QFileSystemModel;
class QImage;
class QLabel;
class QListView;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class ThumbnailLoader;
class ThumbnailModel;

// The catalogue's browsing part, shared by the windows that show the media folder: the category
// tree on the left, and on the right the pictures of the chosen category as thumbnails
// (`ImageEnMView1`) with its other files (videos) in a file list below them (`ShellListView1`,
// with its view-style toolbar). Thumbnails are decoded off the window's thread, those in sight
// first. The owning window reacts to the clicks; what a click means is its own business.
class CategoryBrowser : public QSplitter {
    Q_OBJECT

public:
    // `treeName` is the tree's object name in the owning window.
    CategoryBrowser(const QString &treeName, QWidget *parent);
    ~CategoryBrowser() override;

    // Rebuilds the tree from the folders below `mediaFolder` (sorted at every level).
    void fill(const QString &mediaFolder);
    // Empties the tree and the right-hand pane.
    void clear();
    void cancelLoading();

    // Selects the node at `treeIndex` (tree order) and reports it as clicked; false when there is none.
    bool selectNode(int treeIndex);
    QModelIndex currentNode() const;
    QString nodeText() const;
    QStringList nodeTexts() const; // from the top node down to the selected one
    QString nodePath() const;      // the same joined with "\"
    QStringList nodeTextsInTreeOrder() const;
    int lastNodeIndexWithText(const QString &text) const;

    // Shows the selected category: points the file list at its folder, fills the thumbnails
    // (the first one current), and shares the pane between them. Returns what the folder holds.
    CategoryFolder::Content showCategory();
    QString thumbnailPath(int row) const;
    QString thumbnailFileName(int row) const;
    QString listedFilePath(const QModelIndex &index) const;
    // "正在载入图片 n / m …" while thumbnails are being made, else empty.
    QString loadProgress() const;

    QTreeView *tree() const { return m_tree; }
    QListView *thumbnailView() const { return m_ImageEnMView1; }
    QListView *fileList() const { return m_ShellListView1; }

Q_SIGNALS:
    // Mouse clicks and keyboard moves alike; never for a selection the browser makes itself.
    void categoryClicked();
    void pictureClicked(int row);
    void pictureDoubleClicked(int row);
    void fileClicked(const QModelIndex &index);
    void fileDoubleClicked(const QModelIndex &index);
    void loadProgressChanged();

private:
    QWidget *buildRightPane();
    void setFileListStyle(int style);
    void sharePane(CategoryFolder::Panes panes);
    void clearCategory();
    void onThumbnailReady(const QString &path, const QImage &image);

    std::unique_ptr<QFileIconProvider> m_iconProvider;
    QStandardItemModel *m_nodes;
    ThumbnailModel *m_thumbnails;
    ThumbnailLoader *m_loader;
    QFileSystemModel *m_files;
    ListedFileFilter *m_listed;
    int m_thumbnailsTotal = 0;
    bool m_selecting = false; // set while the browser itself moves a selection

    QTreeView *m_tree = nullptr;
    QWidget *m_rightPane = nullptr;
    QListView *m_ImageEnMView1 = nullptr;
    QWidget *m_panelvideo = nullptr;
    QListView *m_ShellListView1 = nullptr;
    QButtonGroup *m_viewStyles = nullptr;
    QLabel *m_lblEmpty = nullptr;
};
