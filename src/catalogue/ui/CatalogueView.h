#pragma once

#include "catalogue/OrderingService.h"

#include <QDate>
#include <QString>
#include <QTime>

class QAbstractItemModel;
class QWidget;

// What the ordering part needs of the catalogue window: the service chosen in it, the order
// context it keeps out of sight, its finishing buttons and its lines grid. The window wires its
// own commands to the ordering part's handlers.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    // The window: the parent of messages and of the connection window.
    virtual QWidget *viewWidget() = 0;
    virtual void closeView() = 0;

    // The chosen service, as the order line takes it, and the media folder it comes from.
    virtual OrderingService::ServiceChoice choice() const = 0;
    virtual QString mediaFolder() const = 0;
    // After a service went into the order: the remark is emptied (and the quantity back to 1).
    virtual void clearRemark() = 0;
    virtual void resetQuantity() = 0;

    // The order context: the order, its running total and signed amount, its date and time.
    virtual void setOrderNo(qint64 orderNo) = 0;
    virtual QString runningTotal() const = 0;
    virtual void setRunningTotal(const QString &total) = 0;
    virtual void setSignedAmount(const QString &amount) = 0;
    virtual QDate weddingDate() const = 0;
    virtual QTime ceremonyTime() const = 0;
    virtual void setWeddingDate(const QDate &date) = 0;
    virtual void setCeremonyTime(const QTime &time) = 0;

    // Which finishing command the mode offers: 填写定单信息, 提交预定的服务 (a reservation) or
    // 提交预定的服务 (an effective order).
    virtual void showFinishingButtons(const OrderingService::LowerButtons &buttons) = 0;
    // The tree node selected once the window is prepared.
    virtual void setNodeToPreselect(int treeIndex) = 0;

    // The lines grid: its model (set once), a row selected, the focus.
    virtual void setLinesModel(QAbstractItemModel *lines) = 0;
    virtual void selectLine(int row) = 0;
    virtual void focusLines() = 0;
};
