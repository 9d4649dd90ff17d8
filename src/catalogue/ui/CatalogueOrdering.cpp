#include "CatalogueOrdering.h"

#include "TFrmShow.h"
#include "app/RunState.h"
#include "app/ui/TFrmConDB.h"
#include "catalogue/OrderingService.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

CatalogueOrdering::CatalogueOrdering(AppContext &context, TFrmShow &window)
    : QObject(&window), m_context(context), m_window(window)
{
    m_window.setModePreparation([this] { return prepareMode(); });
    SharedDataset *lines = service().linesDataset();
    QTableView *grid = m_window.dbgrd1();
    grid->setModel(lines);
    // Every reload may bring other columns or longer names; the grid fits them each time.
    connect(lines, &QAbstractItemModel::modelReset, grid, [grid] { grid->resizeColumnsToContents(); });

    connect(m_window.BtnOrder(), &QPushButton::clicked, this, &CatalogueOrdering::BtnOrderClick);
    connect(m_window.N1(), &QAction::triggered, this, &CatalogueOrdering::BtnOrderClick);
    connect(m_window.btnsc(), &QPushButton::clicked, this, &CatalogueOrdering::btnSCClick);
    connect(m_window.dbgrd1(), &QTableView::clicked, this, &CatalogueOrdering::dbgrd1CellClick);
    connect(m_window.btntxdd(), &QPushButton::clicked, this, &CatalogueOrdering::btntxddClick);
    connect(m_window.btnyddd(), &QPushButton::clicked, this, &CatalogueOrdering::btnydddClick);
    connect(m_window.btnsxdgl(), &QPushButton::clicked, this, &CatalogueOrdering::btnsxdglClick);
    connect(m_window.btn1(), &QPushButton::clicked, this, &CatalogueOrdering::btn1Click);
}

CatalogueOrdering::~CatalogueOrdering() = default;

OrderingService CatalogueOrdering::service() const
{
    // Made per action, so a shop changed by a new logon is the one written with the lines.
    return OrderingService(m_context.db, m_context.state.shopId, m_context.clock);
}

void CatalogueOrdering::setRequest(const CatalogueRequest &request)
{
    m_request = request;
    if (request.weddingDate.isValid())
        m_window.dtp1()->setDate(request.weddingDate);
    if (request.ceremonyTime.isValid())
        m_window.dtpDLSJ()->setTime(request.ceremonyTime);
    m_window.edtorderid()->setText(QString::number(request.orderNo));
    m_window.edtfyzj()->setText(request.runningTotal);
}

CatalogueRequest CatalogueOrdering::orderContext() const
{
    CatalogueRequest context = m_request;
    context.weddingDate = m_window.dtp1()->date();
    context.ceremonyTime = m_window.dtpDLSJ()->time();
    return context;
}

bool CatalogueOrdering::checkConnection() { return checkConnectionOrAsk(m_context, &m_window); }

bool CatalogueOrdering::prepareMode()
{
    OrderingService ordering = service();
    const auto prepared = ordering.prepare(m_request);
    if (!prepared) {
        // A lost database gets its own message and the connection window first.
        checkConnection();
        m_context.prompter.message(&m_window, prepared.message());
        return false;
    }
    m_window.btntxdd()->setVisible(prepared->buttons.btntxdd);
    m_window.btnyddd()->setVisible(prepared->buttons.btnyddd);
    m_window.btnsxdgl()->setVisible(prepared->buttons.btnsxdgl);
    m_window.setNodeToPreselect(CatalogueMode::replacesLine(m_request.mode) ? m_request.preselectNode : 0);
    m_currentLine = {};
    m_currentRow = -1;
    if (!prepared->prepared)
        return true;

    m_request.orderNo = prepared->orderNo;
    if (m_request.mode == CatalogueMode::NewOrder)
        m_newOrderNo = prepared->newOrderNo;
    m_window.edtorderid()->setText(QString::number(prepared->orderNo));
    m_window.edtfyzj()->setText(prepared->runningTotal);
    m_venueTotal = prepared->venueTotal;
    m_result = CatalogueResult{};
    m_result.newOrderNo = m_newOrderNo;
    m_result.runningTotal = prepared->runningTotal;
    m_result.venueTotal = prepared->venueTotal;
    ordering.loadLines(prepared->grid, prepared->orderNo);
    return true;
}

void CatalogueOrdering::showResult(const CatalogueResult &result)
{
    m_result = result;
    m_result.newOrderNo = m_newOrderNo;
    m_venueTotal = result.venueTotal;
    m_window.edtfyzj()->setText(result.runningTotal);
    if (result.signedAmount)
        m_window.edtqdje()->setText(*result.signedAmount);
    Q_EMIT linesChanged(m_result);
}

void CatalogueOrdering::reloadLines(qint64 orderNo)
{
    service().loadLines(OrderingService::LinesSql::Plain, orderNo);
}

void CatalogueOrdering::selectGridRow(int row)
{
    QTableView *grid = m_window.dbgrd1();
    if (row < 0 || row >= grid->model()->rowCount())
        return;
    grid->selectRow(row);
    grid->scrollTo(grid->model()->index(row, 0));
}

void CatalogueOrdering::BtnOrderClick()
{
    // After a lost connection the grid is reloaded for this window's own order (the order the
    // lines are written to), so it never goes on showing another order's lines.
    if (!checkConnection())
        reloadLines(m_request.orderNo);

    OrderingService::ServiceChoice choice;
    choice.nodePath = m_window.nodeTexts();
    choice.name = m_window.serviceName();
    choice.unitPrice = m_window.priceText();
    choice.quantity = QString::number(m_window.quantity());
    choice.remark = m_window.remark();
    choice.selectedFile = m_window.selectedFile();
    const CatalogueRequest context = orderContext();
    OrderingService ordering = service();
    const auto outcome = ordering.chooseService(context, choice, m_window.mediaFolder());
    if (!outcome) {
        m_context.prompter.message(&m_window, outcome.message());
        // A price or quantity to correct keeps the remark typed with it.
        if (outcome.error().kind != ErrorKind::Input)
            m_window.MemoFile()->clear();
        return;
    }
    if (!outcome->refusal.isEmpty()) {
        m_context.prompter.message(&m_window, outcome->refusal);
        reloadLines(context.orderNo);
        if (CatalogueMode::replacesLine(context.mode))
            showResult(outcome->result);
        return;
    }
    if (!outcome->added)
        return;

    m_window.MemoFile()->clear();
    m_window.edtfilecount()->setValue(1);
    showResult(outcome->result);
    SharedDataset *lines = ordering.linesDataset();
    lines->refresh();
    if (context.mode != CatalogueMode::AddToOrderEntry && context.mode != CatalogueMode::ReplaceOrderEntryLine)
        selectGridRow(lines->rowCount() - 1);

    if (context.mode == CatalogueMode::ReplaceReservationLine) {
        ordering.loadReservationLines(OrderingService::LinesSql::Reservation, context.orderNo);
        m_window.close();
    } else if (context.mode == CatalogueMode::ReplaceOrderEntryLine) {
        m_window.close();
    }
}

void CatalogueOrdering::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const SharedDataset *lines = service().linesDataset();
    const int row = index.row();
    m_currentRow = row;
    m_currentLine.lineNo = Query::textOf(lines->value(row, u"编号"_s)).trimmed().toInt();
    m_currentLine.detail = Query::textOf(lines->value(row, u"详细分类"_s));
    m_currentLine.category = Query::textOf(lines->value(row, u"服务分类"_s));
    m_currentLine.name = Query::textOf(lines->value(row, u"名称"_s));
}

void CatalogueOrdering::btnSCClick()
{
    checkConnection();
    const auto outcome = service().removeCurrentLine(m_request.orderNo, m_currentLine, m_currentRow);
    if (!outcome) {
        m_context.prompter.message(&m_window, outcome.message());
        return;
    }
    if (!outcome->removed)
        return;
    // The removed line is gone; a later line may take its number, so it is no longer pointed at.
    m_currentLine = {};
    m_currentRow = -1;
    showResult(outcome->result);
    reloadLines(m_request.orderNo);
    selectGridRow(outcome->rowToSelect);
    m_window.dbgrd1()->setFocus();
}

void CatalogueOrdering::btntxddClick()
{
    CatalogueResult handOver = m_result;
    handOver.newOrderNo = m_newOrderNo;
    handOver.runningTotal = m_window.edtfyzj()->text();
    handOver.venueTotal = m_venueTotal;
    m_window.close();
    Q_EMIT orderEntryRequested(handOver, m_window.dtp1()->date(), m_window.dtpDLSJ()->time());
}

void CatalogueOrdering::btnydddClick()
{
    checkConnection();
    service().loadReservationLines(OrderingService::LinesSql::WithDateTime, m_request.orderNo);
    m_context.prompter.message(&m_window, u"定单预定成功！"_s);
    m_window.close();
}

void CatalogueOrdering::btnsxdglClick()
{
    checkConnection();
    m_window.close();
    Q_EMIT effectiveOrderFinished(m_request.orderNo);
}

void CatalogueOrdering::btn1Click() { reloadLines(m_newOrderNo); }
