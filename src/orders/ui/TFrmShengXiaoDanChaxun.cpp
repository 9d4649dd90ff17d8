/*
 * Searches the effective orders and opens, exports or deletes the one chosen. buildControls lays
 * out a search panel, a grid bound once to the orders dataset of an EffectiveOrderList, and the
 * command buttons. Each showing resets the wedding dates to today, forgets the chosen order and
 * runs the search, which always loads every order before applying the checked criterion. The
 * chosen order lives in the shared `selectedOrderNo` of the context state as text, with "0"
 * meaning none; the grid handlers set it and 服务明细, the double-click and the delete read it.
 */
#include "TFrmShengXiaoDanChaxun.h"

#include "app/Clock.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "orders/ReservationService.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Asked before any delete; a "no" leaves the connection and the order untouched.
const QString TFrmShengXiaoDanChaxun::DeleteQuestion = u"确认要执行删除定单操作么？"_s;
// Shown when the checked criterion's search fails and the grid has been refilled with every order
// instead.
const QString TFrmShengXiaoDanChaxun::CriterionFailed = u"按所选条件查询失败，列表中显示的是全部定单，请重试"_s;

TFrmShengXiaoDanChaxun::TFrmShengXiaoDanChaxun(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmShengXiaoDanChaxun"_s);
    setWindowTitle(u"生效单管理"_s);
    setModal(true);
    buildControls();
    resize(1100, 680);
}

TFrmShengXiaoDanChaxun::~TFrmShengXiaoDanChaxun() = default;

void TFrmShengXiaoDanChaxun::buildControls()
{
    // Search criteria: the order number, the names and the phone in the first row, the dates,
    // the state and every order in the second.
    auto *search = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, this);
    m_rbddh = search->addCriterion(u"rbddh"_s, u"定单号"_s, 0, 0);
    m_edtddh = search->addNumber(u"edtddh"_s, 1, 32767, 0, 1);
    m_rbxlxm = search->addCriterion(u"rbxlxm"_s, u"新郎姓名"_s, 0, 2);
    m_edtxlxm = search->addText(m_rbxlxm, u"edtxlxm"_s, 0, 3);
    m_rbxnxm = search->addCriterion(u"rbxnxm"_s, u"新娘姓名"_s, 0, 4);
    m_edtxnxm = search->addText(m_rbxnxm, u"edtxnxm"_s, 0, 5);
    m_rbdh = search->addCriterion(u"rbdh"_s, u"电话"_s, 0, 6);
    m_edtdh = search->addText(m_rbdh, u"edtdh"_s, 0, 7);
    m_edtdh->setToolTip(u"新郎或新娘电话的一部分"_s);
    m_rbhlsj = search->addCriterion(u"rbhlsj"_s, u"婚礼日期"_s, 1, 0);
    const SearchPanel::DateRange weddingDates = search->addDateRange(u"dtphlrqf"_s, u"dtphlrqt"_s, 1, 1, 3);
    m_dtphlrqf = weddingDates.from;
    m_dtphlrqt = weddingDates.to;
    m_rbddzt = search->addCriterion(u"rbddzt"_s, u"定单状态"_s, 1, 4);
    m_cbbddzt = search->addChoice(m_rbddzt, u"cbbddzt"_s,
                                  {OrderState::Effective, OrderState::Modified, OrderState::Lost}, 1, 5);
    m_rballorder = search->addCriterion(u"rballorder"_s, u"全部定单"_s, 1, 6);
    // With 全部定单 checked, none of the branches in currentSearch sets a criterion, so the search
    // keeps the default of Search.
    m_rballorder->setChecked(true);
    m_btnselect = search->addSearchButton(u"btnselect"_s, u"查询"_s, 1, 9);

    // Orders found and what can be done with them.
    auto *grpOrders = new QGroupBox(u"定单条目"_s, this);
    grpOrders->setObjectName(u"grpddtm"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, grpOrders);
    m_dbgrd1->setToolTip(u"双击打开定单"_s);
    auto *ordersLayout = new QVBoxLayout(grpOrders);
    ordersLayout->addWidget(m_dbgrd1);

    m_Button2 = WindowKit::makeButton(u"Button2"_s, u"服务明细"_s, this);
    m_btndeleteorder = WindowKit::makeButton(u"btndeleteorder"_s, u"删除定单"_s, this);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"另存为"_s, this);
    m_Button1 = WindowKit::makeButton(u"Button1"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    for (QPushButton *button : {m_Button2, m_btndeleteorder, m_btn2, m_Button1})
        commands->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(grpOrders, 1);
    layout->addLayout(commands);

    // Never shown, but FormShow still fills it with the shop numbers and selects the current shop;
    // whether it can be changed comes from RoleRules.
    m_cbbfdbh = new QComboBox(this);
    m_cbbfdbh->setObjectName(u"cbbfdbh"_s);
    m_cbbfdbh->setEditable(true);
    m_cbbfdbh->setEnabled(RoleRules::BranchChoosersEnabled);
    m_cbbfdbh->hide();

    // Bound only here: btnselectClick never rebinds, so its searches through later service()
    // values reach the grid through this dataset.
    m_dbgrd1->setModel(service().ordersDataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    // Moving the selection with the keyboard records the order as a click would, and Enter opens
    // the current row as a double-click would.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    WindowKit::openRowOnEnter(m_dbgrd1, [this] { dbgrd1DblClick(); });

    WindowKit::setTabChain({m_rbddh,     m_edtddh, m_rbxlxm,   m_edtxlxm,        m_rbxnxm, m_edtxnxm, m_rbdh,
                            m_edtdh,     m_rbhlsj, m_dtphlrqf, m_dtphlrqt,       m_rbddzt, m_cbbddzt, m_rballorder,
                            m_btnselect, m_dbgrd1, m_Button2,  m_btndeleteorder, m_btn2,   m_Button1});

    connect(search, &SearchPanel::searchRequested, this, &TFrmShengXiaoDanChaxun::btnselectClick);
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmShengXiaoDanChaxun::dbgrd1CellClick);
    connect(m_dbgrd1, &QTableView::doubleClicked, this, &TFrmShengXiaoDanChaxun::dbgrd1DblClick);
    connect(m_Button2, &QPushButton::clicked, this, &TFrmShengXiaoDanChaxun::Button2Click);
    connect(m_btndeleteorder, &QPushButton::clicked, this, &TFrmShengXiaoDanChaxun::btndeleteorderClick);
    // Saves the grid's rows with 定单总览 as both title and suggested name.
    WindowKit::exportOnClick(m_btn2, m_context, m_dbgrd1, u"定单总览"_s, [] { return u"定单总览"_s; });
    connect(m_Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// Built anew on every call from the context's database, shop, admin flag and clock.
EffectiveOrderList TFrmShengXiaoDanChaxun::service() const
{
    return EffectiveOrderList(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
}

void TFrmShengXiaoDanChaxun::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as restoring from the taskbar, keep the dates, the list and the
    // chosen order as they were.
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmShengXiaoDanChaxun::FormShow()
{
    const QDate today = m_context.clock.today();
    m_dtphlrqf->setDate(today);
    m_dtphlrqt->setDate(today);
    // 服务明细 works on an order chosen here, not on one another window chose before.
    m_context.state.selectedOrderNo = u"0"_s;
    // Deleting follows the user's role; the button is re-evaluated on every showing.
    m_btndeleteorder->setEnabled(RoleRules::canDeleteOrders(m_context.state.userRole));

    btnselectClick(); // checks the connection first
    m_cbbfdbh->clear();
    // If the shop list cannot be read the combo stays empty, while setCurrentText still puts the
    // current shop in its editable text.
    ReservationService shops(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
    if (const Result<QStringList> numbers = shops.shops())
        m_cbbfdbh->addItems(*numbers);
    m_cbbfdbh->setCurrentText(m_context.state.shopId);
    m_btn2->setEnabled(true);
    m_dbgrd1->setFocus();
}

// Maps the checked radio button to a criterion and copies every box whatever the criterion; for
// phone, dates, state or all, the text is the phone box.
EffectiveOrderList::Search TFrmShengXiaoDanChaxun::currentSearch() const
{
    using Criterion = EffectiveOrderList::Criterion;
    EffectiveOrderList::Search search;
    if (m_rbddh->isChecked())
        search.criterion = Criterion::OrderNo;
    else if (m_rbxlxm->isChecked())
        search.criterion = Criterion::GroomName;
    else if (m_rbxnxm->isChecked())
        search.criterion = Criterion::BrideName;
    else if (m_rbdh->isChecked())
        search.criterion = Criterion::Phone;
    else if (m_rbhlsj->isChecked())
        search.criterion = Criterion::WeddingDates;
    else if (m_rbddzt->isChecked())
        search.criterion = Criterion::State;
    search.orderNo = m_edtddh->value();
    search.state = m_cbbddzt->currentText();
    search.from = m_dtphlrqf->date();
    search.to = m_dtphlrqt->date();
    search.text = m_rbxlxm->isChecked()   ? m_edtxlxm->text()
                  : m_rbxnxm->isChecked() ? m_edtxnxm->text()
                                          : m_edtdh->text();
    return search;
}

void TFrmShengXiaoDanChaxun::btnselectClick()
{
    // The connection is checked before either search, so both statements run on it.
    m_context.ensureConnection(this);
    EffectiveOrderList orders = service();
    // Every order first, so a criterion that cannot be searched still leaves a list to work on.
    if (const Status all = orders.search({}); !all) {
        m_context.prompter.message(this, all.message());
        return;
    }
    const EffectiveOrderList::Search wanted = currentSearch();
    // With no criterion the search for every order already is the answer.
    if (wanted.criterion == EffectiveOrderList::Criterion::All)
        return;
    if (const Status found = orders.search(wanted); !found) {
        // A failed statement empties the list: show every order again, and say that it is not
        // what was asked for.
        (void)orders.search({});
        m_context.prompter.message(this, CriterionFailed);
    }
}

void TFrmShengXiaoDanChaxun::dbgrd1CellClick(const QModelIndex &index)
{
    // A click on no row keeps the order chosen before.
    if (index.isValid())
        m_context.state.selectedOrderNo = WindowKit::orderNoAt(m_dbgrd1->model(), index.row());
}

void TFrmShengXiaoDanChaxun::dbgrd1DblClick()
{
    // Works on the current row rather than a clicked index, so the Enter key path, which passes no
    // index, behaves the same.
    const QModelIndex current = m_dbgrd1->currentIndex();
    if (!current.isValid())
        return;
    m_context.state.selectedOrderNo = WindowKit::orderNoAt(m_dbgrd1->model(), current.row());
    // orderNoAt can give "0", and then nothing opens; otherwise the order opens without blocking
    // this dialog.
    if (m_context.state.selectedOrderNo != u"0"_s)
        m_context.showEffectiveOrder(this, WindowPlumbing::Showing::Modeless);
}

void TFrmShengXiaoDanChaxun::Button2Click()
{
    // The same order window, but modal; with no order chosen since showing, nothing happens.
    if (m_context.state.selectedOrderNo != u"0"_s)
        m_context.showEffectiveOrder(this, WindowPlumbing::Showing::Modal);
}

void TFrmShengXiaoDanChaxun::btndeleteorderClick()
{
    if (!m_context.prompter.question(this, DeleteQuestion))
        return;
    m_context.ensureConnection(this);
    // toLongLong gives 0 for "0" or for text that is not a number.
    const qint64 orderNo = m_context.state.selectedOrderNo.toLongLong();
    if (const Status deleted = service().deleteOrder(orderNo); !deleted) {
        m_context.prompter.message(this, deleted.message());
        return;
    }
    // The deleted order is gone from the list and can no longer be opened.
    if (orderNo > 0)
        m_context.state.selectedOrderNo = u"0"_s;
}
