#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QList>
#include <QString>

class SharedDataset;
class TDataModule1;

// The people who can be assigned to orders (renyuanbiao). A member is known by name and
// telephone (姓名 + 联系方式): a change deletes the rows of the remembered pair and appends the
// edited member, so a changed telephone leaves one row, not two.
class StaffRecords {
public:
    explicit StaffRecords(TDataModule1 &db);

    // The six boxes of the staff window, as typed (or as a grid row shows them).
    struct Member {
        QString name;
        QString position;
        QString phone;
        QString fee;
        QString assessment;
        QString address;
    };

    // The name and telephone a stored member is found by, exactly as stored.
    struct Key {
        QString name;
        QString phone;
        bool isEmpty() const { return name.trimmed().isEmpty() || phone.trimmed().isEmpty(); }
        friend bool operator==(const Key &, const Key &) = default;
    };

    // The window's grid: every member by position, then name.
    static QString datasetName() { return QStringLiteral("qryworkerset"); }
    SharedDataset *dataset();
    bool list();
    Member memberAt(int row);
    Key keyAt(int row);

    // Adds a member. Name and telephone are required (blanks only count as empty) and stored
    // trimmed; an empty fee is 0, a fee that is not an amount of 0 or more is refused.
    Status add(const Member &member);
    // Replaces every row of `remembered` by the edited member, in one transaction. Refused when no
    // row was clicked (nothing remembered).
    Status change(const Key &remembered, const Member &member);
    // Deletes the rows of every key, in one transaction.
    Status remove(const QList<Key> &keys);

    static const QString NameMissing;
    static const QString PhoneMissing;
    static const QString FeeInvalid;
    static const QString NothingClicked;
    static const QString NothingSelected;
    static const QString Added;
    static const QString Changed;

private:
    struct Valid {
        QString name;
        QString position;
        QString phone;
        Money fee;
        QString assessment;
        QString address;
    };
    static Result<Valid> validate(const Member &member);
    Status deleteKey(const Key &key);
    // In one transaction: deletes the rows of `replaced` (when given) and appends `member`; then
    // lists the staff again.
    Status store(const Valid &member, const Key *replaced);

    TDataModule1 &m_db;
};
