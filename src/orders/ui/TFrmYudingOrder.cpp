/*
 * Drives one reservation at a time through ReservationService: a search fills the shared orders
 * dataset shown in the upper grid, a double-clicked row opens that order into the amount boxes and
 * hidden fields, and the lower grid shows its services. The working state (m_orderNo,
 * m_orderNoValue, m_line) links the handlers: cancelling, adding or replacing services, deleting
 * and confirming all act on the order last opened, and every search resets it to "no order". The
 * unpaid amount is recomputed whenever the signed amount or deposit changes, and the catalogue's
 * totals arrive through catalogueTotalsChanged.
 */
#include "TFrmYudingOrder.h"

#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/HostScheduleCheck.h"
#include "data/Number.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Shown when the media folder cannot be used; adding and replacing services both check it before
// the catalogue opens.
const QString TFrmYudingOrder::MediaFolderUnusable =
    u"读取服务项目资料路径错误，请在系统参数设置中重新选择存放服务项目资料的路径"_s;
// Shown by btn2Click while no order is open, that is while m_orderNoValue is 0 or less.
const QString TFrmYudingOrder::NoOrderForServices = u"请先在定单信息中双击打开一个预定定单，再增加服务。"_s;

namespace {

// Asked before any deletion; answering no leaves the list and the open order untouched.
const QString DeleteQuestion = u"确认要执行删除预定定单操作么？"_s;
// Shown when the open order's wedding date is not a valid date, which the catalogue request needs.
const QString CatalogueFailed = u"处理数据错误"_s;

// Stored amounts arrive as text; text that does not parse becomes 0 and a number is rounded to the
// nearest whole value, so 2.6 becomes 3.
int spinValue(const QString &text) { return int(std::lround(parseNumber(text).value_or(0.0))); }

} // namespace

// Controls, models and connections are built once here; no search runs until the window is shown,
// because FormShow runs on each non-spontaneous show.
TFrmYudingOrder::TFrmYudingOrder(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"TFrmYudingOrder"_s);
    setWindowTitle(u"预定定单处理"_s);
    setModal(true);
    buildControls();
    resize(1200, 760);
}

TFrmYudingOrder::~TFrmYudingOrder() = default;

// Builds the visible criteria, grids and amounts, then the hidden fields that carry the open
// order's values, then binds both grids to the service's shared datasets and wires every handler.
void TFrmYudingOrder::buildControls()
{
    // Search criteria.
    auto *search = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, this);
    m_rbddh = search->addCriterion(u"rbddh"_s, u"定单号"_s, 0, 0);
    m_edtddh = search->addNumber(u"edtddh"_s, 1, 32767, 0, 1);
    m_rbxlxm = search->addCriterion(u"rbxlxm"_s, u"新郎姓名"_s, 0, 2);
    m_edtxlxm = search->addText(m_rbxlxm, u"edtxlxm"_s, 0, 3);
    m_rbxnxm = search->addCriterion(u"rbxnxm"_s, u"新娘姓名"_s, 0, 4);
    m_edtxnxm = search->addText(m_rbxnxm, u"edtxnxm"_s, 0, 5);
    m_rbhlsj = search->addCriterion(u"rbhlsj"_s, u"婚礼日期"_s, 1, 0);
    const SearchPanel::DateRange weddingDates = search->addDateRange(u"dtphlrqf"_s, u"dtphlrqt"_s, 1, 1, 3);
    m_dtphlrqf = weddingDates.from;
    m_dtphlrqt = weddingDates.to;
    m_rballorder = search->addCriterion(u"rballorder"_s, u"全部预定单"_s, 1, 4, 2);
    // The shop criterion stays hidden and currentSearch never reads it: non-admins fall to the
    // shop criterion by default, and FormShow checks this button for them.
    m_rbshopid = search->addCriterion(u"rbshopid"_s, u"本店预定单"_s, 1, 6);
    m_rbshopid->hide();
    m_btnselect = search->addSearchButton(u"btnselect"_s, u"查询"_s, 1, 7);

    // Orders found.
    auto *grpOrders = new QGroupBox(u"定单信息"_s, this);
    grpOrders->setObjectName(u"grpddxx"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, grpOrders);
    m_dbgrd1->setToolTip(u"双击打开定单"_s);
    m_btn5 = WindowKit::makeButton(u"btn5"_s, u"删除定单"_s, grpOrders);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"另存为"_s, grpOrders);
    auto *ordersButtons = new QVBoxLayout;
    ordersButtons->addWidget(m_btn5);
    ordersButtons->addWidget(m_btn3);
    ordersButtons->addStretch();
    auto *ordersLayout = new QHBoxLayout(grpOrders);
    ordersLayout->addWidget(m_dbgrd1, 1);
    ordersLayout->addLayout(ordersButtons);

    // Lines of the open order.
    auto *grpLines = new QGroupBox(u"服务明细"_s, this);
    grpLines->setObjectName(u"grpfwmx"_s);
    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, grpLines);
    m_dbgrd2->setToolTip(u"双击更换该项服务"_s);
    // Alternating row colours only for the lines grid.
    RowPainter::install(m_dbgrd2, RowPainter::Style::Alternating);
    m_btnsc = WindowKit::makeButton(u"btnsc"_s, u"取消服务"_s, grpLines);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"增加服务"_s, grpLines);
    m_btn9 = WindowKit::makeButton(u"btn9"_s, u"另存为"_s, grpLines);
    auto *linesButtons = new QVBoxLayout;
    linesButtons->addWidget(m_btnsc);
    linesButtons->addWidget(m_btn2);
    linesButtons->addWidget(m_btn9);
    linesButtons->addStretch();
    auto *linesLayout = new QHBoxLayout(grpLines);
    linesLayout->addWidget(m_dbgrd2, 1);
    linesLayout->addLayout(linesButtons);

    // Amounts.
    m_edtFYZJ = new QLineEdit(u"0"_s, this);
    m_edtFYZJ->setObjectName(u"edtFYZJ"_s);
    m_edtFYZJ->setReadOnly(true);
    m_edtQDJE = new QLineEdit(u"0"_s, this);
    m_edtQDJE->setObjectName(u"edtQDJE"_s);
    // The signed amount is free text, so only decimal keys are let through; unpaidText still
    // ignores text that does not read as a number.
    KeyFilter::install(m_edtQDJE, KeyFilter::Kind::Decimal);
    // The deposit is a spin box: boxes() and recomputeUnpaid read its cleanText, the bare number
    // without prefix or suffix.
    m_edtYFJE = WindowKit::makeAmountBox(u"edtYFJE"_s, this);
    m_edtWFJE = new QLineEdit(u"0"_s, this);
    m_edtWFJE->setObjectName(u"edtWFJE"_s);
    m_edtWFJE->setReadOnly(true);
    // Total and unpaid are read-only because they are computed; all four boxes share one width
    // range.
    for (QWidget *amount : std::initializer_list<QWidget *>{m_edtFYZJ, m_edtQDJE, m_edtYFJE, m_edtWFJE}) {
        amount->setMinimumWidth(110);
        amount->setMaximumWidth(160);
    }
    m_btnok = WindowKit::makeButton(u"btnok"_s, u"提交生效定单"_s, this);
    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"关闭"_s, this);

    auto *amounts = new QHBoxLayout;
    auto addAmount = [&](QLabel *label, QWidget *field) {
        label->setBuddy(field);
        amounts->addWidget(label);
        amounts->addWidget(field);
        amounts->addSpacing(12);
    };
    addAmount(new QLabel(u"费用总计"_s, this), m_edtFYZJ);
    addAmount(WindowKit::makeBoldLabel(u"签单金额"_s, this), m_edtQDJE);
    addAmount(WindowKit::makeBoldLabel(u"定金"_s, this), m_edtYFJE);
    addAmount(new QLabel(u"未付金额"_s, this), m_edtWFJE);
    amounts->addStretch();
    amounts->addWidget(m_btnok);
    amounts->addWidget(m_btn4);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(grpOrders, 3);
    layout->addWidget(grpLines, 2);
    layout->addLayout(amounts);

    // Kept out of sight: the fixed status and shop of the search, the order's discount, its
    // venue total and the values the confirmation writes.
    m_cbbddzt = new QComboBox(this);
    m_cbbddzt->setObjectName(u"cbbddzt"_s);
    m_cbbddzt->addItem(u"预定"_s);
    m_cbbfdbh = new QComboBox(this);
    m_cbbfdbh->setObjectName(u"cbbfdbh"_s);
    m_cbbfdbh->setEditable(true);
    // Whether the shop chooser can be used is a role rule, applied again on each showing.
    m_cbbfdbh->setEnabled(RoleRules::BranchChoosersEnabled);
    m_edtZKL = WindowKit::makeDiscountBox(u"edtZKL"_s, this);
    auto hiddenEdit = [this](const QString &name, const QString &text = QString()) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        return edit;
    };
    m_edtSQR = hiddenEdit(u"edtSQR"_s);
    m_edtxcfy = hiddenEdit(u"edtxcfy"_s, u"0"_s);
    m_edtxl = hiddenEdit(u"edtxl"_s);
    m_edtxn = hiddenEdit(u"edtxn"_s);
    m_edtydddh = hiddenEdit(u"edtydddh"_s);
    m_dtphlrq = WindowKit::makeDateEdit(u"dtphlrq"_s, this);
    m_dtpfkrq = WindowKit::makeDateEdit(u"dtpfkrq"_s, this);
    m_dtpqdrq = WindowKit::makeDateEdit(u"dtpqdrq"_s, this);
    // These widgets belong to the dialog but to no layout; hiding them keeps them from being drawn
    // at the dialog's corner while they still hold values.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{m_cbbddzt, m_cbbfdbh, m_edtZKL, m_edtSQR, m_edtxcfy, m_edtxl, m_edtxn,
                                          m_edtydddh, m_dtphlrq, m_dtpfkrq, m_dtpqdrq})
        hidden->hide();

    // The grids show the data module's shared datasets.
    ReservationService reservations = service();
    m_dbgrd1->setModel(reservations.ordersDataset());
    m_dbgrd2->setModel(reservations.linesDataset());
    // The datasets are shared: the catalogue reloads the lines too, and the columns follow.
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    WindowKit::fitColumnsOnReset(m_dbgrd2);
    // Enter on an order opens it like a double click, and moving through lines by keyboard acts as
    // a click, so m_line follows the cursor.
    WindowKit::openRowOnEnter(m_dbgrd1, [this] { dbgrd1DblClick(); });
    WindowKit::clickOnKeyboardSelection(m_dbgrd2, [this](const QModelIndex &row) { dbgrd2CellClick(row); });

    WindowKit::setTabChain({m_rbddh,    m_edtddh,     m_rbxlxm,    m_edtxlxm, m_rbxnxm, m_edtxnxm, m_rbhlsj, m_dtphlrqf,
                            m_dtphlrqt, m_rballorder, m_btnselect, m_dbgrd1,  m_btn5,   m_btn3,    m_dbgrd2, m_btnsc,
                            m_btn2,     m_btn9,       m_edtQDJE,   m_edtYFJE, m_btnok,  m_btn4});

    connect(search, &SearchPanel::searchRequested, this, &TFrmYudingOrder::btnselectClick);
    connect(m_dbgrd1, &QTableView::doubleClicked, this, &TFrmYudingOrder::dbgrd1DblClick);
    connect(m_dbgrd2, &QTableView::clicked, this, &TFrmYudingOrder::dbgrd2CellClick);
    connect(m_dbgrd2, &QTableView::doubleClicked, this, &TFrmYudingOrder::dbgrd2DblClick);
    connect(m_btnsc, &QPushButton::clicked, this, &TFrmYudingOrder::btnscClick);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmYudingOrder::btn2Click);
    connect(m_btn5, &QPushButton::clicked, this, &TFrmYudingOrder::btn5Click);
    WindowKit::exportOnClick(m_btn3, m_context, m_dbgrd1, u"全部预定定单"_s, [] { return u"定单明细"_s; });
    // The file name is built when the export runs, so it carries the order open at that moment,
    // e.g. "定单号57-服务明细".
    WindowKit::exportOnClick(m_btn9, m_context, m_dbgrd2, u"预定服务明细"_s,
                             [this]() -> QString { return u"定单号"_s + m_orderNo + u"-服务明细"_s; });
    connect(m_btnok, &QPushButton::clicked, this, &TFrmYudingOrder::btnokClick);
    connect(m_btn4, &QPushButton::clicked, this, &QDialog::reject);
    // All three amount signals lead to recomputeUnpaid.
    connect(m_edtYFJE, &QSpinBox::valueChanged, this, &TFrmYudingOrder::edtYFJEChange);
    connect(m_edtQDJE, &QLineEdit::textChanged, this, &TFrmYudingOrder::edtQDJEChange);
    connect(m_edtQDJE, &QLineEdit::editingFinished, this, &TFrmYudingOrder::edtQDJEExit);
}

ReservationService TFrmYudingOrder::service() const
{
    // A new service on each call, built from the context's database, shop, admin flag and clock.
    return ReservationService(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
}

void TFrmYudingOrder::showEvent(QShowEvent *event)
{
    // The base show handler runs first, then the per-showing setup.
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

// Resets the dates to today, sets the criteria for the user's role, refills the shop list and runs
// a silent search.
void TFrmYudingOrder::FormShow()
{
    // Each handler that touches the database asks the context for the connection first.
    m_context.ensureConnection(this);
    const QDate today = m_context.clock.today();
    for (QDateEdit *picker : {m_dtphlrqf, m_dtphlrqt, m_dtpqdrq})
        picker->setDate(today);
    // No deposit has been taken yet, so the unpaid amount starts as the signed amount.
    m_edtWFJE->setText(m_edtQDJE->text());

    const bool admin = m_context.state.isAdmin;
    // Only admins see and get the all-reservations criterion; everyone else gets the hidden shop
    // one.
    m_rballorder->setVisible(admin);
    (admin ? m_rballorder : m_rbshopid)->setChecked(true);

    ReservationService reservations = service();
    m_cbbfdbh->clear();
    // A failed shop query leaves the list empty; setCurrentText still puts the logged-on shop into
    // the editable box.
    if (const Result<QStringList> shops = reservations.shops())
        m_cbbfdbh->addItems(*shops);
    m_cbbfdbh->setCurrentText(m_context.state.shopId);
    m_cbbfdbh->setEnabled(RoleRules::BranchChoosersEnabled);

    // A failing first search leaves the list empty; the user can search again.
    runSearch(false);
    // The export buttons are enabled again on every showing.
    m_btn3->setEnabled(true);
    m_btn9->setEnabled(true);
    m_dbgrd1->setFocus();
}

// The default criterion follows the admin flag and is overridden by the first checked button in
// the order tested; the all-orders and shop buttons fall to the default. Every field is filled
// whatever the criterion; the name comes from the bride box only for a bride search, otherwise
// from the groom box.
ReservationService::Search TFrmYudingOrder::currentSearch() const
{
    using Criterion = ReservationService::Criterion;
    ReservationService::Search search;
    search.criterion = m_context.state.isAdmin ? Criterion::AllReservations : Criterion::Shop;
    if (m_rbddh->isChecked())
        search.criterion = Criterion::OrderNo;
    else if (m_rbxlxm->isChecked())
        search.criterion = Criterion::GroomName;
    else if (m_rbxnxm->isChecked())
        search.criterion = Criterion::BrideName;
    else if (m_rbhlsj->isChecked())
        search.criterion = Criterion::WeddingDates;
    search.orderNo = m_edtddh->value();
    search.from = m_dtphlrqf->date();
    search.to = m_dtphlrqt->date();
    search.name = search.criterion == Criterion::BrideName ? m_edtxnxm->text() : m_edtxlxm->text();
    return search;
}

// Clears the open order and searches, telling the user when the search fails.
void TFrmYudingOrder::btnselectClick()
{
    m_orderNo = u"0"_s;
    m_orderNoValue = 0;
    m_line = {};
    m_context.ensureConnection(this);
    runSearch();
}

// With tellFailure false the search fails silently; either way the open order and line are cleared
// first.
void TFrmYudingOrder::runSearch(bool tellFailure)
{
    m_orderNo = u"0"_s;
    m_orderNoValue = 0;
    m_line = {};
    const Status found = service().search(currentSearch());
    if (!found && tellFailure)
        m_context.prompter.message(this, found.message());
    selectLastOpenedRow();
}

// m_lastOpenedRow is 1-based and clamped to the rows found: last opened row 9 with 5 rows found
// selects index 4; no rows selects nothing.
void TFrmYudingOrder::selectLastOpenedRow()
{
    // The row may lie beyond the rows the grid has read so far.
    WindowKit::fetchRowsUpTo(m_dbgrd1->model(), m_lastOpenedRow - 1);
    const int rows = m_dbgrd1->model()->rowCount();
    if (rows == 0)
        return;
    const int row = std::clamp(m_lastOpenedRow - 1, 0, rows - 1);
    m_dbgrd1->selectRow(row);
    m_dbgrd1->scrollTo(m_dbgrd1->model()->index(row, 0));
}

// Zeroes the amount boxes and the current line first, so a failed open leaves zeros rather than
// the previous order's values.
void TFrmYudingOrder::dbgrd1DblClick()
{
    for (QLineEdit *box : {m_edtFYZJ, m_edtxcfy, m_edtQDJE, m_edtWFJE})
        box->setText(u"0"_s);
    m_line = {};
    m_context.ensureConnection(this);

    const QModelIndex current = m_dbgrd1->currentIndex();
    if (!current.isValid())
        return;
    // Remembered 1-based so the next search can select the same row again.
    m_lastOpenedRow = current.row() + 1;

    ReservationService reservations = service();
    const QVariant number = reservations.ordersDataset()->value(current.row(), u"定单号"_s);
    bool whole = false;
    // The order number is read as text; m_orderNo keeps that text, while m_orderNoValue is 0
    // unless it reads as a whole number.
    const qint64 value = Query::textOf(number).toLongLong(&whole);
    m_orderNo = number.isNull() ? u"0"_s : Query::textOf(number);
    m_orderNoValue = whole ? value : 0;
    m_edtydddh->setText(QString::number(m_orderNoValue));
    if (m_orderNoValue == 0) {
        // Without a usable number only the lines for order 0 are loaded and nothing else is
        // filled.
        reservations.loadLines(ReservationService::LinesSql::Browse, 0);
        return;
    }

    const Result<ReservationService::Reservation> opened = reservations.open(m_orderNoValue);
    if (!opened)
        return; // the boxes keep what was set; the row may have gone meanwhile
    const ReservationService::Reservation &r = *opened;
    m_edtxl->setText(r.groom);
    m_edtxn->setText(r.bride);
    m_dtphlrq->setDate(r.weddingDate);
    // The payment date starts as today whatever the order holds.
    m_dtpfkrq->setDate(m_context.clock.today());
    m_weddingDateText = r.weddingDate.toString(Qt::ISODate);
    m_ceremonyTime = r.ceremonyTime;
    m_edtFYZJ->setText(r.runningTotal);
    m_edtxcfy->setText(r.venueTotal);
    m_edtQDJE->setText(r.signedAmount);
    // Deposit and discount are spin boxes, so their stored text goes through spinValue.
    m_edtYFJE->setValue(spinValue(r.deposit));
    m_edtZKL->setValue(spinValue(r.discountRate));
    m_edtSQR->setText(r.discountAuthoriser);
    m_edtWFJE->setText(r.unpaid);
}

// Records the clicked line's key, quantity and signed total in m_line, which btnscClick cancels; a
// total that does not parse counts as 0.
void TFrmYudingOrder::dbgrd2CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    SharedDataset *lines = service().linesDataset();
    const int row = index.row();
    auto text = [&](const QString &column) { return Query::textOf(lines->value(row, column)); };
    m_line.key = WindowKit::lineKeyAt(lines, row);
    m_line.quantity = text(u"数量"_s);
    m_line.total = parseNumber(text(u"签单总价"_s)).value_or(0.0);
    m_edtydddh->setText(QString::number(m_orderNoValue));
}

ReservationService::Boxes TFrmYudingOrder::boxes() const
{
    // The order is running total, signed amount, deposit, discount and authoriser, all as text.
    return {m_edtFYZJ->text(), m_edtQDJE->text(), m_edtYFJE->cleanText(), m_edtZKL->cleanText(), m_edtSQR->text()};
}

// Cancels m_line from the open order with the current amounts; the boxes change only when the
// service reports a change.
void TFrmYudingOrder::btnscClick()
{
    m_context.ensureConnection(this);
    const Result<ReservationService::CancelOutcome> outcome = service().cancelService(m_orderNoValue, m_line, boxes());
    if (!outcome) {
        m_context.prompter.message(this, outcome.message());
        // A refusal is checked again: when the order is no longer a reservation the list is
        // searched afresh.
        if (!service().checkStillReserved(m_orderNoValue))
            runSearch(); // the list showed an order that has changed since
        return;
    }
    if (!outcome->changed)
        return;
    m_edtQDJE->setText(outcome->signedAmount);
    m_edtWFJE->setText(outcome->unpaid);
    m_edtFYZJ->setText(outcome->runningTotal);
    m_edtxcfy->setText(outcome->venueTotal);
    // The cancelled line is gone; nothing is selected until the next click.
    m_line = {};
}

bool TFrmYudingOrder::mediaFolderUsable()
{
    // GiveUp is passed to the context; false means the catalogue must not open.
    return m_context.ensureMediaFolder(this, MediaFolderUnusable, AppContext::AfterSettings::GiveUp);
}

// Checks run in this order: media folder, an open order, a valid wedding date, the order still
// being a reservation; only then does the catalogue open to add services.
void TFrmYudingOrder::btn2Click()
{
    if (!mediaFolderUsable())
        return;
    // Services always belong to an order; without one they would land under order number 0.
    if (m_orderNoValue <= 0) {
        m_context.prompter.message(this, NoOrderForServices);
        return;
    }
    CatalogueRequest request;
    request.mode = CatalogueMode::AddToReservation;
    request.runningTotal = m_edtFYZJ->text();
    request.orderNo = m_orderNoValue;
    request.weddingDate = m_dtphlrq->date();
    request.ceremonyTime = readTimeText(m_ceremonyTime);
    if (!request.weddingDate.isValid()) {
        m_context.prompter.message(this, CatalogueFailed);
        return;
    }
    if (!stillReserved())
        return;
    m_context.openCatalogue(request);
}

bool TFrmYudingOrder::stillReserved()
{
    const Status reserved = service().checkStillReserved(m_orderNoValue);
    if (!reserved) {
        m_context.prompter.message(this, reserved.message());
        runSearch(); // the list showed an order that has changed since
    }
    return reserved.ok();
}

void TFrmYudingOrder::dbgrd2DblClick(const QModelIndex &index)
{
    // Replacing needs a real line, an open order, a usable media folder and an order that is still
    // a reservation.
    if (!index.isValid() || m_orderNoValue <= 0 || !mediaFolderUsable() || !stillReserved())
        return;
    CatalogueRequest request;
    request.mode = CatalogueMode::ReplaceReservationLine;
    request.orderNo = m_orderNoValue;
    request.replacedLine = WindowKit::lineKeyAt(service().linesDataset(), index.row());
    // The category tree is read from the media folder so the catalogue can start at the node of
    // the replaced line's category; preselectNodeIndex also gets the request's preset value.
    const QStringList nodes =
        CategoryTree::textsInTreeOrder(CategoryTree::read(AppConfig::readMediaFolder(m_context.state.appFolder)));
    request.preselectNode = preselectNodeIndex(nodes, request.replacedLine.category, request.preselectNode);
    request.weddingDate = m_dtphlrq->date();
    request.ceremonyTime = readTimeText(m_ceremonyTime);
    request.runningTotal = m_edtFYZJ->text();
    m_context.openCatalogue(request);
    // The replaced line is gone or still to be chosen again: either way no line is current.
    m_line = {};
    m_dbgrd2->clearSelection();
}

// Takes the catalogue's totals, recomputes the signed amount from the new total, venue total and
// this window's discount when that gives a value, then the unpaid amount.
void TFrmYudingOrder::catalogueTotalsChanged(const CatalogueResult &totals)
{
    m_edtFYZJ->setText(totals.runningTotal);
    m_edtxcfy->setText(totals.venueTotal.toString());
    if (const std::optional<QString> signedAmount =
            ReservationService::signedAmountText(totals.runningTotal, m_edtxcfy->text(), m_edtZKL->cleanText()))
        m_edtQDJE->setText(*signedAmount);
    recomputeUnpaid();
}

// Loads the chosen lines query for the open order into the shared lines dataset.
void TFrmYudingOrder::reloadLines(ReservationService::LinesSql which) { service().loadLines(which, m_orderNoValue); }

// Deletes the open order after a yes; the list is searched afresh whether or not the deletion went
// through.
void TFrmYudingOrder::btn5Click()
{
    if (!m_context.prompter.question(this, DeleteQuestion))
        return;
    m_context.ensureConnection(this);
    ReservationService reservations = service();
    const Status deleted = reservations.deleteReservation(m_orderNoValue);
    if (!deleted)
        m_context.prompter.message(this, deleted.message());
    runSearch(); // also after a refusal: the list showed an order that has changed since
}

// Collects the open order's values and the typed amounts, checks them without the database, then
// confirms; success closes the window with accept.
void TFrmYudingOrder::btnokClick()
{
    ReservationService::Confirmation confirmation;
    confirmation.orderNo = m_orderNo;
    confirmation.groom = m_edtxl->text();
    confirmation.bride = m_edtxn->text();
    confirmation.weddingDate = m_dtphlrq->date();
    confirmation.ceremonyTime = m_ceremonyTime;
    confirmation.boxes = boxes();
    // A refused check shows its message before any connection is asked for.
    const Result<ReservationService::CheckedConfirmation> checked = ReservationService::checkConfirmation(confirmation);
    if (!checked) {
        m_context.prompter.message(this, checked.message());
        return;
    }
    m_context.ensureConnection(this);
    const Result<ReservationService::ConfirmOutcome> outcome = service().confirm(*checked);
    if (!outcome) {
        m_context.prompter.message(this, outcome.message());
        return;
    }
    // Not confirmed means a host conflict: the message names it, and the open order is restored
    // after the search clears it.
    if (!outcome->confirmed) {
        m_context.prompter.message(this, outcome->hostConflict);
        // The list is refreshed and the order stays open, so the host can be changed and the
        // order confirmed again with the deposit still typed in.
        const QString orderNo = m_orderNo;
        const qint64 orderNoValue = m_orderNoValue;
        runSearch();
        m_orderNo = orderNo;
        m_orderNoValue = orderNoValue;
        reloadLines(ReservationService::LinesSql::Browse);
        return;
    }
    m_context.prompter.message(this, ReservationService::Confirmed);
    // Deposit and authoriser are cleared so the next opened order does not inherit them.
    m_edtYFJE->setValue(0);
    m_edtSQR->clear();
    accept();
}

void TFrmYudingOrder::recomputeUnpaid()
{
    // A half-typed amount is left alone until it reads as a number.
    if (const std::optional<QString> unpaid = ReservationService::unpaidText(m_edtQDJE->text(), m_edtYFJE->cleanText()))
        m_edtWFJE->setText(*unpaid);
}

// Recomputes on each deposit change.
void TFrmYudingOrder::edtYFJEChange() { recomputeUnpaid(); }

// Recomputes on each keystroke in the signed amount.
void TFrmYudingOrder::edtQDJEChange() { recomputeUnpaid(); }

// Recomputes when editing of the signed amount ends.
void TFrmYudingOrder::edtQDJEExit() { recomputeUnpaid(); }
