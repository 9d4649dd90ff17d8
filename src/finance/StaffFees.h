#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class SharedDataset;
class TDataModule1;

// The fees of staff assigned to orders (renyuanfenpeibiao): the assignments of one person in one
// position, and settling them. An order's staff are paid together, so settling marks every
// assignment of the order "已结款", whoever was clicked.
class StaffFees {
public:
    explicit StaffFees(TDataModule1 &db);

    // The state of a paid assignment; any other value, empty or null included, is unpaid.
    static const QString Paid;
    static const QString Settled;
    // Nothing of the order is left to settle: it was deleted, or its staff removed, meanwhile.
    static const QString OrderGone;

    // The positions of the staff table, each once, by name.
    Result<QStringList> positions();
    // The staff of a position, each name once, by name.
    Result<QStringList> names(const QString &position);

    // The list of assignments (qryyongjin), by working date.
    SharedDataset *dataset();
    // The position's assignments whose name contains `typedName` (blanks around it dropped; its
    // letters in either case; %, _ and quotes taken as typed). An empty name lists the position.
    Status search(const QString &position, const QString &typedName);

    // An assignment as the list shows it.
    struct Assignment {
        std::optional<qint64> orderNo; // none when the row has no order number
        QString position;
        QString name;
        std::optional<Money> fee; // none when no fee was recorded
        QDate workDate;           // invalid when none was recorded
        QString state;

        // Unpaid: the state, without blanks around it, is not "已结款".
        bool payable() const;
    };
    // The row `row` of the list; none when the list has no such row.
    std::optional<Assignment> assignmentAt(int row);

    // Marks every assignment of the order paid, in one transaction. Refused with OrderGone when
    // the order has no assignment any more; returns how many assignments were marked.
    Result<int> settleOrder(std::optional<qint64> orderNo);

private:
    TDataModule1 &m_db;
};
