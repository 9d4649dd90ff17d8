#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class SharedDataset;
class TDataModule1;

// Staff assigned to an effective order (renyuanfenpeibiao): a person of a position from the staff
// table (renyuanbiao) with their fee, working on the order's wedding date at its ceremony time.
// Each assignment is one row and one expense line "人员支出"; the order becomes effective again.
//
// An administrator's assignment is locked (its remark begins with "Lock"): only an administrator
// may remove it. A photographer (a position holding "照相") works one ceremony at a time: the
// names offered leave out those already working within three hours of this ceremony, and the
// same photographer is never assigned twice to one order.
class StaffAssignment {
public:
    // What the staff table says of a person of a position, as the boxes show it.
    struct Person {
        QString contact;                   // 联系方式
        QString address;                   // 地址
        QString appraisal;                 // 特征评价
        QString fee = QStringLiteral("0"); // 佣金, "0" when null
    };

    // One assignment, with the fee already checked (parseFee).
    struct Request {
        qint64 orderNo = 0;
        QString position; // 职务
        QString name;     // 姓名
        QString contact;
        QString address;
        QString appraisal;
        Money fee;
        QString remark;
        bool byAdministrator = false; // the remark is locked ("Lock!" in front)
        QDate today;                  // the expense line's date
    };

    // The assignment clicked in the list; empty when none is.
    struct Current {
        QString position;
        QString name;
        bool isEmpty() const { return position.isEmpty() && name.isEmpty(); }
    };

    explicit StaffAssignment(TDataModule1 &db);

    static QString datasetName() { return QStringLiteral("qryryfpb"); }
    // The list grid's dataset.
    SharedDataset *dataset();

    static bool isPhotographer(const QString &position);
    static bool isLocked(const QString &remark);
    // Whole minutes between two times of day, fractions dropped.
    static int minutesApart(const QTime &a, const QTime &b);

    // Every position of the staff table, in order.
    Result<QStringList> positions();
    // The people of a position, in order. For photographers, anyone whose first assignment in
    // that position on the order's wedding date lies less than three hours from its ceremony
    // is left out.
    Result<QStringList> names(qint64 orderNo, const QString &position);
    // Contact, address, appraisal and fee of a person of a position; empty texts and fee "0"
    // when the staff table has no such person.
    Result<Person> person(const QString &position, const QString &name);

    // A typed fee: an amount of 0 or more; an empty box is 0.
    static Result<Money> parseFee(const QString &text);

    // In one transaction: the assignment row, its expense line and the order "生效" again. The
    // list then shows the order's assignments; returns their total.
    Result<Money> assign(const Request &request);
    // In one transaction: every assignment of the person in that position on the order and
    // their expense lines go. Refused when someone who is not an administrator removes a locked
    // assignment. The list then shows the order's assignments; returns their total.
    Result<Money> remove(qint64 orderNo, const Current &current, bool byAdministrator);

    // The list shows the order's assignments.
    bool showAll(qint64 orderNo);
    // Sum of 费用 of the order's assignments; 0 when there are none.
    Result<Money> total(qint64 orderNo);
    // The assignment at `index` of the list; empty when there is none.
    Current rowAt(int index);

    // Photographers left out of the names: working less than this many minutes from the ceremony.
    static constexpr int PhotographerMinutes = 180;

    static const QString PhotographerWord;
    static const QString LockWord;
    static const QString LockMark;
    static const QString Expense;
    static const QString NoOrder;
    static const QString NoName;
    static const QString NoRow;
    static const QString FeeInvalid;
    static const QString PhotographerTwice;
    static const QString Locked;

private:
    TDataModule1 &m_db;
};
