/*
 * Copies every table of one database of this program into another and checks the copy before
 * keeping it. The location-based copy opens both sides, creating a missing SQLite destination, and
 * hands over to the copy between open databases. That copy refuses the same database, differing
 * schema versions, differing table layouts or a destination holding orders. It reads the source
 * inside one transaction and, inside one write transaction on the destination, empties each table,
 * refills it with multi-row inserts and resets its sequences. The destination is committed only
 * when every table's row count and numeric sums match on both sides; any failure returns before
 * that.
 */
#include "DatabaseCopy.h"

#include "Failure.h"
#include "IntegrityCheck.h"
#include "Log.h"
#include "Query.h"
#include "Schema.h"
#include "SqlDialect.h"
#include "TDataModule1.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DatabaseCopy {

namespace {

// The schema's own bookkeeping: both sides are at the same version, so it is not copied.
const QString VersionTable = u"zuva_schema"_s;
// A destination holding orders is a shop's working database, never overwritten.
const QString OrderTable = u"dingdanbiao"_s;
// Rows per insert statement; small enough for any SQLite's limit of 999 bound values.
constexpr int MaxBoundValues = 999;
// Numeric columns are compared as sums of their values in millionths, exact on both backends.
const QString Scale = u"1000000"_s;

// numeric selects the column for the sum check; identity is set only when reading a server's
// columns.
struct Column {
    QString name;
    QString type;
    bool numeric = false;
    bool identity = false; // a server column filled from a sequence
};

struct Table {
    QString name;
    QList<Column> columns;
};

// The PostgreSQL backend counts as the server; every other backend takes the SQLite paths.
bool isServer(const TDataModule1 &db) { return db.dialect().backend() == SqlDialect::Backend::PostgreSql; }

QString q(const QString &name) { return SqlDialect::quoteIdentifier(name); }

// The text says everything was undone; callers use it only on paths that return before the
// destination's transaction is committed.
QString failedText(const QString &table, const QString &detail)
{
    return u"复制数据表 %1 时出错，已全部撤销，目标数据库未作改动：%2"_s.arg(table, detail);
}

// A statement on `table` failed here: logged once with its detail.
Error failed(const QString &table, const QString &detail) { return databaseFailure(failedText(table, detail), detail); }

// A failure already logged where it happened, told with the table's name.
Error inTable(const Error &error, const QString &table) { return error.withMessage(failedText(table, error.detail)); }

// Matched on the lower-cased declared type: "NUMERIC(12,2)" and "double precision" count, "real"
// only when exact. Integer and text columns are never summed.
bool isNumericType(const QString &type)
{
    const QString t = type.toLower();
    return t.startsWith("numeric"_L1) || t.startsWith("decimal"_L1) || t == "real"_L1 || t.startsWith("double"_L1);
}

// The tables and their columns as the database itself describes them, the version table left out.
Result<QList<Table>> readTables(TDataModule1 &db)
{
    QList<Table> tables;
    // information_schema rows arrive ordered by table, then by position, so all columns of one
    // table come together and a new Table starts whenever the name changes.
    if (isServer(db)) {
        Query columns(db, u"select c.table_name, c.column_name, c.data_type, c.is_identity, c.column_default "
                          "from information_schema.columns c join information_schema.tables t "
                          "on t.table_schema = c.table_schema and t.table_name = c.table_name "
                          "where c.table_schema = current_schema() and t.table_type = 'BASE TABLE' "
                          "order by c.table_name, c.ordinal_position"_s);
        if (!columns.exec())
            return databaseFailure(columns.errorText());
        for (const QSqlRecord &row : columns.rows()) {
            const QString table = row.value(0).toString();
            if (table == VersionTable)
                continue;
            if (tables.isEmpty() || tables.constLast().name != table)
                tables.append({table, {}});
            const QString type = row.value(2).toString();
            // A column counts as filled from a sequence when the server calls it an identity
            // column, or when its default calls nextval(), as serial columns do.
            tables.last().columns.append(
                {row.value(1).toString(), type, isNumericType(type),
                 row.value(3).toString() == "YES"_L1 || row.value(4).toString().startsWith("nextval("_L1)});
        }
        return tables;
    }
    // The underscore is a LIKE wildcard, hence the escape: only names that begin with sqlite_
    // itself are left out.
    Query names(db, u"select name from sqlite_master where type = 'table' and name not like 'sqlite!_%' escape '!' "
                    "order by name"_s);
    if (!names.exec())
        return databaseFailure(names.errorText());
    for (const QSqlRecord &row : names.rows()) {
        const QString table = row.value(0).toString();
        if (table == VersionTable)
            continue;
        Query columns(db, u"select name, type from pragma_table_info(:t) order by cid"_s);
        columns.bind(u"t"_s, table);
        if (!columns.exec())
            return databaseFailure(columns.errorText());
        Table entry{table, {}};
        for (const QSqlRecord &column : columns.rows()) {
            const QString type = column.value(1).toString();
            entry.columns.append({column.value(0).toString(), type, isNumericType(type), false});
        }
        tables.append(entry);
    }
    return tables;
}

QSet<QString> columnNames(const Table &table)
{
    QSet<QString> names;
    for (const Column &column : table.columns)
        names.insert(column.name);
    return names;
}

// Both sides must have the same tables with the same columns; the message names the first that differs.
Status sameTables(const QList<Table> &source, const QList<Table> &destination)
{
    // Only column names are compared, as sets, so order and type may differ. take() removes each
    // matched table, leaving only tables that exist in the destination alone: source A, B against
    // destination A, B, C reports C.
    QHash<QString, QSet<QString>> other;
    for (const Table &table : destination)
        other.insert(table.name, columnNames(table));
    for (const Table &table : source) {
        if (!other.contains(table.name) || other.take(table.name) != columnNames(table))
            return Error{u"两个数据库的数据表 %1 不同，没有复制。"_s.arg(table.name), u"tables differ"_s};
    }
    if (!other.isEmpty())
        return Error{u"两个数据库的数据表 %1 不同，没有复制。"_s.arg(other.keys().constFirst()), u"tables differ"_s};
    return {};
}

Result<qint64> count(TDataModule1 &db, const QString &table)
{
    Query query(db, u"select count(*) from "_s + q(table));
    if (!query.exec() || !query.first())
        return databaseFailure(query.errorText());
    return query.rows().constFirst().value(0).toLongLong();
}

// What the source's statement reads: the server's dates, times and numbers as the text it holds
// them in, so no value passes through a binary fraction or a date type on its way.
QString selectAll(const TDataModule1 &db, const Table &table)
{
    // On SQLite every column is read as is. On the server, anything but integer and character
    // types is cast to text, so a numeric 3.10 arrives as "3.10". Columns keep table.columns'
    // order, which insertRows repeats, so values bind by position.
    QStringList list;
    for (const Column &column : table.columns) {
        const QString type = column.type.toLower();
        const bool asIs = !isServer(db) || type == "text"_L1 || type == "integer"_L1 || type == "bigint"_L1
                          || type == "smallint"_L1 || type.startsWith("character"_L1);
        list << (asIs ? q(column.name) : u"cast(%1 as text)"_s.arg(q(column.name)));
    }
    return u"select %1 from %2"_s.arg(list.join(u", "_s), q(table.name));
}

QString insertRows(const Table &table, int rows)
{
    QStringList names;
    for (const Column &column : table.columns)
        names << q(column.name);
    // One placeholder group per row: three columns and two rows give "(?, ?, ?), (?, ?, ?)".
    const QString one = u'(' + QStringList(table.columns.size(), u"?"_s).join(u", "_s) + u')';
    return u"insert into %1 (%2) values %3"_s.arg(q(table.name), names.join(u", "_s),
                                                  QStringList(rows, one).join(u", "_s));
}

// Reads the source's rows and writes them in batches, each batch one prepared statement.
Result<qint64> copyRows(TDataModule1 &source, TDataModule1 &destination, const Table &table)
{
    const int width = int(table.columns.size());
    // Rows per statement are chosen so bound values stay within MaxBoundValues: 7 columns give 142
    // rows and 994 values, and more than 999 columns still give 1 row.
    const int batch = std::max(1, MaxBoundValues / std::max(1, width));
    QSqlQuery read(source.connection());
    // Forward-only reading lets rows be streamed rather than kept for scrolling back.
    read.setForwardOnly(true);
    if (!read.exec(selectAll(source, table)))
        return failed(table.name, read.lastError().text());

    QSqlQuery full(destination.connection());
    // The full-batch statement is prepared once and reused for every full batch.
    if (!full.prepare(insertRows(table, batch)))
        return failed(table.name, full.lastError().text());
    QVariantList pending;
    pending.reserve(batch * width);
    // Binds the pending values by position and empties them whether or not the insert succeeded;
    // the caller checks the result.
    const auto send = [&](QSqlQuery &insert) {
        for (qsizetype i = 0; i < pending.size(); ++i)
            insert.bindValue(int(i), SqlDialect::boundValue(pending.at(i)));
        const bool ok = insert.exec();
        pending.clear();
        return ok;
    };

    qint64 rows = 0;
    while (read.next()) {
        for (int i = 0; i < width; ++i)
            pending.append(read.value(i));
        ++rows;
        if (pending.size() == qsizetype(batch) * width && !send(full))
            return failed(table.name, full.lastError().text());
    }
    // next() also returns false on a read error, which only lastError() tells apart from the end
    // of the rows.
    if (read.lastError().isValid())
        return failed(table.name, read.lastError().text());
    // The remainder gets its own statement sized to it: 300 rows at 142 per batch send two full
    // batches and then one of 16 rows.
    if (!pending.isEmpty()) {
        QSqlQuery rest(destination.connection());
        if (!rest.prepare(insertRows(table, int(pending.size() / width))) || !send(rest))
            return failed(table.name, rest.lastError().text());
    }
    return rows;
}

// Server columns filled from a sequence go on after the highest copied value.
Status advanceSequences(TDataModule1 &destination, const Table &table)
{
    if (!isServer(destination))
        return {};
    for (const Column &column : table.columns) {
        if (!column.identity)
            continue;
        // setval with false makes the next value handed out max + 1, or 1 for an empty table.
        Query query(destination, u"select setval(pg_get_serial_sequence(:t, :c), coalesce(max(%1), 0) + 1, false) "
                                 "from %2"_s.arg(q(column.name), q(table.name)));
        query.bind(u"t"_s, q(table.name)).bind(u"c"_s, column.name);
        if (!query.exec())
            return inTable(Error{DataProcessingError, query.errorText(), ErrorKind::Database}, table.name);
    }
    return {};
}

// The row count and the sums of the numeric columns, as one row of integers.
Result<QList<qint64>> figures(TDataModule1 &db, const Table &table)
{
    // Each numeric value is scaled by Scale and rounded to an integer before summing, so 12.345
    // counts as 12345000 on both backends, and coalesce makes an empty table sum to 0. The sums
    // follow count(*) in the order of the numeric columns, which verify relies on.
    QStringList list{u"count(*)"_s};
    for (const Column &column : table.columns) {
        if (column.numeric)
            list << u"cast(coalesce(sum(cast(round(%1 * %2) as bigint)), 0) as bigint)"_s.arg(q(column.name), Scale);
    }
    Query query(db, u"select %1 from %2"_s.arg(list.join(u", "_s), q(table.name)));
    if (!query.exec() || !query.first())
        return databaseFailure(query.errorText());
    QList<qint64> values;
    const QSqlRecord &row = query.rows().constFirst();
    for (int i = 0; i < row.count(); ++i)
        values << row.value(i).toLongLong();
    return values;
}

Status verify(TDataModule1 &source, TDataModule1 &destination, const Table &table)
{
    const Result<QList<qint64>> expected = figures(source, table);
    if (!expected)
        return expected.error();
    const Result<QList<qint64>> found = figures(destination, table);
    if (!found)
        return found.error();
    if (expected.value() == found.value())
        return {};
    QString what = u"行数"_s;
    // A differing count is reported as the row count. Otherwise the first numeric column whose sum
    // differs is named, with i stepping through the sums that start after the count.
    if (expected->constFirst() == found->constFirst()) {
        qsizetype i = 1;
        for (const Column &column : table.columns) {
            if (!column.numeric)
                continue;
            if (expected->at(i) != found->at(i)) {
                what = column.name + u"的合计"_s;
                break;
            }
            ++i;
        }
    }
    return databaseFailure(
        u"复制后核对不符：数据表 %1 的%2与源数据库不同，已全部撤销，目标数据库未作改动。"_s.arg(table.name, what),
        u"verification failed for "_s + table.name);
}

bool sameDatabase(const DatabaseLocation &a, const DatabaseLocation &b)
{
    if (a.kind != b.kind)
        return false;
    if (a.kind == DatabaseLocation::Kind::SqliteFile) {
        const QFileInfo x(a.filePath), y(b.filePath);
        // Existing files are compared by canonical path, so a relative path or a link to the same
        // file matches; otherwise the given paths are compared as text.
        return x.exists() && y.exists() ? x.canonicalFilePath() == y.canonicalFilePath() : a.filePath == b.filePath;
    }
    // Servers match on host, ignoring case, and on port and database name.
    return a.host.compare(b.host, Qt::CaseInsensitive) == 0 && a.port == b.port && a.database == b.database;
}

} // namespace

Result<QList<TableCopy>> copy(TDataModule1 &source, TDataModule1 &destination, const Progress &progress)
{
    // Checked before any transaction is begun.
    if (sameDatabase(source.location(), destination.location()))
        return Error{u"源数据库和目标数据库是同一个数据库：%1"_s.arg(destination.location().displayName()),
                     u"same database"_s};
    if (Schema::storedVersion(source) != Schema::storedVersion(destination))
        return Error{u"两个数据库的版本不同（%1 / %2），没有复制。"_s.arg(Schema::storedVersion(source))
                         .arg(Schema::storedVersion(destination)),
                     u"versions differ"_s};

    // The source is read in one snapshot, so its counts and sums match the rows that were copied.
    Transaction reading(source);
    if (!reading.isActive())
        return databaseFailure(reading.errorText());
    // PostgreSQL takes this only before the transaction's first query, so it comes before
    // readTables.
    if (isServer(source) && !execute(source, u"set transaction isolation level repeatable read, read only"_s))
        return databaseFailure(u"snapshot of the source"_s);

    const Result<QList<Table>> tables = readTables(source);
    if (!tables)
        return tables.error();
    const Result<QList<Table>> destinationTables = readTables(destination);
    if (!destinationTables)
        return destinationTables.error();
    if (Status same = sameTables(tables.value(), destinationTables.value()); !same)
        return same.error();

    Transaction writing(destination, Transaction::Mode::Write);
    if (!writing.isActive())
        return databaseFailure(writing.errorText());
    if (isServer(destination)) {
        // No workstation writes into the tables while they are being replaced.
        QStringList names;
        for (const Table &table : tables.value())
            names << q(table.name);
        // All tables are locked in one statement before the order check, so no order can arrive
        // between the check and the emptying.
        if (!execute(destination, u"lock table %1 in exclusive mode"_s.arg(names.join(u", "_s))))
            return databaseFailure(u"locking the destination's tables"_s);
    }
    const Result<qint64> orders = count(destination, OrderTable);
    if (!orders)
        return orders.error();
    // Any order at all refuses the copy, and the write transaction is left uncommitted.
    if (orders.value() > 0)
        return Error{u"目标数据库中已有定单（%1个），没有复制，数据库未作改动：%2"_s.arg(orders.value())
                         .arg(destination.location().displayName()),
                     u"destination holds orders"_s};

    QList<TableCopy> copied;
    for (const Table &table : tables.value()) {
        TableCopy entry{table.name, 0, 0};
        // The count taken before emptying is reported as replaced.
        const Result<qint64> before = count(destination, table.name);
        if (!before)
            return inTable(before.error(), table.name);
        entry.replaced = before.value();
        // The table is emptied inside the write transaction, so a later failure brings its rows
        // back with the rest.
        if (Query emptying(destination, u"delete from "_s + q(table.name)); !emptying.exec())
            return inTable(Error{DataProcessingError, emptying.errorText(), ErrorKind::Database}, table.name);
        const Result<qint64> rows = copyRows(source, destination, table);
        if (!rows)
            return rows.error();
        entry.rows = rows.value();
        // Which columns take their values from a sequence is the destination's own affair.
        const auto own = std::find_if(destinationTables->cbegin(), destinationTables->cend(),
                                      [&](const Table &other) { return other.name == table.name; });
        // own always points at an entry, since sameTables required every source table to exist in
        // the destination.
        if (Status advanced = advanceSequences(destination, *own); !advanced)
            return advanced.error();
        // Progress is told once the table's rows and sequences are in place, but before any table
        // is verified.
        if (progress)
            progress(entry);
        copied << entry;
    }
    // Verification runs after all tables are copied and still inside both transactions, so the
    // source's figures come from the same snapshot as the copied rows.
    for (const Table &table : tables.value()) {
        if (Status checked = verify(source, destination, table); !checked)
            return checked.error();
    }
    // Nothing reaches the destination unless every table passed.
    if (!writing.commit())
        return databaseFailure(writing.errorText());
    return copied;
}

Result<QList<TableCopy>> copy(const DatabaseLocation &source, const DatabaseLocation &destination,
                              const Progress &progress)
{
    if (!source.isValid() || !destination.isValid())
        return Error{u"没有给出数据库的位置。"_s, u"no location"_s};
    if (sameDatabase(source, destination))
        return Error{u"源数据库和目标数据库是同一个数据库：%1"_s.arg(destination.displayName()), u"same database"_s};

    TDataModule1 from;
    if (Status opened = IntegrityCheck::open(from, source); !opened)
        return opened.error();

    // Only a SQLite file that does not yet exist counts as created here; a server database is
    // never removed.
    const bool creating =
        destination.kind == DatabaseLocation::Kind::SqliteFile && !QFileInfo::exists(destination.filePath);
    if (creating && !QDir().mkpath(QFileInfo(destination.filePath).absolutePath()))
        return Error{
            u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(QFileInfo(destination.filePath).absolutePath())),
            u"mkpath"_s};
    // Starts as an error and is replaced by either the open failure or the copy's result.
    Result<QList<TableCopy>> result = Error{};
    {
        // The scope closes the destination before its files may be removed below.
        TDataModule1 to;
        // Opening with createIfMissing and migrate gives an empty destination every table of the
        // current schema.
        const Status opened = to.open(destination, {.createIfMissing = true, .migrate = true});
        result = opened ? copy(from, to, progress) : Result<QList<TableCopy>>(opened.error());
        to.close();
    }
    // Runs only when the copy failed and the file was made here; the main file and SQLite's side
    // files are removed, and names that do not exist are skipped.
    if (!result && creating) {
        // A file left behind would later pass for a database without users.
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(destination.filePath + suffix);
    }
    if (!result)
        qCWarning(lcData) << "copy failed:" << source.displayName() << "->" << destination.displayName()
                          << result.error().detail;
    return result;
}

} // namespace DatabaseCopy
