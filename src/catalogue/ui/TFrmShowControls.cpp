/*
 * Builds the catalogue window's widgets: the category browser with a context menu on its
 * thumbnails, a lower part holding the selection box, the ordered-lines grid and the button
 * column, a grey status line, and five hidden editors that hold the order context. buildControls
 * calls buildLowerPart before laying out and wiring, because the tab chain at its end uses the
 * selection editors and the order button that buildLowerPart creates. Browser signals go straight
 * to the TFrmShow handlers, except a double-click and a right-click on a picture, which first make
 * sure that picture is the selected one.
 */
#include "TFrmShow.h"

// The catalogue window's controls and their layout; the behaviour lives in TFrmShow.cpp.

#include "data/ui/KeyFilter.h"
#include "widgets/CategoryBrowser.h"
#include "widgets/WindowKit.h"
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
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

// Fixed width of the 选择的服务 box; the lines grid next to it is added with stretch 1 and takes
// whatever width is left.
constexpr int SelectionBoxWidth = 400;
// The lower part keeps this height, so the browser, added to the main layout with stretch 1, gets
// every pixel the window gains or loses.
constexpr int LowerPartHeight = 210;

// Ties the label to its editor with setBuddy, so the label belongs to that editor for focus and
// accessibility.
QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

void TFrmShow::buildControls()
{
    // The browser owns the tree, the thumbnail list and the file list. The menu is parented to the
    // thumbnail view, so Qt destroys it together with that view.
    m_browser = new CategoryBrowser(u"TreeView1"_s, this);
    QListView *thumbnails = m_browser->thumbnailView();
    // With CustomContextMenu the view shows no menu of its own; it emits
    // customContextMenuRequested, which the lambda further down handles.
    thumbnails->setContextMenuPolicy(Qt::CustomContextMenu);
    m_PopupMenu1 = new QMenu(thumbnails);
    m_PopupMenu1->setObjectName(u"PopupMenu1"_s);
    m_N1 = m_PopupMenu1->addAction(u"预定"_s);
    m_N1->setObjectName(u"N1"_s);

    // Built before the main layout and before the tab chain at the end, which uses m_EdtFilename,
    // m_EdtFileprice, m_edtfilecount, m_MemoFile and m_BtnOrder.
    QWidget *lower = buildLowerPart();

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(u"lblStatus"_s);
    // Plain text, so whatever note or progress text is set is shown literally and never read as
    // markup.
    m_lblStatus->setTextFormat(Qt::PlainText);
    QPalette quiet = m_lblStatus->palette();
    quiet.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    m_lblStatus->setPalette(quiet);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(m_browser, 1);
    layout->addWidget(lower);
    layout->addWidget(m_lblStatus);

    // The order context of the ordering part: never shown, read and set through the view.
    m_edtorderid = new QLineEdit(this);
    m_edtorderid->setObjectName(u"edtorderid"_s);
    // Starts with the text 0.00 rather than empty.
    m_edtfyzj = new QLineEdit(u"0.00"_s, this);
    m_edtfyzj->setObjectName(u"edtfyzj"_s);
    m_edtqdje = new QLineEdit(this);
    m_edtqdje->setObjectName(u"edtqdje"_s);
    m_dtp1 = WindowKit::makeDateEdit(u"dtp1"_s, this);
    m_dtpDLSJ = new QTimeEdit(this);
    m_dtpDLSJ->setObjectName(u"dtpDLSJ"_s);
    m_dtpDLSJ->setDisplayFormat(u"HH:mm"_s);
    // These editors go into no layout. Hidden and with NoFocus, they take no space and cannot
    // receive keyboard focus.
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_edtorderid, m_edtfyzj, m_edtqdje, m_dtp1, m_dtpDLSJ}) {
        hidden->setVisible(false);
        hidden->setFocusPolicy(Qt::NoFocus);
    }

    connect(m_browser, &CategoryBrowser::categoryClicked, this, &TFrmShow::TreeView1Click);
    connect(m_browser, &CategoryBrowser::pictureClicked, this, &TFrmShow::ImageEnMView1ImageSelect);
    connect(m_browser, &CategoryBrowser::pictureDoubleClicked, this, [this](int row) {
        // The first click of a double-click selects the picture; make sure it did.
        if (m_selectedFile != m_browser->thumbnailPath(row))
            ImageEnMView1ImageSelect(row);
        ImageEnMView1DblClick();
    });
    // A right-click first selects the picture under the cursor, so the selection box shows that
    // picture while the menu is open. A click on empty space returns before the menu pops up.
    connect(thumbnails, &QWidget::customContextMenuRequested, this, [this, thumbnails](const QPoint &position) {
        const QModelIndex index = thumbnails->indexAt(position);
        if (!index.isValid())
            return;
        ImageEnMView1ImageSelect(index.row());
        // The position arrives in viewport coordinates, so it is mapped from the viewport rather
        // than from the view itself; the menu then opens under the cursor.
        m_PopupMenu1->popup(thumbnails->viewport()->mapToGlobal(position));
    });
    connect(m_browser, &CategoryBrowser::fileClicked, this, &TFrmShow::ShellListView1Click);
    connect(m_browser, &CategoryBrowser::fileDoubleClicked, this, &TFrmShow::ShellListView1DblClick);
    connect(m_browser, &CategoryBrowser::loadProgressChanged, this, &TFrmShow::showLoadProgress);

    // Tab runs from the tree through the pictures and files into the selection box and ends at the
    // order button.
    WindowKit::setTabChain({m_browser->tree(), thumbnails, m_browser->fileList(), m_EdtFilename, m_EdtFileprice,
                            m_edtfilecount, m_MemoFile, m_BtnOrder});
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
    // Starts at 0 and gets the Decimal key filter.
    m_EdtFileprice = new QLineEdit(u"0"_s, m_GroupBox1);
    m_EdtFileprice->setObjectName(u"EdtFileprice"_s);
    m_EdtFileprice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_EdtFileprice->setMaximumWidth(140);
    KeyFilter::install(m_EdtFileprice, KeyFilter::Kind::Decimal);
    m_edtfilecount = new QSpinBox(m_GroupBox1);
    m_edtfilecount->setObjectName(u"edtfilecount"_s);
    // The range starts at 1, so the quantity can never be zero or negative, and it starts at 1 as
    // well.
    m_edtfilecount->setRange(1, 32767);
    m_edtfilecount->setSingleStep(1);
    m_edtfilecount->setValue(1);
    m_edtfilecount->setMinimumWidth(110);
    m_edtfilecount->setMaximumWidth(140);
    m_edtfilecount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_MemoFile = new QPlainTextEdit(m_GroupBox1);
    m_MemoFile->setObjectName(u"MemoFile"_s);
    // Tab leaves the remark instead of typing a tab character, so the chain goes on to the order
    // button.
    m_MemoFile->setTabChangesFocus(true);
    QFont nameFont = m_EdtFilename->font();
    // Name and price are shown 10% larger and bold; both editors share this one font.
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
    // The remark's label sits at the top of its row, and row 3 is the only stretching row, so the
    // remark editor takes the box's spare height.
    grid->addWidget(fieldLabel(u"备注"_s, m_MemoFile, m_GroupBox1), 3, 0, Qt::AlignTop);
    grid->addWidget(m_MemoFile, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    m_grp1 = new QGroupBox(u"预订的服务"_s, lower);
    m_grp1->setObjectName(u"grp1"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, m_grp1);
    auto *gridLayout = new QVBoxLayout(m_grp1);
    gridLayout->addWidget(m_dbgrd1);

    // Every button is parented to the lower part and is at least 32 pixels high.
    const auto makeButton = [lower](const QString &name, const QString &caption) {
        QPushButton *button = WindowKit::makeButton(name, caption, lower);
        button->setMinimumHeight(32);
        return button;
    };
    m_BtnOrder = makeButton(u"BtnOrder"_s, u"选择该服务"_s);
    m_btnsc = makeButton(u"btnsc"_s, u"取消选择的服务"_s);
    m_btntxdd = makeButton(u"btntxdd"_s, u"填写定单信息"_s);
    m_btnyddd = makeButton(u"btnyddd"_s, u"提交预定的服务"_s);
    // Same caption as m_btnyddd; only this one is bold, and both start hidden.
    m_btnsxdgl = makeButton(u"btnsxdgl"_s, u"提交预定的服务"_s);
    QFont bold = m_btnsxdgl->font();
    bold.setBold(true);
    m_btnsxdgl->setFont(bold);
    m_btn1 = makeButton(u"btn1"_s, u"刷新"_s);
    // Refresh starts hidden.
    m_btn1->setVisible(false);
    // Which finishing button shows depends on why the window was opened; a new order is the default.
    m_btnyddd->setVisible(false);
    m_btnsxdgl->setVisible(false);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addSpacing(10);
    // The buttons stack in this order; hidden ones take no room in the column.
    for (QPushButton *button : {m_BtnOrder, m_btnsc, m_btntxdd, m_btnyddd, m_btnsxdgl, m_btn1})
        buttons->addWidget(button);
    buttons->addStretch();

    // Zero margins, so the lower part lines up with the browser above it.
    auto *layout = new QHBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_GroupBox1);
    layout->addWidget(m_grp1, 1);
    layout->addLayout(buttons);
    return lower;
}
