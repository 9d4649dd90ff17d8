#include "TFrmShow.h"

// The catalogue window's controls and their layout; the behaviour lives in TFrmShow.cpp.

#include "ThumbnailDelegate.h"
#include "catalogue/CategoryFolder.h"
#include "catalogue/ListedFileFilter.h"
#include "catalogue/ThumbnailModel.h"
#include "data/ui/KeyFilter.h"
#include "widgets/WindowKit.h"
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum FileListStyle { LargeIcons, SmallIcons, ListStyle, Report };

const QColor Ink(0x4A, 0x5D, 0x7A);
constexpr int TreeWidth = 250;
constexpr int SelectionBoxWidth = 400;
constexpr int LowerPartHeight = 210;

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
        for (const QPoint corner : {QPoint(2, 2), QPoint(11, 2), QPoint(2, 11), QPoint(11, 11)})
            painter.drawRect(QRect(corner, QSize(7, 7)));
        break;
    case SmallIcons:
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                painter.drawRect(2 + column * 9, 3 + row * 6, 3, 3);
                painter.drawRect(6 + column * 9, 4 + row * 6, 3, 1);
            }
        break;
    case ListStyle:
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column) {
                painter.drawRect(2 + column * 9, 2 + row * 5, 2, 2);
                painter.drawRect(5 + column * 9, 2 + row * 5, 4, 2);
            }
        break;
    case Report:
        for (int row = 0; row < 4; ++row) {
            painter.drawRect(2, 2 + row * 5, 2, 2);
            painter.drawRect(6, 2 + row * 5, 12, 2);
        }
        break;
    }
    return QIcon(picture);
}

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

void TFrmShow::buildControls()
{
    m_TreeView1 = new QTreeView(this);
    m_TreeView1->setObjectName(u"TreeView1"_s);
    m_TreeView1->setModel(m_tree);
    m_TreeView1->setHeaderHidden(true);
    m_TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_TreeView1->setUniformRowHeights(true);
    m_TreeView1->setAnimated(false);
    m_TreeView1->setMinimumWidth(160);
    m_TreeView1->setIconSize(QSize(18, 18));
    QFont treeFont = m_TreeView1->font();
    treeFont.setPointSizeF(treeFont.pointSizeF() * 1.1);
    m_TreeView1->setFont(treeFont);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"splitter"_s);
    split->setChildrenCollapsible(false);
    split->addWidget(m_TreeView1);
    split->addWidget(buildRightPane());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({TreeWidth, 1000});

    QWidget *lower = buildLowerPart();

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(u"lblStatus"_s);
    m_lblStatus->setTextFormat(Qt::PlainText);
    QPalette quiet = m_lblStatus->palette();
    quiet.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    m_lblStatus->setPalette(quiet);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(split, 1);
    layout->addWidget(lower);
    layout->addWidget(m_lblStatus);

    // The order context of the ordering part: never shown, read and set through the view.
    m_edtorderid = new QLineEdit(this);
    m_edtorderid->setObjectName(u"edtorderid"_s);
    m_edtfyzj = new QLineEdit(u"0.00"_s, this);
    m_edtfyzj->setObjectName(u"edtfyzj"_s);
    m_edtqdje = new QLineEdit(this);
    m_edtqdje->setObjectName(u"edtqdje"_s);
    m_dtp1 = WindowKit::makeDateEdit(u"dtp1"_s, this);
    m_dtpDLSJ = new QTimeEdit(this);
    m_dtpDLSJ->setObjectName(u"dtpDLSJ"_s);
    m_dtpDLSJ->setDisplayFormat(u"HH:mm"_s);
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_edtorderid, m_edtfyzj, m_edtqdje, m_dtp1, m_dtpDLSJ}) {
        hidden->setVisible(false);
        hidden->setFocusPolicy(Qt::NoFocus);
    }

    connect(m_TreeView1, &QTreeView::clicked, this, [this](const QModelIndex &) { TreeView1Click(); });
    connect(m_TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        // A mouse click is handled by its clicked signal; this follows the keyboard.
        if (!m_selecting && index.isValid() && QGuiApplication::mouseButtons() == Qt::NoButton)
            TreeView1Click();
    });

    WindowKit::setTabChain({m_TreeView1, m_ImageEnMView1, m_ShellListView1, m_EdtFilename, m_EdtFileprice,
                            m_edtfilecount, m_MemoFile, m_BtnOrder});
}

QWidget *TFrmShow::buildRightPane()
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
    m_ImageEnMView1->setGridSize(ThumbnailDelegate::cellSize() + QSize(12, 12));
    m_ImageEnMView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ImageEnMView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ImageEnMView1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_ImageEnMView1->setMouseTracking(true);
    m_ImageEnMView1->setFrameShape(QFrame::StyledPanel);
    m_ImageEnMView1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette white = m_ImageEnMView1->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_ImageEnMView1->setPalette(white);

    m_PopupMenu1 = new QMenu(m_ImageEnMView1);
    m_PopupMenu1->setObjectName(u"PopupMenu1"_s);
    m_N1 = m_PopupMenu1->addAction(u"预定"_s);
    m_N1->setObjectName(u"N1"_s);

    connect(m_ImageEnMView1, &QListView::clicked, this,
            [this](const QModelIndex &index) { ImageEnMView1ImageSelect(index.row()); });
    connect(m_ImageEnMView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (!m_selecting && index.isValid() && QGuiApplication::mouseButtons() == Qt::NoButton)
                    ImageEnMView1ImageSelect(index.row());
            });
    connect(m_ImageEnMView1, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        // The first click of a double-click selects the picture; make sure it did.
        if (m_selectedFile != m_thumbnails->path(index.row()))
            ImageEnMView1ImageSelect(index.row());
        ImageEnMView1DblClick();
    });
    connect(m_ImageEnMView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex index = m_ImageEnMView1->indexAt(position);
        if (!index.isValid())
            return;
        ImageEnMView1ImageSelect(index.row());
        m_PopupMenu1->popup(m_ImageEnMView1->viewport()->mapToGlobal(position));
    });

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
    m_btnLargeIcons = makeStyleButton(u"btnLargeIcons"_s, u"大图标"_s, LargeIcons);
    m_btnSmallIcons = makeStyleButton(u"btnSmallIcons"_s, u"小图标"_s, SmallIcons);
    m_btnList = makeStyleButton(u"btnList"_s, u"列表"_s, ListStyle);
    m_btnReport = makeStyleButton(u"btnReport"_s, u"详细信息"_s, Report);
    m_btnReport->setVisible(false);
    tools->addStretch();
    connect(m_viewStyles, &QButtonGroup::idClicked, this, &TFrmShow::setFileListStyle);
    m_btnLargeIcons->setChecked(true);
    setFileListStyle(LargeIcons);

    auto *videoLayout = new QHBoxLayout(m_panelvideo);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->setSpacing(0);
    videoLayout->addWidget(toolbar);
    videoLayout->addWidget(m_ShellListView1, 1);

    connect(m_ShellListView1, &QListView::clicked, this, &TFrmShow::ShellListView1Click);
    connect(m_ShellListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (!m_selecting && index.isValid() && QGuiApplication::mouseButtons() == Qt::NoButton)
                    ShellListView1Click(index);
            });
    connect(m_ShellListView1, &QListView::doubleClicked, this, &TFrmShow::ShellListView1DblClick);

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
    layout->addWidget(m_lblEmpty, 1);
    sharePane(int(CategoryFolder::Panes::None));
    return m_rightPane;
}

QWidget *TFrmShow::buildLowerPart()
{
    auto *lower = new QWidget(this);
    lower->setObjectName(u"panellower"_s);
    lower->setFixedHeight(LowerPartHeight);

    m_GroupBox1 = new QGroupBox(u"选择的服务"_s, lower);
    m_GroupBox1->setObjectName(u"GroupBox1"_s);
    m_GroupBox1->setFixedWidth(SelectionBoxWidth);
    m_EdtFilename = new QLineEdit(m_GroupBox1);
    m_EdtFilename->setObjectName(u"EdtFilename"_s);
    m_EdtFileprice = new QLineEdit(u"0"_s, m_GroupBox1);
    m_EdtFileprice->setObjectName(u"EdtFileprice"_s);
    m_EdtFileprice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtFileprice->setMaximumWidth(140);
    KeyFilter::install(m_EdtFileprice, KeyFilter::Kind::Decimal);
    m_edtfilecount = new QSpinBox(m_GroupBox1);
    m_edtfilecount->setObjectName(u"edtfilecount"_s);
    m_edtfilecount->setRange(1, 32767);
    m_edtfilecount->setSingleStep(1);
    m_edtfilecount->setValue(1);
    m_edtfilecount->setMinimumWidth(110);
    m_edtfilecount->setMaximumWidth(140);
    m_edtfilecount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_MemoFile = new QPlainTextEdit(m_GroupBox1);
    m_MemoFile->setObjectName(u"MemoFile"_s);
    m_MemoFile->setTabChangesFocus(true);
    QFont nameFont = m_EdtFilename->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.1);
    nameFont.setBold(true);
    m_EdtFilename->setFont(nameFont);
    m_EdtFileprice->setFont(nameFont);

    auto *yuan = new QLabel(u"元"_s, m_GroupBox1);
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(6);
    priceRow->addWidget(m_EdtFileprice);
    priceRow->addWidget(yuan);
    priceRow->addStretch();
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(m_edtfilecount);
    countRow->addStretch();

    auto *grid = new QGridLayout(m_GroupBox1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(fieldLabel(u"服务名称"_s, m_EdtFilename, m_GroupBox1), 0, 0);
    grid->addWidget(m_EdtFilename, 0, 1);
    grid->addWidget(fieldLabel(u"单价"_s, m_EdtFileprice, m_GroupBox1), 1, 0);
    grid->addLayout(priceRow, 1, 1);
    grid->addWidget(fieldLabel(u"预定数量"_s, m_edtfilecount, m_GroupBox1), 2, 0);
    grid->addLayout(countRow, 2, 1);
    grid->addWidget(fieldLabel(u"备注"_s, m_MemoFile, m_GroupBox1), 3, 0, Qt::AlignTop);
    grid->addWidget(m_MemoFile, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    m_grp1 = new QGroupBox(u"预订的服务"_s, lower);
    m_grp1->setObjectName(u"grp1"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, m_grp1);
    auto *gridLayout = new QVBoxLayout(m_grp1);
    gridLayout->addWidget(m_dbgrd1);

    const auto makeButton = [lower](const QString &name, const QString &caption) {
        QPushButton *button = WindowKit::makeButton(name, caption, lower);
        button->setMinimumHeight(32);
        return button;
    };
    m_BtnOrder = makeButton(u"BtnOrder"_s, u"选择该服务"_s);
    m_btnsc = makeButton(u"btnsc"_s, u"取消选择的服务"_s);
    m_btntxdd = makeButton(u"btntxdd"_s, u"填写定单信息"_s);
    m_btnyddd = makeButton(u"btnyddd"_s, u"提交预定的服务"_s);
    m_btnsxdgl = makeButton(u"btnsxdgl"_s, u"提交预定的服务"_s);
    QFont bold = m_btnsxdgl->font();
    bold.setBold(true);
    m_btnsxdgl->setFont(bold);
    m_btn1 = makeButton(u"btn1"_s, u"刷新"_s);
    m_btn1->setVisible(false);
    // Which finishing button shows depends on why the window was opened; a new order is the default.
    m_btnyddd->setVisible(false);
    m_btnsxdgl->setVisible(false);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addSpacing(10);
    for (QPushButton *button : {m_BtnOrder, m_btnsc, m_btntxdd, m_btnyddd, m_btnsxdgl, m_btn1})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_GroupBox1);
    layout->addWidget(m_grp1, 1);
    layout->addLayout(buttons);
    return lower;
}

void TFrmShow::setFileListStyle(int style)
{
    QListView *view = m_ShellListView1;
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
    if (QAbstractButton *button = m_viewStyles->button(style))
        button->setChecked(true);
}
