#pragma once

#include "catalogue/CatalogueRequest.h"

#include <QDate>
#include <QObject>
#include <QTime>

struct AppContext;
class CatalogueView;
class OrderingService;
class QModelIndex;

// The lower part of the catalogue window: puts the selected service into an order the way the
// opener asked (the catalogue mode), removes the line last clicked in the lines grid, and hands
// the order's totals back to the opener. The opener sets its request before showing the window;
// the order entry, reservation and processing windows take the results through the signals.
class CatalogueOrdering : public QObject {
    Q_OBJECT

public:
    // Binds the view's lines grid to the order lines; the window wires its commands to the handlers.
    CatalogueOrdering(AppContext &context, CatalogueView &view, QObject *parent);
    ~CatalogueOrdering() override;

    // What the opener sets before showing the window: the mode and the order context. The
    // wedding date and ceremony time go into the view's order context when the request carries them.
    void setRequest(const CatalogueRequest &request);
    const CatalogueRequest &request() const { return m_request; }

    // The number taken by the last showing in mode 0, and the order's venue total after the last
    // change; the order entry window reads both.
    qint64 newOrderNo() const { return m_newOrderNo; }
    Money venueTotal() const { return m_venueTotal; }
    // The line last clicked in the lines grid; 编号 0 when none.
    const OrderLineKey &currentLine() const { return m_currentLine; }

    // The mode preparation of the window's show sequence; false stops the showing.
    bool prepareMode();
    // Handlers of the lower part.
    void BtnOrderClick();
    void btnSCClick();
    void dbgrd1CellClick(const QModelIndex &index);
    void btntxddClick();
    void btnydddClick();
    void btnsxdglClick();
    void btn1Click();

Q_SIGNALS:
    // The order's lines changed: its running total, venue total and, for an effective order, the
    // signed amount, for the opener's 费用总计, 会场费用总计 and 签单金额 boxes.
    void linesChanged(const CatalogueResult &result);
    // "填写定单信息": the order entry window takes the date, time and totals and is shown.
    void orderEntryRequested(const CatalogueResult &result, const QDate &weddingDate, const QTime &ceremonyTime);
    // "提交预定的服务" of an effective order: the processing window loads the order again.
    void effectiveOrderFinished(qint64 orderNo);

private:
    OrderingService service() const;
    CatalogueRequest orderContext() const;
    // The connection check that begins every action; false when the database stays unreachable.
    bool checkConnection();
    void showResult(const CatalogueResult &result);
    void reloadLines(qint64 orderNo);

    AppContext &m_context;
    CatalogueView &m_view;
    CatalogueRequest m_request;
    CatalogueResult m_result;
    qint64 m_newOrderNo = 0;
    Money m_venueTotal;
    OrderLineKey m_currentLine;
    int m_currentRow = -1;
};
