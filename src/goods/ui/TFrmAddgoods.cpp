/*
 * Books purchases into stock through a modal dialog with a stock tree and grid above and a
 * purchase form below. Each showing that is not a restore sets the date to today, makes sure of
 * the database connection, reloads the tree from Stock and the name suggestions from
 * PurchasingService, then puts the focus on the name field. Choosing a tree node has Stock list
 * that item into its purchasing dataset, which is the grid's model. Submitting copies the form's
 * texts into a PurchaseForm for PurchasingService to book. On success the tree is rebuilt and the
 * grid's dataset is refreshed in place.
 */
#include "TFrmAddgoods.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "goods/Purchasing.h"
#include "goods/Stock.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The range starts at 1, so a purchase count or limit can never be zero or negative; the top is
// PurchasingService::MaxQuantity converted to int.
QSpinBox *makeCountBox(const QString &name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, int(PurchasingService::MaxQuantity));
    return box;
}

// A field followed by its unit.
QWidget *withUnit(QWidget *field, const QString &unit, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field was made on the page; reparenting it moves it into the row, so the row lays it out
    // and owns it.
    field->setParent(row);
    layout->addWidget(field, 1);
    layout->addWidget(new QLabel(unit, row));
    return row;
}

} // namespace

TFrmAddgoods::TFrmAddgoods(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmAddgoods"_s);
    setWindowTitle(u"采购物品"_s);
    setModal(true);
    buildControls();
    resize(1000, 640);
}

TFrmAddgoods::~TFrmAddgoods() = default;

void TFrmAddgoods::buildControls()
{
    auto *grpStock = new QGroupBox(u"库存管理"_s, this);
    grpStock->setObjectName(u"grpkcgl"_s);

    auto *grpTree = new QGroupBox(u"库存物品"_s, grpStock);
    grpTree->setObjectName(u"grpkcwp"_s);
    m_tv1 = new QTreeWidget(grpTree);
    m_tv1->setObjectName(u"tv1"_s);
    m_tv1->setHeaderHidden(true);
    m_tv1->setRootIsDecorated(false);
    auto *treeLayout = new QVBoxLayout(grpTree);
    treeLayout->addWidget(m_tv1);

    auto *grpGrid = new QGroupBox(u"物品信息"_s, grpStock);
    grpGrid->setObjectName(u"grpwpxx"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, grpGrid);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Alternating);
    // The grid keeps this dataset as its model for the dialog's whole life; listing and refreshing
    // go through Stock and never set the model again.
    m_dbgrd1->setModel(Stock(m_context.db).purchasingDataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    auto *gridLayout = new QVBoxLayout(grpGrid);
    gridLayout->addWidget(m_dbgrd1);

    m_pgc1 = new QTabWidget(grpStock);
    m_pgc1->setObjectName(u"pgc1"_s);
    auto *page = new QWidget(m_pgc1);
    page->setObjectName(u"tscg"_s);
    m_pgc1->addTab(page, u"采购"_s);

    m_edtwpmc = new QLineEdit(page);
    m_edtwpmc->setObjectName(u"edtwpmc"_s);
    m_lstSourceList = new QStringListModel(this);
    m_lstSourceList->setObjectName(u"lstSourceList"_s);
    m_completer = new QCompleter(m_lstSourceList, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Names match on any part, in any case, so typing "ab" also offers "Cab".
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_edtwpmc->setCompleter(m_completer);

    m_edtdj = new QLineEdit(page);
    m_edtdj->setObjectName(u"edtdj"_s);
    KeyFilter::install(m_edtdj, KeyFilter::Kind::Decimal);
    m_edtsl = makeCountBox(u"edtsl"_s, page);
    m_edtxxsl = makeCountBox(u"edtxxsl"_s, page);
    m_edtsxxl = makeCountBox(u"edtsxxl"_s, page);
    m_edtzjfy = new QLineEdit(page);
    m_edtzjfy->setObjectName(u"edtzjfy"_s);
    m_dtp1 = WindowKit::makeDateEdit(u"dtp1"_s, page);
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"提交"_s, page);
    m_btn5 = WindowKit::makeButton(u"btn5"_s, u"关闭"_s, page);

    auto *left = new QFormLayout;
    left->addRow(u"物品名称"_s, m_edtwpmc);
    left->addRow(u"单价"_s, withUnit(m_edtdj, u"元"_s, page));
    left->addRow(u"采购数量"_s, m_edtsl);
    left->addRow(u"采购日期"_s, m_dtp1);
    auto *right = new QFormLayout;
    right->addRow(u"下限数量"_s, m_edtxxsl);
    right->addRow(u"上限数量"_s, m_edtsxxl);
    right->addRow(u"总计费用"_s, withUnit(m_edtzjfy, u"元"_s, page));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btn5);
    right->addRow(buttons);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left, 1);
    pageLayout->addSpacing(24);
    pageLayout->addLayout(right, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(grpTree, 1);
    top->addWidget(grpGrid, 3);
    auto *stockLayout = new QVBoxLayout(grpStock);
    stockLayout->addLayout(top, 1);
    stockLayout->addWidget(m_pgc1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpStock);

    WindowKit::setTabChain(
        {m_edtwpmc, m_edtdj, m_edtsl, m_dtp1, m_edtxxsl, m_edtsxxl, m_edtzjfy, m_btn1, m_btn5, m_tv1, m_dbgrd1});

    // Both signals lead to tv1Click: moving with the keys changes the current item, and clicking
    // the current item again only emits itemClicked. A click on a new node emits both, so the item
    // is listed twice.
    connect(m_tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { tv1Click(current); });
    connect(m_tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv1Click(node); });
    connect(m_btn1, &QPushButton::clicked, this, &TFrmAddgoods::btn1Click);
    // Closing only rejects and hides the dialog, so the same instance and its controls are reused
    // at the next showing.
    connect(m_btn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAddgoods::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmAddgoods::FormShow()
{
    // The date is reset at every showing, so a purchase booked on a later day does not keep an old
    // date.
    m_dtp1->setDate(m_context.clock.today());
    m_context.ensureConnection(this);
    rebuildTree();
    refillSuggestions();
    m_edtwpmc->setFocus();
}

void TFrmAddgoods::rebuildTree()
{
    // Without the blocker, clearing and refilling would change the current item and run tv1Click
    // in the middle of the rebuild.
    const QSignalBlocker quiet(m_tv1);
    m_tv1->clear();
    // A tree that cannot be read stays empty, and no message is shown.
    if (const Result<QStringList> nodes = Stock(m_context.db).treeNodes()) {
        for (const QString &name : *nodes)
            new QTreeWidgetItem(m_tv1, {name});
    }
}

void TFrmAddgoods::refillSuggestions()
{
    const Result<QStringList> names = PurchasingService(m_context.db, m_context.state.userName).suggestions();
    // A failed read clears the suggestions, so the completer then offers nothing.
    m_lstSourceList->setStringList(names ? *names : QStringList());
}

void TFrmAddgoods::tv1Click(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_context.ensureConnection(this);
    // A list that cannot be read leaves the grid as it was.
    (void)Stock(m_context.db).listForPurchasing(node->text(0));
}

void TFrmAddgoods::btn1Click()
{
    // A name made only of spaces counts as missing.
    if (m_edtwpmc->text().trimmed().isEmpty()) {
        m_context.prompter.message(this, PurchasingService::NameMissing);
        m_edtwpmc->setFocus();
        return;
    }
    m_context.ensureConnection(this);
    // The form takes the raw texts and cleanText of the spin boxes; checking the price and total,
    // and working out the booking, are left to book.
    PurchaseForm form;
    form.itemName = m_edtwpmc->text();
    form.unitPrice = m_edtdj->text();
    form.quantity = m_edtsl->cleanText();
    form.lowerLimit = m_edtxxsl->cleanText();
    form.upperLimit = m_edtsxxl->cleanText();
    form.total = m_edtzjfy->text();
    form.date = m_dtp1->date();
    const Result<PurchasingService::Booking> booked =
        PurchasingService(m_context.db, m_context.state.userName).book(form);
    if (!booked) {
        // On failure the form keeps everything typed, so the user can correct it and submit again.
        m_context.prompter.message(this, booked.message());
        return;
    }
    // A booking can add a new goods name, so the tree is read again.
    rebuildTree();
    // The grid shows the stock as it is now.
    if (SharedDataset *grid = Stock(m_context.db).purchasingDataset(); grid->isActive())
        (void)grid->refresh();
    // Only the name is cleared; the price, quantities, total and date stay for the next purchase.
    m_edtwpmc->clear();
    m_edtwpmc->setFocus();
    m_context.prompter.message(this, PurchasingService::Booked);
}
