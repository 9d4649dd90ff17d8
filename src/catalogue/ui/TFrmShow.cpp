/*
 * The catalogue window: a category tree over the media folder, with its thumbnails and file list
 * served by a CategoryBrowser, and fields for name, price, quantity and remark. It also implements
 * CatalogueView, so the CatalogueOrdering it creates reads the chosen service from it and writes
 * totals, buttons and lines back into it. A showing runs FormShow one event-loop turn after the
 * show, in this order: media folder check, fit to the work area, tree fill, mode preparation
 * through the installed callback, then node preselection. Tree, thumbnail and list clicks each
 * fill the name, price and note through PriceTag and set the selected file.
 */
#include "TFrmShow.h"

#include "CatalogueOrdering.h"
#include "app/AppConfig.h"
#include "app/RunState.h"
#include "catalogue/CatalogueLog.h"
#include "catalogue/CategoryFolder.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/PriceTag.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/CategoryBrowser.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The first message goes to the media folder check; the second is shown when the folder is still
// unusable after it.
const QString TFrmShow::MediaFolderMissingMessage = u"服务展示失败，请在系统参数设置中选择多媒体文件存放的路径"_s;
const QString TFrmShow::MediaFolderUnusableMessage =
    u"系统参数设置中没有选择多媒体文件路径或路径不正确，服务展示预定功能暂时不能使用"_s;

TFrmShow::TFrmShow(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmShow"_s);
    setWindowTitle(u"服务展示"_s);
    // The close box is the only border icon; the window always covers the work area.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    buildControls();

    // Created after buildControls, because the CatalogueOrdering constructor already sets the
    // model of m_dbgrd1.
    m_ordering = new CatalogueOrdering(context, *this, this);
    setModePreparation([this] { return m_ordering->prepareMode(); });
    connect(m_BtnOrder, &QPushButton::clicked, m_ordering, &CatalogueOrdering::BtnOrderClick);
    // The menu action and the order button run the same handler.
    connect(m_N1, &QAction::triggered, m_ordering, &CatalogueOrdering::BtnOrderClick);
    connect(m_btnsc, &QPushButton::clicked, m_ordering, &CatalogueOrdering::btnSCClick);
    connect(m_dbgrd1, &QTableView::clicked, m_ordering, &CatalogueOrdering::dbgrd1CellClick);
    connect(m_btntxdd, &QPushButton::clicked, m_ordering, &CatalogueOrdering::btntxddClick);
    connect(m_btnyddd, &QPushButton::clicked, m_ordering, &CatalogueOrdering::btnydddClick);
    connect(m_btnsxdgl, &QPushButton::clicked, m_ordering, &CatalogueOrdering::btnsxdglClick);
    connect(m_btn1, &QPushButton::clicked, m_ordering, &CatalogueOrdering::btn1Click);
}

TFrmShow::~TFrmShow() = default;

// ---- showing -------------------------------------------------------------------------------

void TFrmShow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing. The steps run once the window is on
    // screen, so a long tree fill or the settings window never happens inside the show itself.
    if (!event->spontaneous()) {
        // The window stays disabled until FormShow finishes; a failed check or preparation leaves
        // it disabled.
        setEnabled(false);
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TFrmShow::hideEvent(QHideEvent *event)
{
    m_browser->cancelLoading();
    QDialog::hideEvent(event);
}

bool TFrmShow::FormShow()
{
    setEnabled(false);
    // Read only after the check, because the check may open the settings window, where the folder
    // can change.
    const auto configured = [this] {
        return QDir::cleanPath(QDir::fromNativeSeparators(AppConfig::readMediaFolder(m_context.state.appFolder)));
    };
    if (!m_context.ensureMediaFolder(this, MediaFolderMissingMessage, AppContext::AfterSettings::CheckAgain)) {
        m_context.prompter.message(this, MediaFolderUnusableMessage);
        // A failed check also empties any catalogue left from an earlier showing.
        clearCatalogue();
        return false;
    }
    m_mediaFolder = configured();

    fitToWorkArea();
    clearCatalogue();
    m_browser->fill(m_mediaFolder);

    if (!prepareMode())
        return false;
    setEnabled(true);
    m_browser->tree()->setFocus();
    // When the preselected node does not exist, the first node is selected instead.
    if (!selectNode(m_nodeToPreselect))
        selectNode(0);
    return true;
}

// Without an installed callback, a mode needs no preparation.
bool TFrmShow::prepareMode() { return m_modePreparation ? m_modePreparation() : true; }

void TFrmShow::fitToWorkArea()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // setGeometry places the inner area, so the frame's border is taken off the work area. With a
    // left frame edge at 0 and an inner edge at 8, the left margin is 8 and the frame stays on
    // screen.
    const QMargins border(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    setGeometry(area.marginsRemoved(border));
}

void TFrmShow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The flag ignores the state change caused by the revert below, so it cannot start another
    // revert.
    if (event->type() != QEvent::WindowStateChange || m_revertingState)
        return;
    // Maximise and restore are swallowed, also from a double-click on the caption.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Deferred so the revert runs after the maximise has completed.
        QTimer::singleShot(0, this, [this] {
            m_revertingState = true;
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            fitToWorkArea();
            m_revertingState = false;
        });
    }
}

void TFrmShow::clearCatalogue()
{
    m_browser->clear();
    m_selectedFile.clear();
    // -1 marks that no thumbnail or listed file is selected.
    m_selectedIndex = -1;
    showNote(QString());
}

// ---- the tree ------------------------------------------------------------------------------

QModelIndex TFrmShow::currentNode() const { return m_browser->currentNode(); }

QStringList TFrmShow::nodeTextsInTreeOrder() const { return m_browser->nodeTextsInTreeOrder(); }

int TFrmShow::lastNodeIndexWithText(const QString &text) const { return m_browser->lastNodeIndexWithText(text); }

bool TFrmShow::selectNode(int treeIndex) { return m_browser->selectNode(treeIndex); }

QString TFrmShow::nodeText() const { return m_browser->nodeText(); }

QStringList TFrmShow::nodeTexts() const { return m_browser->nodeTexts(); }

QString TFrmShow::nodePath() const { return m_browser->nodePath(); }

QString TFrmShow::parentText() const
{
    const QModelIndex node = currentNode();
    return node.isValid() ? CategoryTree::parentOrOwnText(node) : QString();
}

bool TFrmShow::isHostService() const { return PriceTag::isHostCategory(nodePath()); }
QString TFrmShow::serviceName() const { return m_EdtFilename->text(); }
QString TFrmShow::priceText() const { return m_EdtFileprice->text(); }
int TFrmShow::quantity() const { return m_edtfilecount->value(); }
QString TFrmShow::remark() const { return m_MemoFile->toPlainText(); }

void TFrmShow::TreeView1Click()
{
    const QModelIndex node = currentNode();
    if (!node.isValid())
        return;
    // The price is reset to 0 before PriceTag::category receives the current price text.
    m_EdtFileprice->setText(u"0"_s);
    showNote(QString());

    const CategoryFolder::Content content = m_browser->showCategory();
    // The first picture is selected for its display, but the category's pick then overwrites the
    // name and price, and the file is cleared.
    if (!content.pictures.isEmpty())
        ImageEnMView1ImageSelect(0);

    const PriceTag::Pick pick = PriceTag::category(node.data().toString(), m_EdtFileprice->text());
    m_EdtFilename->setText(pick.name);
    m_EdtFileprice->setText(pick.price);
    if (!pick.note.isEmpty())
        showNote(pick.note);

    // Choosing the service now orders the category itself, with no picture.
    m_selectedFile.clear();
    showLoadProgress();
}

// ---- thumbnails ----------------------------------------------------------------------------

void TFrmShow::ImageEnMView1ImageSelect(int index)
{
    // Cleared first, so an index with no path leaves nothing selected.
    m_selectedFile.clear();
    const QString path = m_browser->thumbnailPath(index);
    if (path.isEmpty())
        return;
    const QModelIndex node = currentNode();
    const PriceTag::Pick pick = PriceTag::picture(node.data().toString(), CategoryTree::nodePath(node),
                                                  m_browser->thumbnailFileName(index), m_EdtFileprice->text());
    m_EdtFilename->setText(pick.name);
    m_selectedFile = path;
    m_selectedIndex = index;
    m_EdtFileprice->setText(pick.price);
    showNote(pick.note);
}

void TFrmShow::ImageEnMView1DblClick()
{
    if (!m_selectedFile.isEmpty() && QFileInfo::exists(m_selectedFile))
        WindowKit::openWithSystem(m_context, this, m_selectedFile);
    // The selection is cleared after a double-click whether or not the file was opened.
    m_selectedFile.clear();
}

void TFrmShow::showLoadProgress()
{
    // Load progress takes the status line first; otherwise the note kept in the price's tooltip by
    // showNote comes back.
    const QString progress = m_browser->loadProgress();
    if (!progress.isEmpty())
        m_lblStatus->setText(progress);
    else if (m_EdtFileprice->toolTip().isEmpty())
        m_lblStatus->clear();
    else
        m_lblStatus->setText(m_EdtFileprice->toolTip());
}

void TFrmShow::showNote(const QString &note)
{
    // A price tag without a number is worth a word, not a box: the status line and the price's hint.
    m_EdtFileprice->setToolTip(note);
    m_lblStatus->setText(note);
}

// ---- the file list -------------------------------------------------------------------------

void TFrmShow::ShellListView1Click(const QModelIndex &index)
{
    const QString path = m_browser->listedFilePath(index);
    if (!index.isValid() || path.isEmpty())
        return;
    // Unlike the picture pick, the listed-file pick gets no price, so the reset 0 does not feed
    // into it.
    m_EdtFileprice->setText(u"0"_s);
    m_selectedFile.clear();
    const QModelIndex node = currentNode();
    const PriceTag::Pick pick =
        PriceTag::listedFile(node.data().toString(), CategoryTree::nodePath(node), QFileInfo(path).fileName());
    m_EdtFilename->setText(pick.name);
    m_selectedFile = path;
    m_selectedIndex = index.row();
    m_EdtFileprice->setText(pick.price);
    showNote(pick.note);
}

void TFrmShow::ShellListView1DblClick(const QModelIndex &index)
{
    const QString path = m_browser->listedFilePath(index);
    // Only regular files are opened; folders and missing paths are ignored.
    if (!index.isValid() || !QFileInfo(path).isFile())
        return;
    WindowKit::openWithSystem(m_context, this, path);
}

// ---- the ordering part's view --------------------------------------------------------------

OrderingService::ServiceChoice TFrmShow::choice() const
{
    OrderingService::ServiceChoice choice;
    choice.nodePath = nodeTexts();
    choice.name = serviceName();
    choice.unitPrice = priceText();
    // The spin box value goes in as text, e.g. 3 becomes "3".
    choice.quantity = QString::number(quantity());
    choice.remark = remark();
    choice.selectedFile = selectedFile();
    return choice;
}

void TFrmShow::clearRemark() { m_MemoFile->clear(); }
void TFrmShow::resetQuantity() { m_edtfilecount->setValue(1); }
void TFrmShow::setOrderNo(qint64 orderNo) { m_edtorderid->setText(QString::number(orderNo)); }
QString TFrmShow::runningTotal() const { return m_edtfyzj->text(); }
void TFrmShow::setRunningTotal(const QString &total) { m_edtfyzj->setText(total); }
void TFrmShow::setSignedAmount(const QString &amount) { m_edtqdje->setText(amount); }
QDate TFrmShow::weddingDate() const { return m_dtp1->date(); }
QTime TFrmShow::ceremonyTime() const { return m_dtpDLSJ->time(); }
void TFrmShow::setWeddingDate(const QDate &date) { m_dtp1->setDate(date); }
void TFrmShow::setCeremonyTime(const QTime &time) { m_dtpDLSJ->setTime(time); }

void TFrmShow::showFinishingButtons(const OrderingService::LowerButtons &buttons)
{
    m_btntxdd->setVisible(buttons.btntxdd);
    m_btnyddd->setVisible(buttons.btnyddd);
    m_btnsxdgl->setVisible(buttons.btnsxdgl);
}

void TFrmShow::setLinesModel(QAbstractItemModel *lines)
{
    // The grid's model may be set only once.
    Q_ASSERT(!m_dbgrd1->model());
    m_dbgrd1->setModel(lines);
    // Every reload may bring other columns or longer names; the grid fits them each time.
    WindowKit::fitColumnsOnReset(m_dbgrd1);
}

void TFrmShow::selectLine(int row)
{
    // fetchRowsUpTo loads rows up to the requested one first; when that row cannot be reached,
    // nothing is selected.
    if (!WindowKit::fetchRowsUpTo(m_dbgrd1->model(), row))
        return;
    m_dbgrd1->selectRow(row);
    // Scrolls by column 0 of the row, so the row comes into view.
    m_dbgrd1->scrollTo(m_dbgrd1->model()->index(row, 0));
}

void TFrmShow::focusLines() { m_dbgrd1->setFocus(); }
