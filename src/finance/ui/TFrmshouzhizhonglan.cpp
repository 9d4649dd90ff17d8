/*
 * Builds the modal "收支查询" window, which runs three searches into one result grid: income by
 * payment state and receipt date, expenses by payment date, and per-month wedding profit over a
 * period. Each search button first switches the grid to its own dataset through showList, then
 * fills the sum label from the search's total. Clicking or keyboard-selecting a row emits
 * orderClicked once per row, and that signal drives the OrderProfitBox below the grid. showEvent
 * and hideEvent call FormShow and FormClose only for non-spontaneous events. FormShow resets the
 * dates and clears the income list on each showing, and FormClose clears it again when the window
 * is hidden.
 */
#include "TFrmshouzhizhonglan.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "finance/FinanceOverview.h"
#include "finance/OrderProfit.h"
#include "finance/ui/OrderProfitBox.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The same text is passed to the export both as its title and through the callback that returns
// it.
const QString ExportTitle = u"收支信息"_s;

// A date range of the panel with "->" between its pickers.
SearchPanel::DateRange addPeriod(SearchPanel *panel, const QString &fromName, const QString &toName, int row)
{
    // The between label is looked up by object name on this panel only, so each panel's "->" is
    // set independently of the others.
    const SearchPanel::DateRange range = panel->addDateRange(fromName, toName, row, 1);
    if (auto *between = panel->findChild<QLabel *>(u"lblto"_s))
        between->setText(u"->"_s);
    return range;
}

// Gives no period unless the date radio button is the checked one. With "全部信息" checked, the search
// covers all dates whatever the pickers show.
std::optional<FinanceOverview::Period> periodOf(const QRadioButton *chosen, const QDateEdit *from, const QDateEdit *to)
{
    if (!chosen->isChecked())
        return std::nullopt;
    return FinanceOverview::Period{from->date(), to->date()};
}

} // namespace

// Controls and connections are made once here. Data is loaded only when the window is shown, in
// FormShow.
TFrmshouzhizhonglan::TFrmshouzhizhonglan(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmshouzhizhonglan"_s);
    setWindowTitle(u"收支查询"_s);
    setModal(true);
    buildControls();
    resize(1100, 760);
}

TFrmshouzhizhonglan::~TFrmshouzhizhonglan() = default;

void TFrmshouzhizhonglan::buildControls()
{
    auto *income = new SearchPanel(u"grpshouru"_s, u"收入查询"_s, this);
    auto *stateLabel = new QLabel(u"还款状态"_s, income);
    m_cbbhkzt = new QComboBox(income);
    m_cbbhkzt->setObjectName(u"cbbhkzt"_s);
    // The combo's current text is passed unchanged to searchIncome as the payment-state filter.
    m_cbbhkzt->addItems({PaymentState::Open, PaymentState::Settled});
    stateLabel->setBuddy(m_cbbhkzt);
    auto *state = new QHBoxLayout;
    state->addWidget(stateLabel);
    state->addWidget(m_cbbhkzt);
    state->addStretch();
    income->grid()->addLayout(state, 0, 0, 1, 2);
    m_rbshouruall = income->addCriterion(u"rbshouruall"_s, u"全部信息"_s, 1, 0);
    // With "全部信息" checked by default, periodOf yields no period until the user picks the date
    // button.
    m_rbshouruall->setChecked(true);
    m_rbjkrq = income->addCriterion(u"rbjkrq"_s, u"收款日期"_s, 2, 0);
    const SearchPanel::DateRange received = addPeriod(income, u"dtpjkrqbegin"_s, u"dtpjkrqend"_s, 2);
    m_dtpjkrqbegin = received.from;
    m_dtpjkrqend = received.to;
    m_btn1 = income->addSearchButton(u"btn1"_s, u"查询"_s, 2, 3);

    auto *expense = new SearchPanel(u"grpzhichu"_s, u"支出查询"_s, this);
    m_rbzhichuall = expense->addCriterion(u"rbzhichuall"_s, u"全部信息"_s, 0, 0);
    m_rbzhichuall->setChecked(true);
    m_rbfkrq = expense->addCriterion(u"rbfkrq"_s, u"付款日期"_s, 1, 0);
    const SearchPanel::DateRange paid = addPeriod(expense, u"dtpfkrqbegin"_s, u"dtpfkrqend"_s, 1);
    m_dtpfkrqbegin = paid.from;
    m_dtpfkrqend = paid.to;
    m_btn2 = expense->addSearchButton(u"btn2"_s, u"查询"_s, 1, 3);

    // What the weddings of a period earned, month by month.
    auto *profit = new SearchPanel(u"grplirunhz"_s, u"利润汇总（按婚礼日期）"_s, this);
    auto *periodLabel = new QLabel(u"婚礼日期"_s, profit);
    profit->grid()->addWidget(periodLabel, 0, 0);
    const SearchPanel::DateRange weddings = addPeriod(profit, u"dtplrbegin"_s, u"dtplrend"_s, 0);
    m_dtplrbegin = weddings.from;
    m_dtplrend = weddings.to;
    periodLabel->setBuddy(m_dtplrbegin);
    m_btn6 = profit->addSearchButton(u"btn6"_s, u"查询"_s, 0, 3);

    // Both query groups get stretch 1, so they share extra width equally.
    m_queries = new QHBoxLayout;
    m_queries->addWidget(income, 1);
    m_queries->addWidget(expense, 1);

    auto *results = new QGroupBox(u"查询结果"_s, this);
    results->setObjectName(u"grpjieguo"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, results);
    // Income rows by the quarter of their wedding date; expense lines have none and paint normally.
    RowPainter::install(m_dbgrd1, RowPainter::Style::Season);
    // Each of the three lists is set on the grid once here, so that the column fit and the
    // m_reportedRow reset are attached to every list. The selection model the grid made for the
    // previous list is deleted each time. The grid keeps these list pointers after the local
    // overview and OrderProfit objects are gone.
    FinanceOverview overview(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
    // Either list may be shown; whichever is reloaded, the grid fits its columns and forgets the
    // row it reported.
    for (SharedDataset *list : {overview.income(), overview.expenses(), OrderProfit(m_context.db).monthDataset()}) {
        QItemSelectionModel *previous = m_dbgrd1->selectionModel();
        m_dbgrd1->setModel(list);
        delete previous;
        WindowKit::fitColumnsOnReset(m_dbgrd1);
        connect(list, &QAbstractItemModel::modelReset, this, [this] { m_reportedRow = -1; });
    }
    // After the loop the grid holds the month list, so this call switches it to income, the list
    // the window opens on.
    showList(overview.income());
    m_results = new QHBoxLayout;
    m_results->addWidget(m_dbgrd1, 1);

    auto *lbl2 = new QLabel(u"总计："_s, results);
    lbl2->setObjectName(u"lbl2"_s);
    m_lblsum = new QLabel(results);
    m_lblsum->setObjectName(u"lblsum"_s);
    m_lblsum->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *total = new QHBoxLayout;
    total->addWidget(lbl2);
    total->addWidget(m_lblsum);
    total->addStretch();
    // Order numbers reach this box only through the orderClicked connection made below.
    m_profit = new OrderProfitBox(m_context, results);
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->addLayout(m_results, 1);
    resultsLayout->addLayout(total);
    resultsLayout->addWidget(m_profit);

    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"导出数据"_s, this);
    m_btn5 = WindowKit::makeButton(u"btn5"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btn4);
    commands->addWidget(m_btn5);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_queries);
    layout->addWidget(profit);
    layout->addWidget(results, 1);
    layout->addLayout(commands);

    WindowKit::setTabChain({m_cbbhkzt, m_rbshouruall, m_rbjkrq, m_dtpjkrqbegin, m_dtpjkrqend, m_btn1, m_rbzhichuall,
                            m_rbfkrq, m_dtpfkrqbegin, m_dtpfkrqend, m_btn2, m_dtplrbegin, m_dtplrend, m_btn6, m_dbgrd1,
                            m_btn4, m_btn5});

    connect(income, &SearchPanel::searchRequested, this, &TFrmshouzhizhonglan::btn1Click);
    connect(expense, &SearchPanel::searchRequested, this, &TFrmshouzhizhonglan::btn2Click);
    connect(profit, &SearchPanel::searchRequested, this, &TFrmshouzhizhonglan::btn6Click);
    connect(this, &TFrmshouzhizhonglan::orderClicked, m_profit, &OrderProfitBox::orderShown);
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmshouzhizhonglan::dbgrd1CellClick);
    // The export takes whatever list the grid currently shows, whether income, expense or months.
    WindowKit::exportOnClick(m_btn4, m_context, m_dbgrd1, ExportTitle, [] { return ExportTitle; });
    // Closing rejects the dialog, which hides it, so hideEvent then runs FormClose.
    connect(m_btn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmshouzhizhonglan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmshouzhizhonglan::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising is not closing.
    if (!event->spontaneous())
        FormClose();
}

void TFrmshouzhizhonglan::FormShow()
{
    // The connection is checked before any dataset is touched. The four search pickers all start
    // at today, so a date search run straight away covers a single day.
    m_context.ensureConnection(this);
    const QDate today = m_context.clock.today();
    for (QDateEdit *picker : {m_dtpjkrqbegin, m_dtpjkrqend, m_dtpfkrqbegin, m_dtpfkrqend})
        picker->setDate(today);
    // The weddings of this year, those still to come included.
    m_dtplrbegin->setDate(QDate(today.year(), 1, 1));
    m_dtplrend->setDate(QDate(today.year(), 12, 31));
    // Tells the box order 0, a number dbgrd1CellClick never reports, before any row has been
    // clicked in this showing.
    m_profit->orderShown(0);
    // Each showing starts with an empty result.
    FinanceOverview overview(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
    overview.clearIncome();
    showList(overview.income());
    m_lblsum->clear();
    // A failed prepare only prompts. The window stays open with the emptied income list and a
    // blank total.
    if (const Status prepared = overview.prepare(); !prepared)
        m_context.prompter.message(this, prepared.message());
    m_btn1->setFocus();
}

void TFrmshouzhizhonglan::showList(QAbstractItemModel *list)
{
    // Switching to the list already shown does nothing, so the selection and m_reportedRow survive
    // a repeated search.
    if (m_dbgrd1->model() == list)
        return;
    // The grid makes a selection model for each list it shows; the one of the list it leaves goes.
    QItemSelectionModel *previous = m_dbgrd1->selectionModel();
    m_dbgrd1->setModel(list);
    delete previous;
    m_reportedRow = -1;
    // The keyboard hook is installed again after every model change, on the grid as it now stands.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    WindowKit::fitColumns(m_dbgrd1);
}

// Switches the grid to income before searching, so the results land in the list on view. The label
// is blanked when the search fails or returns no total, and failures are also prompted.
void TFrmshouzhizhonglan::btn1Click()
{
    m_context.ensureConnection(this);
    FinanceOverview overview(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
    showList(overview.income());
    const Result<FinanceOverview::Total> total =
        overview.searchIncome(m_cbbhkzt->currentText(), periodOf(m_rbjkrq, m_dtpjkrqbegin, m_dtpjkrqend));
    // Shows a total only when the search succeeded and returned a value; otherwise the label is
    // left empty.
    m_lblsum->setText(total && *total ? (*total)->toString() : QString());
    if (!total)
        m_context.prompter.message(this, total.message());
}

void TFrmshouzhizhonglan::btn2Click()
{
    m_context.ensureConnection(this);
    FinanceOverview overview(m_context.db, m_context.state.shopId, m_context.state.isAdmin);
    // Works like btn1Click, except that expenses have no payment-state filter.
    showList(overview.expenses());
    const Result<FinanceOverview::Total> total =
        overview.searchExpenses(periodOf(m_rbfkrq, m_dtpfkrqbegin, m_dtpfkrqend));
    m_lblsum->setText(total && *total ? (*total)->toString() : QString());
    if (!total)
        m_context.prompter.message(this, total.message());
}

void TFrmshouzhizhonglan::btn6Click()
{
    // The label is cleared before opening, so a failed open leaves no stale total.
    m_context.ensureConnection(this);
    OrderProfit profit(m_context.db);
    showList(profit.monthDataset());
    m_lblsum->clear();
    // Administrators see every shop, as in the other lists.
    const QString shop = m_context.state.isAdmin ? QString() : m_context.state.shopId;
    const QDate from = m_dtplrbegin->date();
    const QDate to = m_dtplrend->date();
    if (const Status opened = profit.openMonths(from, to, shop); !opened) {
        m_context.prompter.message(this, opened.message());
        return;
    }
    // The period's figures are the sums of the months listed.
    SharedDataset *months = profit.monthDataset();
    // Reads every row first, so that rowCount counts all months and not just the rows fetched so
    // far.
    months->readToEnd();
    OrderProfit::Month sum;
    // The sums are rebuilt from the listed rows. For example, two months with 3 and 5 orders and
    // profits of 100 and -20 give "定单 8 个" and a profit of 80.
    for (int row = 0; row < months->rowCount(); ++row) {
        sum.orders += months->value(row, u"定单数"_s).toInt();
        sum.signedAmount += Money::fromNumber(months->value(row, u"签单金额"_s));
        sum.received += Money::fromNumber(months->value(row, u"已收金额"_s));
        sum.costs += Money::fromNumber(months->value(row, u"支出金额"_s));
        sum.profit += Money::fromNumber(months->value(row, u"利润"_s));
    }
    m_lblsum->setText(
        u"定单 %1 个，签单 %2 元，已收 %3 元，支出 %4 元，利润 %5 元"_s.arg(sum.orders)
            .arg(sum.signedAmount.toString(), sum.received.toString(), sum.costs.toString(), sum.profit.toString()));
}

// The check against m_reportedRow stops a second report when a click and a keyboard selection land
// on the same row. Moving to a different row reports again.
void TFrmshouzhizhonglan::dbgrd1CellClick(const QModelIndex &index)
{
    // A click selects the row and then reports the click: the order is told once.
    if (!index.isValid() || index.row() == m_reportedRow)
        return;
    m_reportedRow = index.row();
    bool numbered = false;
    // The row's order number is read as text. A non-numeric value leaves numbered false and
    // nothing is emitted.
    const qint64 orderNo = WindowKit::orderNoAt(m_dbgrd1->model(), index.row()).toLongLong(&numbered);
    // "0" stands for a row without an order number.
    if (numbered && orderNo != 0)
        Q_EMIT orderClicked(orderNo);
}

void TFrmshouzhizhonglan::FormClose()
{
    // Clears the shared income list on hiding, so the next showing does not briefly show old rows.
    FinanceOverview(m_context.db, m_context.state.shopId, m_context.state.isAdmin).clearIncome();
}
