/*
 * Brings a database up to the program's schema. It runs numbered steps, each a script from the
 * linked resources, and records each applied step in zuva_schema. migrate refuses a database that
 * holds foreign tables or has a newer version. It runs each missing step in its own write
 * transaction together with that step's version row, so a failed step leaves the stored version
 * unchanged.
 */
#include "Schema.h"

#include "Log.h"
#include "Query.h"
#include "TDataModule1.h"
#include "Transaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

// The schema scripts live in a static library's resources, which the linker keeps only when referenced.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace {

// apply returns false and fills the error text on failure. Versions must rise in list order,
// because currentVersion takes the last one.
struct Step {
    int version;
    const char *description;
    std::function<bool(TDataModule1 &, QString &)> apply;
};

bool runScript(TDataModule1 &db, const QString &resource, QString &error)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"missing "_s + resource;
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    QString statement;
    // Whole comment lines are dropped. A statement ends only where a line ends in ';', so several
    // lines can make one statement.
    for (const QString &line : script.split(u'\n')) {
        if (line.trimmed().startsWith(u"--"_s))
            continue;
        statement += line + u'\n';
        if (!line.trimmed().endsWith(u';'))
            continue;
        Query query(db, statement.trimmed());
        if (!query.exec()) {
            error = query.errorText();
            return false;
        }
        statement.clear();
    }
    return true;
}

const QList<Step> &steps()
{
    static const QList<Step> list = {
        {1, "every table of the shop",
         [](TDataModule1 &db, QString &error) {
             const bool pg = db.dialect().backend() == SqlDialect::Backend::PostgreSql;
             return runScript(db, pg ? u":/schema/postgresql.sql"_s : u":/schema/sqlite.sql"_s, error);
         }},
        {2, "the highest line number each order ever gave",
         [](TDataModule1 &db, QString &error) { return runScript(db, u":/schema/linenumbers.sql"_s, error); }},
        {3, "indexes for the order lists and the lost-order sweep",
         [](TDataModule1 &db, QString &error) { return runScript(db, u":/schema/listindexes.sql"_s, error); }},
        {4, "indexes for the profit summary",
         [](TDataModule1 &db, QString &error) { return runScript(db, u":/schema/profitindexes.sql"_s, error); }},
        {5, "an index for the wedding calendar's month",
         [](TDataModule1 &db, QString &error) { return runScript(db, u":/schema/calendarindex.sql"_s, error); }},
    };
    return list;
}

bool hasVersionTable(TDataModule1 &db)
{
    return db.connection().tables().contains(u"zuva_schema"_s, Qt::CaseInsensitive);
}

} // namespace

namespace Schema {

int currentVersion() { return steps().constLast().version; }

int storedVersion(TDataModule1 &db)
{
    // Without the version table, an empty database counts as version 0 and one holding other
    // tables as -1, which migrate refuses.
    if (!hasVersionTable(db))
        return db.connection().tables().isEmpty() ? 0 : -1;
    Query query(db, u"select max(version) as v from zuva_schema"_s);
    // A failed read also gives -1, so a database whose version cannot be read is never migrated.
    if (!query.exec() || !query.first())
        return -1;
    return int(query.integer(u"v"_s));
}

Status migrate(TDataModule1 &db)
{
    initSchemaResource();
    const int stored = storedVersion(db);
    if (stored < 0)
        return Error{u"数据库中已有其他数据表，不是本系统的数据库：%1"_s.arg(db.location().displayName()),
                     u"tables present without zuva_schema"_s};
    if (stored > currentVersion())
        return Error{
            u"数据库的版本（%1）比本程序（%2）新，请先升级程序再打开这个数据库。"_s.arg(stored).arg(currentVersion()),
            u"database newer than program"_s};

    for (const Step &step : steps()) {
        // Recorded steps are skipped. On an empty database stored is 0 and all five steps run,
        // from 1 to 5.
        if (step.version <= stored)
            continue;
        Transaction tx(db, Transaction::Mode::Write);
        // The error starts as the transaction's own text, so a transaction that cannot begin is
        // reported with its reason.
        QString error = tx.errorText();
        bool ok = tx.isActive();
        // The version table is created within the transaction of the first step that runs, so it
        // is committed only together with that step.
        if (ok && !hasVersionTable(db))
            ok = execute(db, u"create table zuva_schema (version integer not null, description text)"_s);
        ok = ok && step.apply(db, error);
        ok = ok
             && execute(db, u"insert into zuva_schema (version, description) values (:v, :d)"_s,
                        {{u"v"_s, step.version}, {u"d"_s, QString::fromUtf8(step.description)}});
        if (!ok || !tx.commit()) {
            qCWarning(lcData).noquote() << "schema step" << step.version << "failed:" << error;
            return Error{u"无法建立数据库的数据表（第%1步）：%2"_s.arg(step.version).arg(error), error};
        }
        qCDebug(lcData) << "schema step" << step.version << "applied:" << step.description;
    }
    return {};
}

} // namespace Schema
