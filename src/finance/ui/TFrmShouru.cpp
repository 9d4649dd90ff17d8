/*
 * Registers further payments on a shop's orders. Showing the window sets both dates to today and
 * starts a single-shot timer, whose timeout runs the search (btn4Click) that fills the order list,
 * dbgrd2. Opening an order (double-click or Enter) loads its details into the right-hand fields,
 * lists its payments in dbgrd1 and shows what was paid and what is owed. Confirming a payment
 * registers it, searches again and reopens the remembered order. The chosen order's number,
 * wedding date, signed and paid amounts are shared by these handlers, and the opened row and
 * number survive the search that follows a payment.
 */
#include "TFrmShouru.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/DateValue.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "finance/Payments.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

} // namespace

TFrmShouru::TFrmShouru(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmShouru"_s);
    setWindowTitle(u"收入登记"_s);
    setModal(true);
    buildControls();
    resize(900, 660);
}

TFrmShouru::~TFrmShouru() = default;

// A new Payments over the context's database is made on each call and is never stored; the grids'
// models are taken from it.
Payments TFrmShouru::service() const { return Payments(m_context.db); }

void TFrmShouru::buildControls()
{
    auto *search = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, this);
    m_rdball = search->addCriterion(u"rdball"_s, u"全部"_s, 0, 0);
    m_rdball->setChecked(true);
    m_rbddh = search->addCriterion(u"rbddh"_s, u"定单号"_s, 0, 1);
    // Orders are numbered far beyond 32767.
    m_edtddbh = search->addNumber(u"edtddbh"_s, 1, std::numeric_limits<int>::max(), 0, 2);
    // Changing the number picks the order-number criterion, so a typed number is what the next
    // search uses.
    connect(m_edtddbh, &QSpinBox::valueChanged, m_rbddh, [this] { m_rbddh->setChecked(true); });
    m_rbxlxm = search->addCriterion(u"rbxlxm"_s, u"新郎姓名"_s, 0, 3);
    m_edtxlxm = search->addText(m_rbxlxm, u"edtxlxm"_s, 0, 4);
    m_rbxnxm = search->addCriterion(u"rbxnxm"_s, u"新娘姓名"_s, 0, 5);
    m_edtxnxm = search->addText(m_rbxnxm, u"edtxnxm"_s, 0, 6);
    m_rbrq = search->addCriterion(u"rbrq"_s, u"按日期"_s, 1, 0);
    const SearchPanel::DateRange dates = search->addDateRange(u"dtpbegin"_s, u"dtpend"_s, 1, 1, 4);
    m_dtpbegin = dates.from;
    m_dtpend = dates.to;
    if (auto *to = search->findChild<QLabel *>(u"lblto"_s))
        to->setText(u"->"_s);
    // An empty column before the button takes the spare width, so each name box stays by its choice.
    m_btn4 = search->addSearchButton(u"btn4"_s, u"查询"_s, 1, 8);

    Payments payments = service();
    auto *grpOrders = new QGroupBox(u"定单信息"_s, this);
    grpOrders->setObjectName(u"grpddxx"_s);
    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, grpOrders);
    m_dbgrd2->setToolTip(u"双击显示定单的付款条目"_s);
    m_dbgrd2->setModel(payments.orders());
    RowPainter::install(m_dbgrd2, RowPainter::Style::OpenState);
    WindowKit::fitColumnsOnReset(m_dbgrd2);
    (new QVBoxLayout(grpOrders))->addWidget(m_dbgrd2);

    auto *grpPayments = new QGroupBox(u"付款条目"_s, this);
    grpPayments->setObjectName(u"grpfktm"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, grpPayments);
    m_dbgrd1->setModel(payments.payments());
    RowPainter::install(m_dbgrd1, RowPainter::Style::Alternating);
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    (new QVBoxLayout(grpPayments))->addWidget(m_dbgrd1);

    auto *grpRepayment = new QGroupBox(u"还款信息"_s, this);
    grpRepayment->setObjectName(u"grphkxx"_s);
    m_edtxl = WindowKit::makeLineEdit(u"edtxl"_s, grpRepayment, true);
    m_edtxn = WindowKit::makeLineEdit(u"edtxn"_s, grpRepayment, true);
    m_edthlrq = WindowKit::makeLineEdit(u"edthlrq"_s, grpRepayment, true);
    m_edtqdje = WindowKit::makeLineEdit(u"edtqdje"_s, grpRepayment, true);
    m_edtyfje = WindowKit::makeLineEdit(u"edtyfje"_s, grpRepayment, true);
    m_edtqk = WindowKit::makeLineEdit(u"edtqk"_s, grpRepayment, true);
    m_edthkje = WindowKit::makeLineEdit(u"edthkje"_s, grpRepayment);
    // Enter after the amount registers it.
    KeyFilter::install(m_edthkje, KeyFilter::Kind::Decimal, [this] { btn1Click(); });
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"确认还款"_s, grpRepayment);

    auto *details = new QGridLayout(grpRepayment);
    const QList<std::pair<QString, QLineEdit *>> fields{
        {u"新郎"_s, m_edtxl},       {u"新娘"_s, m_edtxn},     {u"婚礼日期"_s, m_edthlrq}, {u"签单金额"_s, m_edtqdje},
        {u"已交金额"_s, m_edtyfje}, {u"未付金额"_s, m_edtqk}, {u"还款金额"_s, m_edthkje}};
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(fields.at(i).first, grpRepayment);
        label->setBuddy(fields.at(i).second);
        details->addWidget(label, i, 0);
        details->addWidget(fields.at(i).second, i, 1);
    }
    details->addWidget(m_btn1, int(fields.size()), 1, Qt::AlignRight);
    details->setRowStretch(int(fields.size()) + 1, 1);

    auto *lower = new QHBoxLayout;
    lower->addWidget(grpPayments, 1);
    lower->addWidget(grpRepayment);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    // The orders are the list worked through; an order has only a few payments.
    layout->addWidget(grpOrders, 3);
    layout->addLayout(lower, 2);

    // The timer is started by FormShow and stopped when the window is hidden. Its 50 ms single
    // shot lets the window appear before the list is read.
    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(u"Timer1"_s);
    m_Timer1->setSingleShot(true);
    m_Timer1->setInterval(50);

    WindowKit::setTabChain({m_rdball, m_rbddh, m_edtddbh, m_rbxlxm, m_edtxlxm, m_rbxnxm, m_edtxnxm, m_rbrq, m_dtpbegin,
                            m_dtpend, m_btn4, m_dbgrd2, m_dbgrd1, m_edthkje, m_btn1});

    connect(m_Timer1, &QTimer::timeout, this, &TFrmShouru::Timer1Timer);
    connect(search, &SearchPanel::searchRequested, this, &TFrmShouru::btn4Click);
    connect(m_dbgrd2, &QTableView::doubleClicked, this, &TFrmShouru::dbgrd2DblClick);
    // Enter on an order row opens it, as a double-click does.
    WindowKit::openRowOnEnter(m_dbgrd2, [this] { dbgrd2DblClick(); });
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmShouru::dbgrd1CellClick);
    // Moving to a payment with the keyboard acts as clicking it.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    connect(m_btn1, &QPushButton::clicked, this, &TFrmShouru::btn1Click);

    // The window starts with no order chosen, so the payment button is disabled.
    clearDetails();
}

void TFrmShouru::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmShouru::hideEvent(QHideEvent *event)
{
    // Hiding cancels a search still pending from FormShow; a spontaneous hide such as minimising
    // leaves it running.
    if (!event->spontaneous())
        m_Timer1->stop();
    QDialog::hideEvent(event);
}

void TFrmShouru::FormShow()
{
    m_context.ensureConnection(this);
    const QDate today = m_context.clock.today();
    // Each showing resets the date range to today, whatever was searched before.
    m_dtpbegin->setDate(today);
    m_dtpend->setDate(today);
    // The list is read once the window is on the screen.
    m_Timer1->start();
}

void TFrmShouru::Timer1Timer()
{
    m_Timer1->stop();
    btn4Click();
}

void TFrmShouru::clearDetails()
{
    // m_openedRow and m_openedOrderNo are left alone, so reopenRememberedOrder can still find the
    // order after the search that clears these details.
    m_orderNo = 0;
    m_wedding = {};
    m_signedAmount = {};
    m_paid = {};
    for (QLineEdit *field : {m_edtxl, m_edtxn, m_edthlrq})
        field->clear();
    for (QLineEdit *field : {m_edtqdje, m_edtyfje, m_edtqk, m_edthkje})
        field->setText(u"0"_s);
    // No order is chosen, so there is nothing to pay.
    m_btn1->setEnabled(false);
}

void TFrmShouru::btn4Click()
{
    m_context.ensureConnection(this);
    clearDetails();
    // With 全部 chosen, none of the branches below runs and wanted keeps its default values.
    Payments::Search wanted;
    if (m_rbddh->isChecked()) {
        wanted.criterion = Payments::Criterion::OrderNo;
        wanted.orderNo = m_edtddbh->value();
    } else if (m_rbxlxm->isChecked()) {
        wanted.criterion = Payments::Criterion::GroomName;
        wanted.name = m_edtxlxm->text();
    } else if (m_rbxnxm->isChecked()) {
        wanted.criterion = Payments::Criterion::BrideName;
        wanted.name = m_edtxnxm->text();
    } else if (m_rbrq->isChecked()) {
        wanted.criterion = Payments::Criterion::WeddingDates;
        wanted.from = m_dtpbegin->date();
        wanted.to = m_dtpend->date();
    }
    Payments payments = service();
    const QString shop = m_context.state.shopId;
    // The payments shown belong to the order shown, and none is shown now.
    (void)payments.listPayments(shop, -1);
    // The grid is enabled again first; it is disabled only when a search succeeds and finds no
    // order. A failed search leaves it enabled with its old rows.
    m_dbgrd2->setEnabled(true);
    // A search that fails leaves the list as it was.
    if (!payments.search(shop, wanted))
        return;
    if (payments.orders()->rowCount() == 0)
        m_dbgrd2->setEnabled(false);
}

// For example, signed 9600 and paid 6000 give owed 3600 and an enabled button. Paid 9600 gives 0
// and a disabled button. Paid 10000 gives −400, and the button stays enabled.
void TFrmShouru::showPaid(Money paid)
{
    m_paid = paid;
    m_edtyfje->setText(m_paid.toString());
    m_edtqk->setText(owed().toString());
    m_btn1->setEnabled(!owed().isZero());
}

void TFrmShouru::dbgrd2DblClick()
{
    // An amount typed for the previous order is dropped.
    m_edthkje->clear();
    m_context.ensureConnection(this);
    Payments payments = service();
    SharedDataset *orders = payments.orders();
    const int row = m_dbgrd2->currentIndex().row();
    // Without a current row (−1), or with a row no longer in the list, nothing of the earlier
    // order's details changes apart from the cleared amount.
    if (row < 0 || !orders->hasRow(row))
        return;
    m_openedRow = row;
    // m_orderNo may later be replaced by a clicked payment's order number; m_openedOrderNo keeps
    // the opened one for reopenRememberedOrder.
    m_orderNo = m_openedOrderNo = orders->value(row, u"定单号"_s).toLongLong();
    m_signedAmount = Money::fromNumber(orders->value(row, u"签单金额"_s));
    m_edtqdje->setText(m_signedAmount.toString());
    // m_wedding keeps the parsed date for registration, while the field shows the value as text.
    m_wedding = dateOfValue(orders->value(row, u"婚礼日期"_s));
    m_edthlrq->setText(Query::textOf(orders->value(row, u"婚礼日期"_s)));
    m_edtxl->setText(Query::textOf(orders->value(row, u"新郎"_s)));
    m_edtxn->setText(Query::textOf(orders->value(row, u"新娘"_s)));

    // openOrder lists the order's payments and returns what was paid. The paid and owed figures
    // and the button change only when it succeeds.
    const Result<Money> paid = payments.openOrder(m_context.state.shopId, m_orderNo, m_signedAmount);
    if (!paid)
        return;
    showPaid(*paid);
    // The first payment stands for the order, as if it had been clicked.
    SharedDataset *list = payments.payments();
    if (!list->hasRow(0))
        return;
    const QModelIndex first = list->index(0, 0);
    {
        // The current index moves with the selection model's signals blocked, so their listeners
        // do not react; dbgrd1CellClick is then called once on its own.
        const QSignalBlocker quiet(m_dbgrd1->selectionModel());
        m_dbgrd1->setCurrentIndex(first);
    }
    // The grid is repainted so the new current row shows, since the selection signals were
    // silenced.
    m_dbgrd1->viewport()->update();
    dbgrd1CellClick(first);
}

void TFrmShouru::dbgrd1CellClick(const QModelIndex &index)
{
    m_context.ensureConnection(this);
    SharedDataset *list = service().payments();
    if (!index.isValid() || !list->hasRow(index.row()))
        return;
    // The order number and the names come from the payment row. The owed figure is still reckoned
    // against m_signedAmount, the signed amount of the order opened.
    m_orderNo = list->value(index.row(), u"定单号"_s).toLongLong();
    m_edtxl->setText(Query::textOf(list->value(index.row(), u"新郎"_s)));
    m_edtxn->setText(Query::textOf(list->value(index.row(), u"新娘"_s)));
    // If the paid amount cannot be read, the earlier paid and owed figures stay.
    if (const Result<Money> paid = service().paidAmount(m_orderNo))
        showPaid(*paid);
}

void TFrmShouru::btn1Click()
{
    // Only an order that still owes (or was overpaid) takes a payment.
    if (!m_btn1->isEnabled())
        return;
    const Result<Money> amount = Payments::parseAmount(m_edthkje->text());
    if (!amount) {
        m_context.prompter.message(this, amount.message());
        m_edthkje->setFocus();
        return;
    }
    m_context.ensureConnection(this);
    // The names are taken from the fields as last filled, by the opened order or a clicked
    // payment, and the date received is today.
    const Result<Payments::Registration> registered = service().registerPayment({.orderNo = m_orderNo,
                                                                                 .groom = m_edtxl->text(),
                                                                                 .bride = m_edtxn->text(),
                                                                                 .wedding = m_wedding,
                                                                                 .amount = *amount,
                                                                                 .shopId = m_context.state.shopId,
                                                                                 .received = m_context.clock.today()});
    if (!registered) {
        m_context.prompter.message(this, registered.message());
        // Errors other than Input and Refused only show their message.
        if (registered.error().kind == ErrorKind::Input) {
            // Another workstation may have taken a payment since the order was opened.
            if (const Result<Money> paid = service().paidAmount(m_orderNo))
                showPaid(*paid);
            m_edthkje->setFocus();
        } else if (registered.error().kind == ErrorKind::Refused) {
            // The order is gone: the list shows what is left.
            btn4Click();
        }
        return;
    }
    // The owed-after figure is on screen while the confirmation message shows; the search below
    // clears it again, and the reopen fills it anew.
    m_edtqk->setText(registered->owedAfter().toString());
    m_edthkje->clear();
    m_context.prompter.message(this, Payments::Registered);
    btn4Click();
    // If the order is no longer listed, the details stay cleared by the search.
    reopenRememberedOrder();
}

void TFrmShouru::reopenRememberedOrder()
{
    SharedDataset *orders = service().orders();
    // The row the order was on; when the list changed meanwhile, the row the order is on now.
    int row = -1;
    const auto holdsOrder = [&](int r) {
        return orders->hasRow(r) && orders->value(r, u"定单号"_s).toLongLong() == m_openedOrderNo;
    };
    if (holdsOrder(m_openedRow))
        row = m_openedRow;
    // The scan stops at the first match, since row is then no longer negative.
    for (int r = 0; row < 0 && orders->hasRow(r); ++r) {
        if (holdsOrder(r))
            row = r;
    }
    if (row < 0)
        return;
    m_dbgrd2->selectRow(row);
    // dbgrd2DblClick reads the grid's current index, so it must be set before the call.
    m_dbgrd2->setCurrentIndex(orders->index(row, 0));
    m_dbgrd2->setFocus();
    dbgrd2DblClick();
}
