/*
 * Builds the contract-management dialog and keeps its order list, count and selected order in
 * step. Each showing clears the phone search and starts a single-shot timer, so the list is read
 * by Timer1Timer through ContractList::load only after the showing returns; the query button goes
 * through list instead, with the trimmed phone. Both paths end in listed(), which updates the
 * count and makes the first row the selected order in the shared run state, and clicks or keyboard
 * moves on the grid change that selection. The order commands read that selection: a double click
 * or Enter opens it modeless, the detail button modal, and delete removes it after a question.
 */
#include "TFrmDingDanTiaoMu.h"

#include "app/Rights.h"
#include "app/RunState.h"
#include "contracts/ContractList.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TFrmDingDanTiaoMu::DeleteQuestion = u"确认要执行删除定单操作么？"_s;

TFrmDingDanTiaoMu::TFrmDingDanTiaoMu(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmDingDanTiaoMu"_s);
    setWindowTitle(u"合同管理"_s);
    setModal(true);
    buildControls();
    resize(798, 568);
}

TFrmDingDanTiaoMu::~TFrmDingDanTiaoMu() = default;

void TFrmDingDanTiaoMu::buildControls()
{
    // The phone search above the list.
    m_lbldh = new QLabel(u"电话"_s, this);
    m_lbldh->setObjectName(u"lbldh"_s);
    m_edtdh = new QLineEdit(this);
    m_edtdh->setObjectName(u"edtdh"_s);
    m_edtdh->setToolTip(u"新郎或新娘电话的一部分；空白时列出全部定单"_s);
    m_edtdh->setFixedWidth(160);
    m_lbldh->setBuddy(m_edtdh);
    // Enter in the phone box runs the same query as the button.
    KeyFilter::install(m_edtdh, KeyFilter::Kind::EnterMovesOn, [this] { btnselectClick(); });
    m_btnselect = WindowKit::makeButton(u"btnselect"_s, u"查询"_s, this);
    auto *search = new QHBoxLayout;
    search->addWidget(m_lbldh);
    search->addWidget(m_edtdh);
    search->addWidget(m_btnselect);
    search->addStretch();

    auto *group = new QGroupBox(u"全部定单"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    m_DBGrd1 = WindowKit::makeGrid(u"DBGrd1"_s, group);
    m_DBGrd1->setToolTip(u"双击打开定单"_s);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_DBGrd1);

    // The count at the left, the commands at the right, all within the window.
    m_Label1 = new QLabel(u"总计定单数目："_s, this);
    m_Label1->setObjectName(u"Label1"_s);
    m_Label2 = new QLabel(u"0"_s, this);
    m_Label2->setObjectName(u"Label2"_s);
    m_Button2 = WindowKit::makeButton(u"Button2"_s, u"定单明细"_s, this);
    m_btndeleteorder = WindowKit::makeButton(u"btndeleteorder"_s, u"删除定单"_s, this);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"导出数据"_s, this);
    m_Button1 = WindowKit::makeButton(u"Button1"_s, u"定单查询"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_Label1);
    bottom->addWidget(m_Label2);
    bottom->addStretch();
    for (QPushButton *button : {m_Button2, m_btndeleteorder, m_btn2, m_Button1})
        bottom->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(u"Timer1"_s);
    // Fires once, 10 ms after start, so loading waits until the event loop runs again after the
    // showing.
    m_Timer1->setInterval(10);
    m_Timer1->setSingleShot(true);

    m_DBGrd1->setModel(service().dataset());
    WindowKit::fitColumnsOnReset(m_DBGrd1);
    // Moving the current row by keyboard updates the selected order just as a click does.
    WindowKit::clickOnKeyboardSelection(m_DBGrd1, [this](const QModelIndex &row) { DBGrd1CellClick(row); });
    WindowKit::openRowOnEnter(m_DBGrd1, [this] { DBGrd1DblClick(); });

    WindowKit::setTabChain({m_edtdh, m_btnselect, m_DBGrd1, m_Button2, m_btndeleteorder, m_btn2, m_Button1});

    connect(m_Timer1, &QTimer::timeout, this, &TFrmDingDanTiaoMu::Timer1Timer);
    connect(m_btnselect, &QPushButton::clicked, this, &TFrmDingDanTiaoMu::btnselectClick);
    connect(m_DBGrd1, &QTableView::clicked, this, &TFrmDingDanTiaoMu::DBGrd1CellClick);
    connect(m_DBGrd1, &QTableView::doubleClicked, this, &TFrmDingDanTiaoMu::DBGrd1DblClick);
    connect(m_Button2, &QPushButton::clicked, this, &TFrmDingDanTiaoMu::Button2Click);
    connect(m_btndeleteorder, &QPushButton::clicked, this, &TFrmDingDanTiaoMu::btndeleteorderClick);
    // Export is wired through WindowKit rather than a slot of this dialog.
    WindowKit::exportOnClick(m_btn2, m_context, m_DBGrd1, u"定单总览"_s, [] { return u"定单总览"_s; });
    connect(m_Button1, &QPushButton::clicked, this, &TFrmDingDanTiaoMu::Button1Click);
}

ContractList TFrmDingDanTiaoMu::service() const
{
    // A new value on each call, built from the current run state, so the shop, admin flag and
    // clock in effect are used for each query.
    return ContractList(m_context.db, m_context.state.shopId, m_context.state.isAdmin, m_context.clock);
}

void TFrmDingDanTiaoMu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmDingDanTiaoMu::FormShow()
{
    // Every showing lists every contract again; the window appears before the list is read.
    m_edtdh->clear();
    // The search phone is cleared along with the box, so the timer's load and any later delete
    // relist every contract.
    m_phone.clear();
    // Delete follows the user's role on each showing; export is always available.
    m_btndeleteorder->setEnabled(RoleRules::canDeleteOrders(m_context.state.userRole));
    m_btn2->setEnabled(true);
    m_Timer1->start();
}

void TFrmDingDanTiaoMu::Timer1Timer()
{
    m_Timer1->stop();
    m_context.ensureConnection(this);
    // On failure the count and selection keep their earlier values.
    if (const Status loaded = service().load(m_phone); !loaded) {
        m_context.prompter.message(this, loaded.message());
        return;
    }
    listed();
}

void TFrmDingDanTiaoMu::btnselectClick()
{
    m_context.ensureConnection(this);
    // The phone is kept so a later delete can relist the same search.
    m_phone = m_edtdh->text().trimmed();
    const Status found = service().list(m_phone);
    if (!found)
        m_context.prompter.message(this, found.message());
    // Runs even after a failed search, so the count and selection follow whatever the model now
    // holds.
    listed();
}

void TFrmDingDanTiaoMu::listed()
{
    m_Label2->setText(QString::number(service().dataset()->totalRows()));
    // The first row becomes the selection; the commands below treat the text "0" as no order
    // selected.
    m_context.state.selectedOrderNo = WindowKit::orderNoAt(m_DBGrd1->model(), 0);
}

void TFrmDingDanTiaoMu::DBGrd1CellClick(const QModelIndex &index)
{
    // An invalid index leaves the selection as it was.
    if (index.isValid())
        m_context.state.selectedOrderNo = WindowKit::orderNoAt(m_DBGrd1->model(), index.row());
}

void TFrmDingDanTiaoMu::DBGrd1DblClick()
{
    // Read from the current row rather than a clicked index, so Enter and a double click act the
    // same.
    m_context.state.selectedOrderNo = WindowKit::orderNoAt(m_DBGrd1->model(), m_DBGrd1->currentIndex().row());
    // "0" means no order, and nothing opens.
    if (m_context.state.selectedOrderNo != u"0"_s)
        m_context.showEffectiveOrder(this, WindowPlumbing::Showing::Modeless);
}

void TFrmDingDanTiaoMu::Button2Click()
{
    // Opens the already selected order modally, unlike the modeless double click.
    if (m_context.state.selectedOrderNo != u"0"_s)
        m_context.showEffectiveOrder(this, WindowPlumbing::Showing::Modal);
}

void TFrmDingDanTiaoMu::Button1Click() { m_context.runCommand(u"menusxdgl"_s); }

void TFrmDingDanTiaoMu::btndeleteorderClick()
{
    // Asked before the connection is touched; declining does nothing at all.
    if (!m_context.prompter.question(this, DeleteQuestion))
        return;
    m_context.ensureConnection(this);
    // The selected number is parsed here; text that is not a number gives 0. m_phone lets the
    // deletion relist the same search.
    const Status deleted = service().deleteOrder(m_context.state.selectedOrderNo.toLongLong(), m_phone);
    if (!deleted) {
        m_context.prompter.message(this, deleted.message());
        // Nothing was deleted; the list shows what is there.
        (void)service().list(m_phone);
    }
    // Also reached on success, so the count and selection follow the shortened list.
    listed();
}
