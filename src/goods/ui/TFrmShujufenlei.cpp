/*
 * Enters the goods that each service needs. A CategoryBrowser above walks the media folder's
 * category tree, thumbnails and files; below are the service fields, the command buttons and a
 * grid of ServiceGoods records. Choosing a category, picture or file derives the service key
 * through PriceTag and ServiceKey::of, writes it into the three key fields, and lists that
 * service's records. Clicking a record copies it into the form and keeps it in m_remembered, which
 * the change and cancel buttons act on. Showing waits until the window is on screen and needs a
 * usable media folder; without one the browser is cleared.
 */
#include "TFrmShujufenlei.h"

#include "app/AppConfig.h"
#include "app/RunState.h"
#include "catalogue/PriceTag.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/CategoryBrowser.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The lower panel keeps a fixed height, so the browser above takes all the extra height.
constexpr int LowerPartHeight = 250;
constexpr int BoxesWidth = 420;
} // namespace

// Passed to ensureMediaFolder when no media folder is set; MediaFolderUnusableMessage follows if
// the folder is still not usable after that.
const QString TFrmShujufenlei::MediaFolderMissingMessage =
    u"服务展示失败，请在系统参数设置中选择多媒体文件存放的路径"_s;
const QString TFrmShujufenlei::MediaFolderUnusableMessage =
    u"系统参数设置中没有选择多媒体文件路径或路径不正确，服务分类录入功能暂时不能使用"_s;

TFrmShujufenlei::TFrmShujufenlei(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmShujufenlei"_s);
    setWindowTitle(u"服务信息录入"_s);
    // The window has only a title, a system menu and a close button, with no minimise or maximise
    // hints.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_browser = new CategoryBrowser(u"tv1"_s, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buildLowerPart());

    ServiceGoods records = goods();
    // The grid gets the records' dataset only here; later listings go through new ServiceGoods
    // values and never set the model again.
    m_dbgrd2->setModel(records.dataset());
    WindowKit::fitColumnsOnReset(m_dbgrd2);
    RowPainter::install(m_dbgrd2, RowPainter::Style::Alternating);

    connect(m_browser, &CategoryBrowser::categoryClicked, this, &TFrmShujufenlei::tv1Click);
    connect(m_browser, &CategoryBrowser::pictureClicked, this, &TFrmShujufenlei::ImageEnMView1ImageSelect);
    connect(m_browser, &CategoryBrowser::pictureDoubleClicked, this, &TFrmShujufenlei::ImageEnMView1DblClick);
    connect(m_browser, &CategoryBrowser::fileClicked, this, &TFrmShujufenlei::ShellListView1Click);
    connect(m_browser, &CategoryBrowser::fileDoubleClicked, this, &TFrmShujufenlei::ShellListView1DblClick);
    connect(m_dbgrd2, &QTableView::clicked, this, &TFrmShujufenlei::dbgrd2CellClick);
    // Moving through the rows with the keys fills the form the same way a click does.
    WindowKit::clickOnKeyboardSelection(m_dbgrd2, [this](const QModelIndex &index) { dbgrd2CellClick(index); });
    connect(m_btn3, &QPushButton::clicked, this, &TFrmShujufenlei::btn3Click);
    connect(m_btn8, &QPushButton::clicked, this, &TFrmShujufenlei::btn8Click);
    connect(m_btn4, &QPushButton::clicked, this, &TFrmShujufenlei::btn4Click);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmShujufenlei::btn2Click);

    WindowKit::setTabChain({m_browser->tree(), m_browser->thumbnailView(), m_browser->fileList(), m_edtfwfl, m_edtxxfl,
                            m_edtmc, m_edtsxwp, m_edtsl, m_edtdj, m_btn3, m_btn8, m_btn4, m_btn2, m_dbgrd2});
}

TFrmShujufenlei::~TFrmShujufenlei() = default;

QWidget *TFrmShujufenlei::buildLowerPart()
{
    auto *lower = new QWidget(this);
    lower->setObjectName(u"panellower"_s);
    lower->setFixedHeight(LowerPartHeight);

    m_grpmx = new QGroupBox(u"服务明细"_s, lower);
    m_grpmx->setObjectName(u"grpmx"_s);
    m_grpmx->setFixedWidth(BoxesWidth);
    const auto makeEdit = [this](const QString &name) {
        auto *edit = new QLineEdit(m_grpmx);
        edit->setObjectName(name);
        return edit;
    };
    m_edtfwfl = makeEdit(u"edtfwfl"_s);
    m_edtxxfl = makeEdit(u"edtxxfl"_s);
    m_edtmc = makeEdit(u"edtmc"_s);
    m_edtsxwp = makeEdit(u"edtsxwp"_s);
    m_edtsl = new QSpinBox(m_grpmx);
    m_edtsl->setObjectName(u"edtsl"_s);
    // The quantity runs from 1 to ServiceGoods::MaxQuantity and starts at 1.
    m_edtsl->setRange(1, ServiceGoods::MaxQuantity);
    m_edtsl->setValue(1);
    m_edtsl->setMaximumWidth(140);
    KeyFilter::install(m_edtsl, KeyFilter::Kind::WholeNumber);
    m_edtdj = new QDoubleSpinBox(m_grpmx);
    m_edtdj->setObjectName(u"edtdj"_s);
    m_edtdj->setDecimals(2);
    // The top is MaxPrice in cents over 100, so a limit of 123456 cents allows up to 1234.56.
    m_edtdj->setRange(0, double(ServiceGoods::MaxPrice.cents()) / 100);
    m_edtdj->setSingleStep(0.1);
    m_edtdj->setMaximumWidth(140);
    KeyFilter::install(m_edtdj, KeyFilter::Kind::Decimal);
    // The price shows with a point whatever the locale, as it is typed and stored.
    m_edtdj->setLocale(QLocale::c());
    // Enter in the item field adds the item, so the goods of one service can be typed one after
    // another.
    KeyFilter::install(m_edtsxwp, KeyFilter::Kind::EnterMovesOn, [this] { btn3Click(); });

    auto *boxes = new QGridLayout(m_grpmx);
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(5);
    const QList<std::pair<QString, QWidget *>> fields{{u"服务分类"_s, m_edtfwfl}, {u"详细分类"_s, m_edtxxfl},
                                                      {u"名称"_s, m_edtmc},       {u"所需物品"_s, m_edtsxwp},
                                                      {u"数量"_s, m_edtsl},       {u"单价"_s, m_edtdj}};
    for (int row = 0; row < fields.size(); ++row) {
        auto *label = new QLabel(fields.at(row).first, m_grpmx);
        label->setBuddy(fields.at(row).second);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(fields.at(row).second, row, 1);
    }
    boxes->setColumnStretch(1, 1);

    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, lower);

    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"添加所需物品"_s, lower);
    m_btn8 = WindowKit::makeButton(u"btn8"_s, u"修改物品信息"_s, lower);
    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"取消物品"_s, lower);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"显示全部"_s, lower);
    m_btn5 = WindowKit::makeButton(u"btn5"_s, u"查询"_s, lower);
    m_btn6 = WindowKit::makeButton(u"btn6"_s, u"另存为"_s, lower);
    m_btn5->setVisible(false);
    m_btn6->setVisible(false);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addSpacing(8);
    for (QPushButton *button : {m_btn3, m_btn8, m_btn4, m_btn2, m_btn5, m_btn6}) {
        button->setMinimumHeight(32);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto *layout = new QHBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_grpmx);
    layout->addLayout(buttons);
    layout->addWidget(m_dbgrd2, 1);
    return lower;
}

// Each call makes a new ServiceGoods over the context's database.
ServiceGoods TFrmShujufenlei::goods() const { return ServiceGoods(m_context.db); }

// ---- showing -------------------------------------------------------------------------------

void TFrmShujufenlei::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The steps run once the window is on screen, so the settings window never opens inside the show.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TFrmShujufenlei::hideEvent(QHideEvent *event)
{
    // Hiding stops whatever the browser is still loading, so no loading runs while the window is
    // hidden.
    m_browser->cancelLoading();
    QDialog::hideEvent(event);
}

bool TFrmShujufenlei::FormShow()
{
    // With CheckAgain the folder is checked once more after the settings window. A false return
    // leaves the browser empty.
    if (!m_context.ensureMediaFolder(this, MediaFolderMissingMessage, AppContext::AfterSettings::CheckAgain)) {
        m_context.prompter.message(this, MediaFolderUnusableMessage);
        m_browser->clear();
        return false;
    }
    // Separators are made forward and the path is cleaned, so "C:\Media\..\Pics\" becomes
    // "C:/Pics".
    const QString mediaFolder =
        QDir::cleanPath(QDir::fromNativeSeparators(AppConfig::readMediaFolder(m_context.state.appFolder)));
    fitToWorkArea();
    m_selectedFile.clear();
    m_browser->fill(mediaFolder);
    m_browser->tree()->setFocus();
    // The first node is selected, so a category is chosen as soon as the window opens.
    m_browser->selectNode(0);
    return true;
}

void TFrmShujufenlei::fitToWorkArea()
{
    // Uses the window's own screen, or the primary screen if the window has none.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // The work area is shrunk by the frame's widths on each side, so the whole frame, title bar
    // included, fills it. For example, a client area 8 pixels right of the frame and 31 below it
    // gives margins of 8 on the left and 31 at the top.
    setGeometry(area.marginsRemoved(QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                             frame.right() - inner.right(), frame.bottom() - inner.bottom())));
}

// ---- pointing at a service -----------------------------------------------------------------

ServiceKey TFrmShujufenlei::shownService() const { return {m_edtfwfl->text(), m_edtxxfl->text(), m_edtmc->text()}; }

// The listing reads the three key fields, so the fields must be filled before it runs.
void TFrmShujufenlei::loadService() { goods().listService(shownService()); }

void TFrmShujufenlei::setServiceName(const QString &name)
{
    // The same derivation as the catalogue's order lines, so the records and the lines match.
    const ServiceKey key = ServiceKey::of(m_browser->nodeTexts(), name);
    // The key supplies the category and the detail, while the name field takes the passed name as
    // it is.
    m_edtfwfl->setText(key.category);
    m_edtxxfl->setText(key.detail);
    m_edtmc->setText(name);
}

void TFrmShujufenlei::tv1Click()
{
    // Without a current node there is nothing to show, and the form is left as it was.
    if (!m_browser->currentNode().isValid())
        return;
    m_context.ensureConnection(this);
    m_browser->showCategory();
    // A category has no file of its own, so any file chosen before is forgotten.
    m_selectedFile.clear();
    setServiceName(PriceTag::category(m_browser->nodeText(), u"0"_s).name);
    loadService();
}

void TFrmShujufenlei::ImageEnMView1ImageSelect(int index)
{
    const QString path = m_browser->thumbnailPath(index);
    // An index with no path is ignored, and the earlier selection stays.
    if (path.isEmpty())
        return;
    m_selectedFile = path;
    setServiceName(
        PriceTag::picture(m_browser->nodeText(), m_browser->nodePath(), m_browser->thumbnailFileName(index), u"0"_s)
            .name);
    loadService();
}

void TFrmShujufenlei::ShellListView1Click(const QModelIndex &index)
{
    const QString path = m_browser->listedFilePath(index);
    // A click on empty space or on an entry with no path changes nothing.
    if (!index.isValid() || path.isEmpty())
        return;
    m_selectedFile = path;
    setServiceName(PriceTag::listedFile(m_browser->nodeText(), m_browser->nodePath(), QFileInfo(path).fileName()).name);
    loadService();
}

void TFrmShujufenlei::ImageEnMView1DblClick(int index)
{
    const QString path = m_browser->thumbnailPath(index);
    // Only a file that still exists on disk is opened by the system.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    WindowKit::openWithSystem(m_context, this, path);
}

void TFrmShujufenlei::ShellListView1DblClick(const QModelIndex &index)
{
    const QString path = m_browser->listedFilePath(index);
    // isFile rules out folders as well as missing paths.
    if (!index.isValid() || !QFileInfo(path).isFile())
        return;
    WindowKit::openWithSystem(m_context, this, path);
}

// ---- the goods records ---------------------------------------------------------------------

void TFrmShujufenlei::dbgrd2CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The record is kept for btn8Click and btn4Click. A quantity that does not parse gives 0,
    // which the spin box raises to its minimum of 1; a price that does not parse gives 0.
    m_remembered = goods().recordAt(index.row());
    m_edtfwfl->setText(m_remembered.service.category);
    m_edtxxfl->setText(m_remembered.service.detail);
    m_edtmc->setText(m_remembered.service.name);
    m_edtsxwp->setText(m_remembered.item);
    m_edtsl->setValue(m_remembered.quantity.toInt());
    m_edtdj->setValue(m_remembered.price.toDouble());
}

ServiceGoods::Entry TFrmShujufenlei::entry() const
{
    // cleanText gives the bare numbers, and because the price box uses the C locale the price
    // always has a point, as in "12.50".
    return ServiceGoods::Entry{shownService(), m_edtsxwp->text(), m_edtsl->cleanText(), m_edtdj->cleanText()};
}

void TFrmShujufenlei::showFailure(const Error &error)
{
    // Database errors show a warning icon; every other kind shows an information icon.
    m_context.prompter.message(this, error.message, QString(),
                               error.kind == ErrorKind::Database ? Prompter::Icon::Warning
                                                                 : Prompter::Icon::Information);
}

void TFrmShujufenlei::btn3Click()
{
    // An item made only of spaces counts as missing, and the focus goes back to the item field.
    if (m_edtsxwp->text().trimmed().isEmpty()) {
        m_context.prompter.message(this, ServiceGoods::ItemMissing);
        m_edtsxwp->setFocus();
        return;
    }
    // Nothing is sent when no connection can be made.
    if (!m_context.ensureConnection(this))
        return;
    const Result<ServiceKey> added = goods().add(entry());
    if (!added) {
        showFailure(added.error());
        return;
    }
    // The service fields and the price stay, so the next item for the same service needs only its
    // name and quantity.
    m_edtsxwp->clear();
    m_edtsl->setValue(1);
    m_edtsxwp->setFocus();
}

void TFrmShujufenlei::btn8Click()
{
    if (!m_context.ensureConnection(this))
        return;
    const ServiceGoods::Entry typed = entry();
    // The remembered record is replaced by what is typed now; on failure m_remembered is left
    // unchanged.
    const Result<ServiceKey> changed = goods().replace(m_remembered, typed);
    if (!changed) {
        showFailure(changed.error());
        return;
    }
    // The record being edited is now the new one: a second change replaces it, not nothing.
    m_remembered = ServiceGoods::Record{*changed, typed.item.trimmed(), typed.quantity, typed.price};
}

void TFrmShujufenlei::btn4Click()
{
    if (!m_context.ensureConnection(this))
        return;
    // The remembered record is removed within the service shown in the fields. After success
    // nothing is remembered, so a second click has no record to act on.
    if (const Status removed = goods().remove(m_remembered, shownService()); !removed) {
        showFailure(removed.error());
        return;
    }
    m_remembered = {};
}

void TFrmShujufenlei::btn2Click()
{
    if (!m_context.ensureConnection(this))
        return;
    // Lists every record; the form and the remembered record stay as they were.
    goods().listAll();
}
