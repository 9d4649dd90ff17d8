#pragma once

#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QString>

class TDataModule1;

// The records of the demo installation: two shops, users of every role, staff of every position,
// stock, goods per service, purchases, the company and a dozen orders in every state.
namespace DemoData {

struct Account {
    QString name;
    QString shop;
    QString role;
    QString password;
};

inline const QString CompanyName = QStringLiteral("Zuva婚礼策划有限公司");

// Writes every record into `db` (migrated and without users) in one transaction. The
// administrator "admin" gets `adminPassword`; every other user a new random password, returned
// with the accounts so they can be shown once. Wedding dates are spread around `today`.
Result<QList<Account>> fill(TDataModule1 &db, const QString &adminPassword, const QDate &today);

} // namespace DemoData
