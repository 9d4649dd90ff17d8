/*
 * Runs the ordering commands of the catalogue window against an OrderingService and writes their
 * results back through the CatalogueView interface. The opener calls setRequest before the window
 * is shown, and prepareMode then asks the service to prepare the mode and records the order
 * number, the new order number and the totals. Every handler builds a fresh service and works
 * through the connection check. Successful changes pass their totals through showResult, which
 * emits linesChanged. m_currentLine and m_currentRow hold the grid's last clicked line and are
 * reset on preparation and after a removal.
 */
#include "CatalogueOrdering.h"

#include "CatalogueView.h"
#include "app/RunState.h"
#include "catalogue/OrderingService.h"
#include "data/SharedDataset.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

using namespace Qt::StringLiterals;

CatalogueOrdering::CatalogueOrdering(AppContext &context, CatalogueView &view, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_view(view)
{
    // The grid gets its model once, here; later actions only reload or refresh the lines.
    m_view.setLinesModel(service().linesDataset());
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
    // An invalid date or time leaves the view's current value in place.
    if (request.weddingDate.isValid())
        m_view.setWeddingDate(request.weddingDate);
    if (request.ceremonyTime.isValid())
        m_view.setCeremonyTime(request.ceremonyTime);
    m_view.setOrderNo(request.orderNo);
    m_view.setRunningTotal(request.runningTotal);
}

CatalogueRequest CatalogueOrdering::orderContext() const
{
    // The view's date and time replace the request's, so edits made in the window are what the
    // service sees.
    CatalogueRequest context = m_request;
    context.weddingDate = m_view.weddingDate();
    context.ceremonyTime = m_view.ceremonyTime();
    return context;
}

bool CatalogueOrdering::checkConnection() { return m_context.ensureConnection(m_view.viewWidget()); }

bool CatalogueOrdering::prepareMode()
{
    OrderingService ordering = service();
    const auto prepared = ordering.prepare(m_request);
    if (!prepared) {
        // A lost database gets its own message and the connection window first.
        checkConnection();
        m_context.prompter.message(m_view.viewWidget(), prepared.message());
        return false;
    }
    m_view.showFinishingButtons(prepared->buttons);
    // Only modes that replace a line preselect a node; the others ask for node 0.
    m_view.setNodeToPreselect(CatalogueMode::replacesLine(m_request.mode) ? m_request.preselectNode : 0);
    m_currentLine = {};
    m_currentRow = -1;
    // When the service prepared nothing, the order number and totals from setRequest stay as they
    // are.
    if (!prepared->prepared)
        return true;

    m_request.orderNo = prepared->orderNo;
    // The new order number is kept only in NewOrder mode; showResult copies it into every later
    // result.
    if (m_request.mode == CatalogueMode::NewOrder)
        m_newOrderNo = prepared->newOrderNo;
    m_view.setOrderNo(prepared->orderNo);
    m_view.setRunningTotal(prepared->runningTotal);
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
    // Results from the service are overwritten with the stored new order number, so it is never
    // lost between actions.
    m_result.newOrderNo = m_newOrderNo;
    m_venueTotal = result.venueTotal;
    m_view.setRunningTotal(result.runningTotal);
    // The signed amount is optional and is shown only when the result carries one.
    if (result.signedAmount)
        m_view.setSignedAmount(*result.signedAmount);
    Q_EMIT linesChanged(m_result);
}

void CatalogueOrdering::reloadLines(qint64 orderNo)
{
    service().loadLines(OrderingService::LinesSql::Plain, orderNo);
}

void CatalogueOrdering::BtnOrderClick()
{
    // After a lost connection the grid is reloaded for this window's own order (the order the
    // lines are written to), so it never goes on showing another order's lines.
    if (!checkConnection())
        reloadLines(m_request.orderNo);

    const CatalogueRequest context = orderContext();
    OrderingService ordering = service();
    const auto outcome = ordering.chooseService(context, m_view.choice(), m_view.mediaFolder());
    if (!outcome) {
        m_context.prompter.message(m_view.viewWidget(), outcome.message());
        // A price or quantity to correct keeps the remark typed with it.
        if (outcome.error().kind != ErrorKind::Input)
            m_view.clearRemark();
        return;
    }
    // A refusal still reloads the grid, and in line-replacing modes it also shows the totals the
    // service returned.
    if (!outcome->refusal.isEmpty()) {
        m_context.prompter.message(m_view.viewWidget(), outcome->refusal);
        reloadLines(context.orderNo);
        if (CatalogueMode::replacesLine(context.mode))
            showResult(outcome->result);
        return;
    }
    // Neither added nor refused: nothing changes and no message is shown.
    if (!outcome->added)
        return;

    m_view.clearRemark();
    m_view.resetQuantity();
    showResult(outcome->result);
    SharedDataset *lines = ordering.linesDataset();
    lines->refresh();
    // The two order-entry modes leave the selection alone; the other modes select the last row,
    // e.g. row 4 of 5 lines.
    if (context.mode != CatalogueMode::AddToOrderEntry && context.mode != CatalogueMode::ReplaceOrderEntryLine)
        m_view.selectLine(lines->totalRows() - 1);

    // Replacing a reservation line reloads the reservation's lines before the window closes.
    if (context.mode == CatalogueMode::ReplaceReservationLine) {
        ordering.loadReservationLines(OrderingService::LinesSql::Reservation, context.orderNo);
        m_view.closeView();
    } else if (context.mode == CatalogueMode::ReplaceOrderEntryLine) {
        m_view.closeView();
    }
}

void CatalogueOrdering::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_currentRow = index.row();
    m_currentLine = WindowKit::lineKeyAt(service().linesDataset(), index.row());
}

void CatalogueOrdering::btnSCClick()
{
    checkConnection();
    // The stored key and row are passed as they are, even when no line has been clicked (编号 0, row
    // -1).
    const auto outcome = service().removeCurrentLine(m_request.orderNo, m_currentLine, m_currentRow);
    if (!outcome) {
        m_context.prompter.message(m_view.viewWidget(), outcome.message());
        return;
    }
    if (!outcome->removed)
        return;
    // The removed line is gone; a later line may take its number, so it is no longer pointed at.
    m_currentLine = {};
    m_currentRow = -1;
    showResult(outcome->result);
    reloadLines(m_request.orderNo);
    m_view.selectLine(outcome->rowToSelect);
    m_view.focusLines();
}

void CatalogueOrdering::btntxddClick()
{
    CatalogueResult handOver = m_result;
    handOver.newOrderNo = m_newOrderNo;
    // The running total is read back from the view's text, not from the stored result.
    handOver.runningTotal = m_view.runningTotal();
    handOver.venueTotal = m_venueTotal;
    // The view is closed before the signal, so the order entry window opens after this one is
    // gone.
    m_view.closeView();
    Q_EMIT orderEntryRequested(handOver, m_view.weddingDate(), m_view.ceremonyTime());
}

void CatalogueOrdering::btnydddClick()
{
    checkConnection();
    // The reservation lines are loaded with their date and time before the success message is
    // shown.
    service().loadReservationLines(OrderingService::LinesSql::WithDateTime, m_request.orderNo);
    m_context.prompter.message(m_view.viewWidget(), u"定单预定成功！"_s);
    m_view.closeView();
}

void CatalogueOrdering::btnsxdglClick()
{
    checkConnection();
    m_view.closeView();
    Q_EMIT effectiveOrderFinished(m_request.orderNo);
}

// Reloads the lines of the new order; m_newOrderNo stays 0 until a NewOrder preparation sets it.
void CatalogueOrdering::btn1Click() { reloadLines(m_newOrderNo); }
