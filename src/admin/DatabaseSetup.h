#pragma once

#include "data/DatabaseLocation.h"
#include "data/Result.h"

#include <QString>
#include <QStringList>

class TDataModule1;

// Setting up a new database: its tables and the first administrator who then enters everyone else.
namespace DatabaseSetup {

// The ten right columns of userbiao, in the table's order.
const QStringList &rightColumns();

struct FirstAdministrator {
    QString name = QStringLiteral("admin");
    QString shop = QStringLiteral("01");
    QString password;
};

// Adds the administrator (权限 "2", every right) and the shop's row in fendianbiao, in one
// transaction. Refused when the database already has a user, so it never adds a second way in.
Status addFirstAdministrator(TDataModule1 &db, const FirstAdministrator &admin);

// Creates the database at `location` when it is a SQLite file that does not exist yet (a server
// database must exist and may be empty), brings its tables up to date and adds the first
// administrator. A file that is not this program's database, or a database that already has
// users, is refused and left as it was; a file created here is removed again on failure.
Status initialise(const DatabaseLocation &location, const FirstAdministrator &admin);

} // namespace DatabaseSetup
