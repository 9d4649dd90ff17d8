/*
 * Builds one goods tab of the order processing window, for consumables or flowers according to its
 * Kind, and drives Allocation from it. The window calls orderShown when an order is shown and
 * lineSelected when a service line is chosen, and the tree then lists the line's needed items.
 * Choosing an item fills the item, quantity and hidden unit price boxes; 选择 allocates, a grid
 * click remembers a row for 删除, and 显示全部 and 另存为 switch to the whole order. m_showAll records
 * which view the grid holds, so a removal refreshes the same view, and m_total keeps the total the
 * export prints.
 */
#include "AllocationTab.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

const QString AllocationTab::ConsumablesTitle = u"-所需耗材"_s;
const QString AllocationTab::FlowersTitle = u"-所需花材"_s;

namespace {

// The tab's control names: consumables first, flowers second.
struct Names {
    // There is one set of names per kind; the constructor picks one and gives each widget its
    // name.
    QString tree, item, quantity, unitPrice, select, grid, remove, showAll, save;
};
const Names ConsumableNames{u"tv1"_s,    u"edtwpmc"_s, u"edtsxsl"_s, u"edtdj"_s, u"btn4"_s,
                            u"dbgrd3"_s, u"btn5"_s,    u"btn6"_s,    u"btn18"_s};
const Names FlowerNames{u"tv2"_s,    u"edthcmc"_s, u"edthcsl"_s, u"edthcdj"_s, u"btn12"_s,
                        u"dbgrd5"_s, u"btn13"_s,   u"btn14"_s,   u"btn19"_s};

} // namespace

AllocationTab::AllocationTab(AppContext &context, Allocation::Kind kind, QWidget *page)
    : QWidget(page)
    , m_context(context)
    , m_kind(kind)
{
    const bool flowers = kind == Allocation::Kind::Flowers;
    const Names &names = flowers ? FlowerNames : ConsumableNames;
    setObjectName(flowers ? u"AllocationTabFlowers"_s : u"AllocationTabConsumables"_s);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(names.tree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMaximumWidth(220);

    m_item = new QLineEdit(this);
    m_item->setObjectName(names.item);
    m_item->setReadOnly(true);
    m_quantity = new QSpinBox(this);
    m_quantity->setObjectName(names.quantity);
    // 0 shows a goods record without a quantity; allocating it asks for one.
    m_quantity->setRange(0, Allocation::MaxQuantity);
    // The quantity starts at 1 until a tree item fills it.
    m_quantity->setValue(1);
    // The unit price is never shown or typed. It holds the goods record's price text for the
    // chosen item, and "1" before any choice.
    m_unitPrice = new QLineEdit(u"1"_s, this);
    m_unitPrice->setObjectName(names.unitPrice);
    m_unitPrice->hide();
    m_select = WindowKit::makeButton(names.select, u"选择"_s, this);

    auto *itemLabel = new QLabel(u"所需物品"_s, this);
    itemLabel->setBuddy(m_item);
    auto *quantityLabel = new QLabel(u"所需数量"_s, this);
    quantityLabel->setBuddy(m_quantity);
    auto *choice = new QGridLayout;
    choice->addWidget(itemLabel, 0, 0);
    choice->addWidget(m_item, 0, 1);
    choice->addWidget(quantityLabel, 1, 0);
    choice->addWidget(m_quantity, 1, 1);
    choice->addWidget(m_select, 2, 1);
    choice->setRowStretch(3, 1);

    m_grid = WindowKit::makeGrid(names.grid, this);
    RowPainter::install(m_grid, RowPainter::Style::Alternating);
    // The grid shows this kind's Allocation dataset, so each showLine or showAll call changes what
    // it lists.
    m_grid->setModel(allocation().dataset());
    WindowKit::fitColumnsOnReset(m_grid);

    m_delete = WindowKit::makeButton(names.remove, u"删除"_s, this);
    m_showAllButton = WindowKit::makeButton(names.showAll, u"显示全部"_s, this);
    m_export = WindowKit::makeButton(names.save, u"另存为"_s, this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_delete, m_showAllButton, m_export})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    layout->addLayout(choice);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // The tab adds itself only when the page has a box layout; otherwise it stays just a child of
    // the page.
    if (auto *pageLayout = qobject_cast<QBoxLayout *>(page->layout()))
        pageLayout->addWidget(this);
    WindowKit::setTabChain({m_tree, m_quantity, m_select, m_grid, m_delete, m_showAllButton, m_export});

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { treeItemChosen(current); });
    connect(m_select, &QPushButton::clicked, this, &AllocationTab::selectClick);
    connect(m_grid, &QTableView::clicked, this, &AllocationTab::gridCellClick);
    WindowKit::clickOnKeyboardSelection(m_grid, [this](const QModelIndex &row) { gridCellClick(row); });
    connect(m_delete, &QPushButton::clicked, this, &AllocationTab::deleteClick);
    connect(m_showAllButton, &QPushButton::clicked, this, &AllocationTab::showAllClick);
    connect(m_export, &QPushButton::clicked, this, &AllocationTab::exportClick);
}

// A new Allocation is made on each call. It keeps only the database module and the kind, so
// nothing carries over between calls.
Allocation AllocationTab::allocation() const { return Allocation(m_context.db, m_kind); }

void AllocationTab::report(const Error &error) { m_context.prompter.message(this, error.message); }

void AllocationTab::orderShown(qint64 orderNo)
{
    m_orderNo = orderNo;
    // A new order forgets the line, the clicked row and the chosen item; showAllClick then lists
    // and totals every allocation of the order.
    m_line = {};
    m_row = {};
    m_tree->clear();
    m_item->clear();
    showAllClick();
}

void AllocationTab::lineSelected(qint64 orderNo, const OrderLineKey &line)
{
    m_orderNo = orderNo;
    m_showAll = false;
    m_row = {};
    m_tree->clear();
    m_item->clear();
    // A line of the other kind leaves the tree empty, so this tab offers nothing for it, and the
    // grid keeps whatever it listed before.
    if (Allocation::kindOf(line.detail) != m_kind) {
        m_line = {};
        return;
    }
    m_line = line;
    Allocation goods = allocation();
    const Result<QStringList> items = goods.neededItems(line);
    if (!items) {
        report(items.error());
        return;
    }
    for (const QString &item : *items)
        m_tree->addTopLevelItem(new QTreeWidgetItem(m_tree, {item}));
    // The grid then lists only this line's allocations; m_total is not updated until the next
    // allocation, removal or show-all.
    goods.showLine(m_orderNo, m_line);
}

void AllocationTab::treeItemChosen(QTreeWidgetItem *item)
{
    // Clearing the tree reports a null current item, which is ignored.
    if (!item)
        return;
    m_context.ensureConnection(this);
    m_item->setText(item->text(0));
    const Result<Allocation::Needed> needed = allocation().needed(m_line, m_item->text());
    if (!needed) {
        m_context.prompter.message(this, u"数据处理错误"_s);
        return;
    }
    // The record's quantity text becomes a number: "0" (a null quantity) shows 0, which 选择 then
    // refuses. setValue keeps the value within 0 to MaxQuantity.
    m_quantity->setValue(needed->quantity.toInt());
    m_unitPrice->setText(needed->unitPrice);
}

void AllocationTab::selectClick()
{
    // allocate leaves the line's allocations listed, so a later removal refreshes that view too.
    m_showAll = false;
    m_context.ensureConnection(this);
    Allocation goods = allocation();
    // The item box is filled only from the tree, so an empty box means no needed item was chosen.
    if (m_item->text().isEmpty()) {
        m_context.prompter.message(this, goods.noItemMessage());
        return;
    }
    // The spin box text is parsed again, so a 0 reaches parseQuantity and is refused there.
    const Result<int> quantity = Allocation::parseQuantity(m_quantity->text());
    if (!quantity)
        return report(quantity.error());
    const Result<Money> unitPrice = Allocation::parseUnitPrice(m_unitPrice->text());
    if (!unitPrice)
        return report(unitPrice.error());
    Allocation::Request request;
    request.orderNo = m_orderNo;
    request.line = m_line;
    request.item = m_item->text();
    request.quantity = *quantity;
    request.unitPrice = *unitPrice;
    request.shopId = m_context.state.shopId;
    request.today = m_context.clock.today();
    const Result<Money> total = goods.allocate(request);
    if (!total)
        return report(total.error());
    m_total = *total;
    // After the refresh, a row clicked earlier no longer applies; 删除 needs a new click.
    m_row = {};
}

void AllocationTab::gridCellClick(const QModelIndex &index)
{
    // Only a valid index is taken, and rowAt gives an empty Row when there is no row at that
    // position.
    if (index.isValid())
        m_row = allocation().rowAt(index.row());
}

void AllocationTab::deleteClick()
{
    m_context.ensureConnection(this);
    // m_showAll decides which view remove lists afterwards, and with it which total comes back.
    const Result<Money> total = allocation().remove(m_orderNo, m_row, m_line, m_showAll);
    if (!total)
        return report(total.error());
    m_total = *total;
    // The rows are gone: pressing again removes nothing and returns nothing.
    m_row = {};
}

void AllocationTab::showAllClick()
{
    m_showAll = true;
    m_context.ensureConnection(this);
    Allocation goods = allocation();
    goods.showAll(m_orderNo);
    const Result<Money> total = goods.orderTotal(m_orderNo);
    // A failing total shows as 0 rather than as a message.
    m_total = total ? *total : Money();
    m_row = {};
}

void AllocationTab::exportClick()
{
    // The export always covers the whole order, because the grid and m_total are refreshed before
    // the rows are checked.
    showAllClick();
    if (!GridExport::requireRows(m_context, m_grid))
        return;
    const Result<Allocation::Customer> customer = allocation().customer(m_orderNo);
    if (!customer)
        return report(customer.error());
    // Example: order 1052 in the flowers tab gives "定单号1052-所需花材", which is passed both to the
    // layout and to save.
    const QString name = u"定单号"_s + QString::number(m_orderNo)
                         + (m_kind == Allocation::Kind::Flowers ? FlowersTitle : ConsumablesTitle);
    GridExport::save(m_context, this,
                     customerListLayout(name, *customer, GridExport::section(m_grid),
                                        u"费用总计："_s + m_total.toString() + u" 元"_s),
                     name);
}
