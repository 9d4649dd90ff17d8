/*
 * A splitter with a category tree on the left and, on the right, a thumbnail grid, a file list
 * with view-style buttons and a label for categories with nothing to show. fill reads the media
 * folder into the tree; showCategory reads the current node's folder, gives its pictures to
 * ThumbnailModel and ThumbnailLoader, roots the file list in that folder through ListedFileFilter,
 * and chooses the panes. Thumbnails arrive later through onThumbnailReady, and those in view are
 * moved up the loader's queue after scrolling. m_selecting is set around selection done in code,
 * so the handlers that follow keyboard moves emit no click signals then; mouse clicks come through
 * each view's clicked signal.
 */
#include "CategoryBrowser.h"

#include "ThumbnailDelegate.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/ListedFileFilter.h"
#include "catalogue/PriceTag.h"
#include "catalogue/ThumbnailLoader.h"
#include "catalogue/ThumbnailModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These values are also the button group's ids and what setFileListStyle is given; anything other
// than the first three falls to its default case, the Report layout.
enum FileListStyle { LargeIcons, SmallIcons, ListStyle, Report };

const QColor Ink(0x4A, 0x5D, 0x7A);
constexpr int TreeWidth = 250;

// The file list's view-style buttons carry small drawn icons, the same on every platform.
QIcon styleIcon(FileListStyle style)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    switch (style) {
    case LargeIcons:
        // Four 7×7 squares in a 2×2 grid, 2 pixels apart.
        for (const QPoint corner : {QPoint(2, 2), QPoint(11, 2), QPoint(2, 11), QPoint(11, 11)})
            painter.drawRect(QRect(corner, QSize(7, 7)));
        break;
    case SmallIcons:
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                // Two columns of three rows, each a small square with a short bar beside it.
                painter.drawRect(2 + column * 9, 3 + row * 6, 3, 3);
                painter.drawRect(6 + column * 9, 4 + row * 6, 3, 1);
            }
        break;
    case ListStyle:
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column) {
                // Four rows of two columns, each a dot and a bar.
                painter.drawRect(2 + column * 9, 2 + row * 5, 2, 2);
                painter.drawRect(5 + column * 9, 2 + row * 5, 4, 2);
            }
        break;
    case Report:
        for (int row = 0; row < 4; ++row) {
            // Four rows, each a dot and one long bar.
            painter.drawRect(2, 2 + row * 5, 2, 2);
            painter.drawRect(6, 2 + row * 5, 12, 2);
        }
        break;
    }
    return QIcon(picture);
}

// The pictures whose thumbnails the view shows now, top to bottom.
QStringList visibleThumbnails(QListView *view, const ThumbnailModel &model)
{
    QStringList paths;
    const QRect shown = view->viewport()->rect();
    // Cells are laid left to right with wrapping, so once a cell's top lies below the viewport no
    // later row can be visible and the scan stops.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect cell = view->visualRect(model.index(row));
        if (cell.intersects(shown))
            paths << model.path(row);
        else if (cell.top() > shown.bottom())
            break;
    }
    return paths;
}

// A mouse click is reported by the view's clicked signal; a current-item change without a
// pressed button follows the keyboard.
bool isKeyboardMove() { return QGuiApplication::mouseButtons() == Qt::NoButton; }

} // namespace

CategoryBrowser::CategoryBrowser(const QString &treeName, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_iconProvider(std::make_unique<QFileIconProvider>())
    , m_nodes(new QStandardItemModel(this))
    , m_thumbnails(new ThumbnailModel(this))
    , m_loader(new ThumbnailLoader(this))
    , m_files(new QFileSystemModel(this))
    , m_listed(new ListedFileFilter(m_files, this))
{
    setObjectName(u"splitter"_s);
    setChildrenCollapsible(false);
    // Folders and files are listed, without the "." and ".." entries.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Not read-only, so renaming in the file list renames the file on disk.
    m_files->setReadOnly(false);
    m_files->setIconProvider(m_iconProvider.get());

    m_tree = new QTreeView(this);
    m_tree->setObjectName(treeName);
    m_tree->setModel(m_nodes);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setUniformRowHeights(true);
    m_tree->setAnimated(false);
    m_tree->setMinimumWidth(160);
    m_tree->setIconSize(QSize(18, 18));
    QFont treeFont = m_tree->font();
    // The tree's text is 10% larger than the widget's default font.
    treeFont.setPointSizeF(treeFont.pointSizeF() * 1.1);
    m_tree->setFont(treeFont);

    addWidget(m_tree);
    addWidget(buildRightPane());
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // The tree starts 250 pixels wide; the stretch factors give any later resizing to the right
    // pane.
    setSizes({TreeWidth, 1000});

    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex &) { Q_EMIT categoryClicked(); });
    // currentChanged also fires on a mouse click; isKeyboardMove filters those out, so a click
    // emits categoryClicked once, through clicked.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (!m_selecting && index.isValid() && isKeyboardMove())
            Q_EMIT categoryClicked();
    });

    connect(m_loader, &ThumbnailLoader::thumbnailReady, this, &CategoryBrowser::onThumbnailReady);
    connect(m_loader, &ThumbnailLoader::finished, this, &CategoryBrowser::loadProgressChanged);
    // Scrolled-to thumbnails are made next; the timer waits for the scrolling to pause.
    auto *scrolled = new QTimer(this);
    scrolled->setSingleShot(true);
    scrolled->setInterval(50);
    connect(scrolled, &QTimer::timeout, this,
            [this] { m_loader->prioritize(visibleThumbnails(m_ImageEnMView1, *m_thumbnails)); });
    connect(m_ImageEnMView1->verticalScrollBar(), &QScrollBar::valueChanged, scrolled, qOverload<>(&QTimer::start));
}

CategoryBrowser::~CategoryBrowser()
{
    // The file models go before the icon provider they use, which the model does not own.
    delete m_listed;
    // The file model goes after the filter built over it.
    delete m_files;
}

QWidget *CategoryBrowser::buildRightPane()
{
    m_rightPane = new QWidget(this);
    m_rightPane->setObjectName(u"panelright"_s);

    m_ImageEnMView1 = new QListView(m_rightPane);
    m_ImageEnMView1->setObjectName(u"ImageEnMView1"_s);
    m_ImageEnMView1->setModel(m_thumbnails);
    m_ImageEnMView1->setItemDelegate(new ThumbnailDelegate(m_ImageEnMView1));
    m_ImageEnMView1->setViewMode(QListView::IconMode);
    m_ImageEnMView1->setMovement(QListView::Static);
    m_ImageEnMView1->setResizeMode(QListView::Adjust);
    m_ImageEnMView1->setFlow(QListView::LeftToRight);
    m_ImageEnMView1->setWrapping(true);
    m_ImageEnMView1->setUniformItemSizes(true);
    // Each grid cell is 12 pixels wider and taller than a thumbnail's cell, leaving space between
    // them.
    m_ImageEnMView1->setGridSize(ThumbnailDelegate::cellSize() + QSize(12, 12));
    m_ImageEnMView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ImageEnMView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ImageEnMView1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ImageEnMView1->setMouseTracking(true);
    m_ImageEnMView1->setFrameShape(QFrame::StyledPanel);
    QPalette white = m_ImageEnMView1->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_ImageEnMView1->setPalette(white);

    connect(m_ImageEnMView1, &QListView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT pictureClicked(index.row()); });
    // A keyboard move emits pictureClicked with the new row, as a click would.
    connect(m_ImageEnMView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (!m_selecting && index.isValid() && isKeyboardMove())
                    Q_EMIT pictureClicked(index.row());
            });
    connect(m_ImageEnMView1, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT pictureDoubleClicked(index.row()); });

    m_panelvideo = new QWidget(m_rightPane);
    m_panelvideo->setObjectName(u"panelvideo"_s);

    m_ShellListView1 = new QListView(m_panelvideo);
    m_ShellListView1->setObjectName(u"ShellListView1"_s);
    m_ShellListView1->setModel(m_listed);
    m_ShellListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Files may be renamed in place (F2), as in the system's own file lists.
    m_ShellListView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_ShellListView1->setMovement(QListView::Static);
    m_ShellListView1->setResizeMode(QListView::Adjust);
    m_ShellListView1->setUniformItemSizes(true);
    m_ShellListView1->setFrameShape(QFrame::StyledPanel);
    // Long names lose their middle, so the price tag's end and the extension stay readable.
    m_ShellListView1->setTextElideMode(Qt::ElideMiddle);

    auto *toolbar = new QWidget(m_panelvideo);
    toolbar->setObjectName(u"toolbarvideo"_s);
    auto *tools = new QVBoxLayout(toolbar);
    tools->setContentsMargins(0, 0, 4, 0);
    tools->setSpacing(2);
    // Exclusive, so only one view-style button is checked at a time.
    m_viewStyles = new QButtonGroup(this);
    m_viewStyles->setExclusive(true);
    const auto makeStyleButton = [&](const QString &name, const QString &hint, FileListStyle style) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(styleIcon(style));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_viewStyles->addButton(button, style);
        tools->addWidget(button);
        return button;
    };
    QToolButton *large = makeStyleButton(u"btnLargeIcons"_s, u"大图标"_s, LargeIcons);
    makeStyleButton(u"btnSmallIcons"_s, u"小图标"_s, SmallIcons);
    makeStyleButton(u"btnList"_s, u"列表"_s, ListStyle);
    // The report button is hidden; that layout is reached only when setFileListStyle is called
    // from code.
    makeStyleButton(u"btnReport"_s, u"详细信息"_s, Report)->setVisible(false);
    tools->addStretch();
    connect(m_viewStyles, &QButtonGroup::idClicked, this, &CategoryBrowser::setFileListStyle);
    // setChecked does not emit idClicked, so the starting style is applied by a direct call.
    large->setChecked(true);
    setFileListStyle(LargeIcons);

    auto *videoLayout = new QHBoxLayout(m_panelvideo);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->setSpacing(0);
    videoLayout->addWidget(toolbar);
    videoLayout->addWidget(m_ShellListView1, 1);

    connect(m_ShellListView1, &QListView::clicked, this, &CategoryBrowser::fileClicked);
    connect(m_ShellListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (!m_selecting && index.isValid() && isKeyboardMove())
                    Q_EMIT fileClicked(index);
            });
    connect(m_ShellListView1, &QListView::doubleClicked, this, &CategoryBrowser::fileDoubleClicked);

    // No spacing: the thumbnails take the pane's height less the file list's 100 pixels.
    auto *layout = new QVBoxLayout(m_rightPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ImageEnMView1, 1);
    layout->addWidget(m_panelvideo, 1);

    // What the pane says when the category itself holds no file (only sub-categories, or nothing yet).
    m_lblEmpty = new QLabel(m_rightPane);
    m_lblEmpty->setObjectName(u"lblEmpty"_s);
    m_lblEmpty->setAlignment(Qt::AlignCenter);
    m_lblEmpty->setWordWrap(true);
    m_lblEmpty->setFrameShape(QFrame::StyledPanel);
    m_lblEmpty->setAutoFillBackground(true);
    QPalette emptyPalette = m_lblEmpty->palette();
    emptyPalette.setColor(QPalette::Window, Qt::white);
    emptyPalette.setColor(QPalette::WindowText, QColor(0x88, 0x88, 0x88));
    m_lblEmpty->setPalette(emptyPalette);
    QFont emptyFont = m_lblEmpty->font();
    emptyFont.setPointSizeF(emptyFont.pointSizeF() * 1.2);
    m_lblEmpty->setFont(emptyFont);
    // The empty label shares the layout with the two panes; sharePane decides which of them are
    // visible.
    layout->addWidget(m_lblEmpty, 1);
    // A new browser shows only the empty label until a category is shown.
    sharePane(CategoryFolder::Panes::None);
    return m_rightPane;
}

void CategoryBrowser::setFileListStyle(int style)
{
    QListView *view = m_ShellListView1;
    // The grid size is reset first, so the two list layouts, which set none, do not keep the
    // previous style's grid.
    view->setGridSize(QSize());
    view->setSpacing(2);
    switch (style) {
    case LargeIcons:
        view->setViewMode(QListView::IconMode);
        view->setIconSize(QSize(32, 32));
        view->setGridSize(QSize(170, 64));
        view->setWordWrap(false);
        view->setFlow(QListView::LeftToRight);
        view->setWrapping(true);
        break;
    case SmallIcons:
        view->setViewMode(QListView::ListMode);
        view->setIconSize(QSize(16, 16));
        view->setGridSize(QSize(220, 22));
        view->setWordWrap(false);
        view->setFlow(QListView::LeftToRight);
        view->setWrapping(true);
        break;
    case ListStyle:
        view->setViewMode(QListView::ListMode);
        view->setIconSize(QSize(16, 16));
        view->setWordWrap(false);
        view->setFlow(QListView::TopToBottom);
        view->setWrapping(true);
        break;
    default:
        view->setViewMode(QListView::ListMode);
        view->setIconSize(QSize(16, 16));
        view->setWordWrap(false);
        view->setFlow(QListView::TopToBottom);
        view->setWrapping(false);
        break;
    }
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    // Keeps the checked button in step when the style is set from code; a style with no button
    // changes no check.
    if (QAbstractButton *button = m_viewStyles->button(style))
        button->setChecked(true);
}

void CategoryBrowser::sharePane(CategoryFolder::Panes panes)
{
    m_lblEmpty->setVisible(panes == CategoryFolder::Panes::None);
    switch (panes) {
    case CategoryFolder::Panes::None:
        m_ImageEnMView1->setVisible(false);
        m_panelvideo->setVisible(false);
        break;
    case CategoryFolder::Panes::ThumbnailsOnly:
        m_ImageEnMView1->setVisible(true);
        m_panelvideo->setVisible(false);
        break;
    case CategoryFolder::Panes::Shared:
        m_ImageEnMView1->setVisible(true);
        // Shared fixes the file panel's height; FileListOnly lifts the minimum and maximum again
        // to undo that fixed height.
        m_panelvideo->setFixedHeight(CategoryFolder::FileListHeight);
        m_panelvideo->setVisible(true);
        break;
    case CategoryFolder::Panes::FileListOnly:
        m_ImageEnMView1->setVisible(false);
        m_panelvideo->setMinimumHeight(0);
        m_panelvideo->setMaximumHeight(QWIDGETSIZE_MAX);
        m_panelvideo->setVisible(true);
        break;
    }
}

void CategoryBrowser::fill(const QString &mediaFolder)
{
    clear();
    // Painting is held off while the whole tree is filled, then turned back on.
    m_tree->setUpdatesEnabled(false);
    // Nodes get the current style's folder icon.
    CategoryTree::fill(*m_nodes, CategoryTree::read(mediaFolder), style()->standardIcon(QStyle::SP_DirIcon));
    m_tree->setUpdatesEnabled(true);
}

void CategoryBrowser::clear()
{
    clearCategory();
    m_nodes->clear();
}

void CategoryBrowser::cancelLoading() { m_loader->cancel(); }

void CategoryBrowser::clearCategory()
{
    // The loader is cancelled first, so it stops working on the old category's pictures before the
    // thumbnail model is emptied.
    m_loader->cancel();
    m_thumbnails->clear();
    m_thumbnailsTotal = 0;
    // An empty folder leaves the file list with no folder to show.
    m_listed->setFolder(QString());
    m_lblEmpty->clear();
    sharePane(CategoryFolder::Panes::None);
}

bool CategoryBrowser::selectNode(int treeIndex)
{
    const QModelIndex node = CategoryTree::nodeAt(*m_nodes, treeIndex);
    if (!node.isValid())
        return false;
    // m_selecting keeps the keyboard handler quiet during setCurrentIndex; the single
    // categoryClicked is emitted below, so selecting from code gives exactly one signal, just as a
    // click does.
    m_selecting = true;
    m_tree->setCurrentIndex(node);
    m_tree->scrollTo(node);
    m_selecting = false;
    Q_EMIT categoryClicked();
    return true;
}

QModelIndex CategoryBrowser::currentNode() const { return m_tree->currentIndex(); }

QString CategoryBrowser::nodeText() const { return currentNode().data().toString(); }

QStringList CategoryBrowser::nodeTexts() const
{
    QStringList texts;
    // Walks from the current node up to the root, prepending each text, so the list runs root
    // first; with no current node it is empty.
    for (QModelIndex index = currentNode(); index.isValid(); index = index.parent())
        texts.prepend(index.data().toString());
    return texts;
}

QString CategoryBrowser::nodePath() const { return CategoryTree::nodePath(currentNode()); }

QStringList CategoryBrowser::nodeTextsInTreeOrder() const
{
    QStringList texts;
    // Counts positions up from 0 until nodeAt gives an invalid index, so the list holds each node
    // once in tree order.
    for (int position = 0;; ++position) {
        const QModelIndex node = CategoryTree::nodeAt(*m_nodes, position);
        if (!node.isValid())
            return texts;
        texts.append(node.data().toString());
    }
}

int CategoryBrowser::lastNodeIndexWithText(const QString &text) const
{
    return CategoryTree::lastIndexWithText(*m_nodes, text);
}

CategoryFolder::Content CategoryBrowser::showCategory()
{
    const QModelIndex node = currentNode();
    // With no current node nothing changes and the content returned is empty.
    if (!node.isValid())
        return {};
    const QString folder = node.data(CategoryTree::FolderRole).toString();
    const CategoryFolder::Content content = CategoryFolder::read(folder);

    // The flag covers both resetting the file list and making the first thumbnail current, so
    // neither emits a click signal.
    m_selecting = true;
    const QModelIndex listRoot = m_listed->setFolder(folder);
    m_ShellListView1->setRootIndex(listRoot);
    m_ShellListView1->clearSelection();

    m_thumbnails->setFiles(content.pictures);
    m_thumbnailsTotal = int(content.pictures.size());
    m_ImageEnMView1->scrollToTop();
    if (!content.pictures.isEmpty())
        m_ImageEnMView1->setCurrentIndex(m_thumbnails->index(0));
    m_selecting = false;
    // Pictures follow from the loader; the ones held in memory arrive at once.
    m_loader->load(content.pictures);
    // Just after scrollToTop the visible thumbnails are the first rows, and these are made first.
    m_loader->prioritize(visibleThumbnails(m_ImageEnMView1, *m_thumbnails));

    const QString name = PriceTag::beforeTag(node.data().toString());
    // A node with sub-categories asks the user to expand it and choose inside; a leaf says it has
    // no pictures or videos yet. The label is seen only when sharePane shows no pane.
    m_lblEmpty->setText(m_nodes->hasChildren(node) ? u"请在左边展开“%1”，选择其中的项目"_s.arg(name)
                                                   : u"“%1”中暂时没有图片或视频"_s.arg(name));
    sharePane(CategoryFolder::panes(content));
    return content;
}

QString CategoryBrowser::thumbnailPath(int row) const { return m_thumbnails->path(row); }

QString CategoryBrowser::thumbnailFileName(int row) const { return m_thumbnails->fileName(row); }

QString CategoryBrowser::listedFilePath(const QModelIndex &index) const { return m_listed->filePath(index); }

QString CategoryBrowser::loadProgress() const
{
    // An empty string when nothing is loading or there is nothing to load.
    if (!m_loader->isLoading() || m_thumbnailsTotal <= 0)
        return {};
    // Loaded is total minus remaining: 40 pictures with 15 still waiting read "正在载入图片 25 / 40 …".
    return u"正在载入图片 %1 / %2 …"_s.arg(m_thumbnailsTotal - m_loader->remaining()).arg(m_thumbnailsTotal);
}

void CategoryBrowser::onThumbnailReady(const QString &path, const QImage &image)
{
    m_thumbnails->setThumbnail(path, image);
    // The progress signal follows each thumbnail so the count updates as pictures arrive; the
    // loader's finished signal reports the end.
    Q_EMIT loadProgressChanged();
}
