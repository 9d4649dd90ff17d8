#pragma once

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// Why the catalogue window is open. The opener sets the mode before showing the window; any
// other value (the processing window sets TakenOver once it has taken over) prepares nothing
// and adds nothing.
namespace CatalogueMode {
inline constexpr int NewOrder = 0;               // main window's 服务展示: a new order number is taken
inline constexpr int AddToReservation = 1;       // reservation window, 增加服务
inline constexpr int AddToEffectiveOrder = 2;    // processing window, 增加服务
inline constexpr int ReplaceReservationLine = 3; // reservation window, double-click on a line
inline constexpr int ReplaceOrderEntryLine = 5;  // order entry window, double-click on a line
inline constexpr int AddToOrderEntry = 6;        // order entry window, 增加服务
inline constexpr int TakenOver = 999;

inline bool isKnown(int mode)
{
    return mode == NewOrder || mode == AddToReservation || mode == AddToEffectiveOrder
        || mode == ReplaceReservationLine || mode == ReplaceOrderEntryLine || mode == AddToOrderEntry;
}
// The modes that replace one line and close the window once the new line is written.
inline bool replacesLine(int mode) { return mode == ReplaceReservationLine || mode == ReplaceOrderEntryLine; }
} // namespace CatalogueMode

// One service line of dingdanshujubiao as the windows point at it: the line an opener hands
// over to be replaced, or the line last clicked in a lines grid.
struct OrderLineKey {
    QString category; // 服务分类
    QString detail;   // 详细分类
    QString name;     // 名称
    int lineNo = 0;   // 编号; 0 is the placeholder line, i.e. no line
};

// What an opener sets before showing the catalogue. The catalogue keeps it as its order
// context: in mode 0 it puts the new order number into orderNo once it has taken one.
struct CatalogueRequest {
    int mode = CatalogueMode::NewOrder;
    qint64 orderNo = 0;                          // edtorderid: the order the lines belong to (not mode 0)
    QString runningTotal = QStringLiteral("0.00"); // edtfyzj: the opener's total (modes 1 and 6)
    QDate weddingDate;                           // dtp1
    QTime ceremonyTime;                          // dtpDLSJ
    OrderLineKey replacedLine;                   // modes 3 and 5 (mode 5 also its 编号)
    int preselectNode = 0;                       // modes 3 and 5: tree node selected on show
};

// What the catalogue hands back to its opener after the order's lines changed.
struct CatalogueResult {
    qint64 newOrderNo = 0;                     // the number taken in mode 0, shown by order entry
    QString runningTotal = QStringLiteral("0"); // sum(签单总价) of the order, "0" when it has no line
    Money venueTotal;                           // the same over venue lines (服务分类 beginning with "C")
    bool noLines = false;                      // the order has no line left: order entry's 签单金额 is "0" too
    std::optional<QString> signedAmount;       // mode 2: the effective order's new 签单金额
};

// The index, in tree order, of the last node whose text equals the line's 服务分类; `unchanged`
// when no node matches.
int preselectNodeIndex(const QStringList &nodeTextsInTreeOrder, const QString &category, int unchanged = 0);
