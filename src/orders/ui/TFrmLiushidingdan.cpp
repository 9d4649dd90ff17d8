/*
 * Builds and runs the lost-orders dialog. A search panel chooses between one shop and all orders,
 * and a season-painted grid shows the lost-order dataset of EffectiveOrderList. The grid gets its
 * model once, at construction; btn1Click never replaces it, so each search reaches the grid only
 * through that dataset. Every non-spontaneous showing refills the shop chooser, selects the user's
 * own shop and searches again.
 */
#include "TFrmLiushidingdan.h"

#include "app/Clock.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "orders/EffectiveOrderList.h"
#include "orders/ReservationService.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

TFrmLiushidingdan::TFrmLiushidingdan(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmLiushidingdan"_s);
    setWindowTitle(u"失效定单"_s);
    setModal(true);
    buildControls();
    resize(1000, 640);
}

TFrmLiushidingdan::~TFrmLiushidingdan() = default;

void TFrmLiushidingdan::buildControls()
{
    auto *search = new SearchPanel(u"grpsearch"_s, u"流失订单查询"_s, this);
    m_rbfdbh = search->addCriterion(u"rbfdbh"_s, u"门店编号"_s, 0, 0);
    m_cbbfdbh = search->addShop(u"cbbfdbh"_s, 0, 1);
    // The chooser is only usable when the role rules allow it; FormShow applies the same rule
    // again after refilling it.
    m_cbbfdbh->setEnabled(RoleRules::BranchChoosersEnabled);
    m_rbqbdd = search->addCriterion(u"rbqbdd"_s, u"全部定单"_s, 0, 2);
    // With "全部定单" checked by default, the search that FormShow runs passes no shop.
    m_rbqbdd->setChecked(true);
    m_btn1 = search->addSearchButton(u"btn1"_s, u"查询"_s, 0, 4);

    auto *grpOrders = new QGroupBox(u"流失订单明细"_s, this);
    grpOrders->setObjectName(u"grplsddmx"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, grpOrders);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Season);
    auto *ordersLayout = new QVBoxLayout(grpOrders);
    ordersLayout->addWidget(m_dbgrd1);

    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"导出数据"_s, this);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btn2);
    commands->addWidget(m_btn3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(grpOrders, 1);
    layout->addLayout(commands);

    // This EffectiveOrderList is made here only to hand its lost-order dataset to the grid.
    // btn1Click builds its own list for each search.
    EffectiveOrderList orders(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
    m_dbgrd1->setModel(orders.lostDataset());
    // The columns are fitted again whenever the model resets, so the widths follow each search's
    // results.
    WindowKit::fitColumnsOnReset(m_dbgrd1);

    WindowKit::setTabChain({m_rbfdbh, m_cbbfdbh, m_rbqbdd, m_btn1, m_dbgrd1, m_btn2, m_btn3});

    connect(search, &SearchPanel::searchRequested, this, &TFrmLiushidingdan::btn1Click);
    WindowKit::exportOnClick(m_btn2, m_context, m_dbgrd1, u"流失定单"_s, [] { return u"流失定单"_s; });
    // Closing only rejects the dialog, so the same window can be shown again later.
    connect(m_btn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmLiushidingdan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmLiushidingdan::FormShow()
{
    m_context.ensureConnection(this);
    // The chooser is cleared before it is filled, so repeated showings do not stack duplicate shop
    // numbers. If shops() fails, the chooser stays empty.
    m_cbbfdbh->clear();
    ReservationService shops(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
    if (const Result<QStringList> numbers = shops.shops())
        m_cbbfdbh->addItems(*numbers);
    m_cbbfdbh->setCurrentText(m_context.state.shopId);
    m_cbbfdbh->setEnabled(RoleRules::BranchChoosersEnabled);
    btn1Click();
    m_btn2->setEnabled(true);
    m_dbgrd1->setFocus();
}

void TFrmLiushidingdan::btn1Click()
{
    m_context.ensureConnection(this);
    EffectiveOrderList orders(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
    // A shop is passed only when "门店编号" is checked. Its text is trimmed, so " 03 " searches for
    // "03". An empty chooser still passes an empty string, not nullopt.
    const std::optional<QString> shop =
        m_rbfdbh->isChecked() ? std::optional(m_cbbfdbh->currentText().trimmed()) : std::nullopt;
    // Only a failed search is reported. An empty result just leaves the grid empty.
    if (const Status found = orders.searchLost(shop); !found)
        m_context.prompter.message(this, found.message());
}
