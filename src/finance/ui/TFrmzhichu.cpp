/*
 * Builds the modal "支出明细" window: a grid of the shop's orders, the chosen order's expense lines
 * with their total, and a small form for adding a line by hand. m_orderNo holds the chosen order.
 * Row clicks and keyboard selection set it, and showLines and showTotal refresh the lines grid and
 * the total label from it. FormShow clears the choice on every showing. btn4Click validates the
 * choice and the amount before writing through Expenses, and after a Refused error it reloads the
 * orders and drops the choice.
 */
#include "TFrmzhichu.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/Result.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "finance/Expenses.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmzhichu::TFrmzhichu(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmzhichu"_s);
    setWindowTitle(u"支出明细"_s);
    setModal(true);
    buildControls();
    resize(1000, 680);
}

TFrmzhichu::~TFrmzhichu() = default;

void TFrmzhichu::buildControls()
{
    // This Expenses object only hands out the two datasets; the grids keep them after it is gone.
    Expenses expenses(m_context.db);

    auto *orders = new QGroupBox(u"定单信息"_s, this);
    orders->setObjectName(u"grpddxx"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, orders);
    m_dbgrd1->setModel(expenses.orders());
    // The seasonal row colouring goes on the orders grid only.
    RowPainter::install(m_dbgrd1, RowPainter::Style::Season);
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    auto *ordersLayout = new QVBoxLayout(orders);
    ordersLayout->addWidget(m_dbgrd1);

    auto *lines = new QGroupBox(u"支出信息"_s, this);
    lines->setObjectName(u"grpzcxx"_s);
    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, lines);
    m_dbgrd2->setModel(expenses.lines());
    WindowKit::fitColumnsOnReset(m_dbgrd2);
    m_lbl12 = new QLabel(lines);
    m_lbl12->setObjectName(u"lbl12"_s);
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->addWidget(m_dbgrd2, 1);
    linesLayout->addWidget(m_lbl12, 0, Qt::AlignRight);

    // The entry of a new line, beside the lines.
    auto *entry = new QWidget(this);
    QLabel *heading = WindowKit::makeBoldLabel(u"增加支出费用"_s, entry);
    heading->setObjectName(u"Label2"_s);
    m_edtlx = WindowKit::makeLineEdit(u"edtlx"_s, entry);
    m_edtje = WindowKit::makeLineEdit(u"edtje"_s, entry);
    // The amount field starts at "0", so an untouched field still parses.
    m_edtje->setText(u"0"_s);
    m_edtjbr = WindowKit::makeLineEdit(u"edtjbr"_s, entry);
    m_edtbz = WindowKit::makeLineEdit(u"edtbz"_s, entry);
    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"提交"_s, entry);
    auto *entryLayout = new QGridLayout(entry);
    entryLayout->addWidget(heading, 0, 0, 1, 2);
    // The heading takes row 0, so field i goes in row i+1. With four fields the button sits in row
    // 5, and stretch row 6 keeps the form at the top.
    const QList<std::pair<QString, QLineEdit *>> fields{
        {u"支出类型"_s, m_edtlx}, {u"金额"_s, m_edtje}, {u"经办人"_s, m_edtjbr}, {u"备注"_s, m_edtbz}};
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(fields.at(i).first, entry);
        label->setBuddy(fields.at(i).second);
        entryLayout->addWidget(label, i + 1, 0);
        entryLayout->addWidget(fields.at(i).second, i + 1, 1);
    }
    entryLayout->addWidget(m_btn4, int(fields.size()) + 1, 1, Qt::AlignRight);
    entryLayout->setRowStretch(int(fields.size()) + 2, 1);

    auto *lower = new QHBoxLayout;
    lower->addWidget(lines, 1);
    lower->addWidget(entry);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(orders, 3);
    layout->addLayout(lower, 2);

    WindowKit::setTabChain({m_dbgrd1, m_dbgrd2, m_edtlx, m_edtje, m_edtjbr, m_edtbz, m_btn4});
    // Enter moves through the entry fields; in the last one it submits the line.
    KeyFilter::install(m_edtlx, KeyFilter::Kind::EnterMovesOn, [this] { m_edtje->setFocus(); });
    KeyFilter::install(m_edtje, KeyFilter::Kind::Decimal, [this] { m_edtjbr->setFocus(); });
    KeyFilter::install(m_edtjbr, KeyFilter::Kind::EnterMovesOn, [this] { m_edtbz->setFocus(); });
    KeyFilter::install(m_edtbz, KeyFilter::Kind::EnterMovesOn, [this] { btn4Click(); });

    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmzhichu::dbgrd1CellClick);
    // Both a click and a keyboard selection choose the order, and each one re-lists its lines.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    connect(m_btn4, &QPushButton::clicked, this, &TFrmzhichu::btn4Click);
}

void TFrmzhichu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmzhichu::FormShow()
{
    m_context.ensureConnection(this);
    // A list that cannot be read stays empty; choosing starts afresh on every showing.
    (void)Expenses(m_context.db).listOrders(m_context.state.shopId);
    m_orderNo.reset();
    showLines();
    m_dbgrd1->setFocus();
}

void TFrmzhichu::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // orderNoAt may give no order, in which case showLines clears both the lines and the total.
    m_orderNo = Expenses(m_context.db).orderNoAt(index.row());
    showLines();
}

void TFrmzhichu::showLines()
{
    Expenses expenses(m_context.db);
    // Lines that cannot be read leave the grid empty; the label never shows another order's total.
    if (!expenses.listLines(m_orderNo))
        expenses.lines()->clearRows();
    showTotal();
}

void TFrmzhichu::showTotal()
{
    // The label is cleared first, so when no order is chosen or the total cannot be read it stays
    // empty.
    m_lbl12->clear();
    if (!m_orderNo)
        return;
    if (const Result<Money> total = Expenses(m_context.db).total(*m_orderNo))
        m_lbl12->setText(Expenses::totalText(*total));
}

void TFrmzhichu::btn4Click()
{
    m_context.ensureConnection(this);
    // Checks run in this order: the chosen order, then the amount. Only after both pass is
    // anything written.
    if (!m_orderNo) {
        m_context.prompter.message(this, Expenses::NoOrderChosen);
        m_dbgrd1->setFocus();
        return;
    }
    // Parsing failures select the amount text so the user can retype it directly.
    const Result<Money> amount = Expenses::parseAmount(m_edtje->text());
    if (!amount) {
        m_context.prompter.message(this, amount.message());
        m_edtje->setFocus();
        m_edtje->selectAll();
        return;
    }
    Expenses expenses(m_context.db);
    const Status added = expenses.add({.orderNo = m_orderNo,
                                       .kind = m_edtlx->text(),
                                       .amount = *amount,
                                       .handler = m_edtjbr->text(),
                                       .remark = m_edtbz->text(),
                                       .shopId = m_context.state.shopId,
                                       .today = m_context.clock.today()});
    if (!added) {
        m_context.prompter.message(this, added.message());
        // The order is gone: the list shows what is left, and nothing is chosen.
        if (added.error().kind == ErrorKind::Refused) {
            (void)expenses.listOrders(m_context.state.shopId);
            m_orderNo.reset();
            showLines();
        }
        return;
    }
    // The list shows the new line already; the fields keep their texts, so a similar line is
    // quickly entered again.
    showTotal();
}
