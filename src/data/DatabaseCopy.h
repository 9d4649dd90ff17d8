#pragma once

#include "DatabaseLocation.h"
#include "Result.h"

#include <QList>
#include <QString>

#include <functional>

class TDataModule1;

// Moves a shop's data into another database, typically from the shop's SQLite file to the shared
// server and back. Every table of the schema is copied in one transaction on the destination,
// whose previous rows of those tables are replaced; afterwards the row count and the sum of every
// numeric column are compared on both sides, and any difference undoes the whole copy.
namespace DatabaseCopy {

struct TableCopy {
    QString table;
    qint64 rows = 0;     // rows copied from the source
    qint64 replaced = 0; // rows the destination held before (the administrator init-db made…)
};

// Called once per table as soon as its rows are in the destination.
using Progress = std::function<void(const TableCopy &)>;

// Opens both databases and copies. The source must be a database of this program (brought up to
// the current schema as every opening does). The destination is either such a database holding no
// orders, or an empty one (a SQLite file that does not exist yet, an empty server database), which
// first gets every table, as init-db makes them, but no administrator: the source's users come
// along. A SQLite file made here is removed again when the copy fails.
Result<QList<TableCopy>> copy(const DatabaseLocation &source, const DatabaseLocation &destination,
                              const Progress &progress = {});

// The same between two open databases of the current schema.
Result<QList<TableCopy>> copy(TDataModule1 &source, TDataModule1 &destination, const Progress &progress = {});

} // namespace DatabaseCopy
