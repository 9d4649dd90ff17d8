#include "TestDatabase.h"

#include "data/IntegrityCheck.h"
#include "data/Query.h"
#include "data/TDataModule1.h"
#include "reliability/StressRun.h"

#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Goods given to an order leave the stock, and deleting the order keeps them out (the shop may
// have used them), so stock alone cannot show a lost update after a kill. The test database logs
// every allocation row deleted, in the deleting transaction itself; then every item must hold
// exactly what was bought less what orders hold now less what deleted orders took.
bool logDeletedAllocations(TestDatabase &fixture)
{
    TDataModule1 &db = fixture.db();
    if (!execute(db, u"create table deleted_allocations (物品名称 text, 数量 numeric)"_s))
        return false;
    const QStringList tables = {u"dingdanwupinbiao"_s, u"dingdanhuacaibiao"_s};
    if (fixture.isPostgres()) {
        if (!execute(db, u"create function log_deleted_allocation() returns trigger language plpgsql as $$ begin "
                         u"insert into deleted_allocations values (old.物品名称, old.数量); return old; end $$"_s))
            return false;
        for (const QString &table : tables)
            if (!execute(db, u"create trigger %1_deleted after delete on %1 for each row "
                             u"execute function log_deleted_allocation()"_s.arg(table)))
                return false;
        return true;
    }
    for (const QString &table : tables)
        if (!execute(db, u"create trigger %1_deleted after delete on %1 begin "
                         u"insert into deleted_allocations values (old.物品名称, old.数量); end"_s.arg(table)))
            return false;
    return true;
}

// "item: stock S, bought B, held H, deleted D" for every item that does not balance.
QStringList unbalancedStock(TDataModule1 &db)
{
    const Result<QList<StockBalance>> balances = IntegrityCheck::stockBalances(db);
    if (!balances)
        return {balances.message()};
    Query deleted(db, u"select 物品名称, sum(数量) as n from deleted_allocations group by 物品名称"_s);
    if (!deleted.exec())
        return {deleted.errorText()};
    QHash<QString, qint64> deletedOf;
    for (deleted.first(); !deleted.eof(); deleted.next())
        deletedOf.insert(deleted.text(u"物品名称"_s), deleted.integer(u"n"_s));
    QStringList unbalanced;
    for (const StockBalance &balance : balances.value()) {
        const qint64 taken = deletedOf.value(balance.item);
        if (qint64(balance.onHand) != qint64(balance.bought) - qint64(balance.held) - taken)
            unbalanced << u"%1: stock %2, bought %3, held %4, deleted %5"_s.arg(balance.item)
                              .arg(balance.onHand)
                              .arg(balance.bought)
                              .arg(balance.held)
                              .arg(taken);
    }
    return unbalanced;
}

} // namespace

// Workstations killed in the middle of their work, round after round: whatever moment a kill
// hits, the database opens again with every rule of the check kept, an intact file and no number
// given twice.
class TestCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWorkersLeaveNoDamage()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        QVERIFY(logDeletedAllocations(fixture));
        StressRun::Options options;
        options.location = fixture.location();
        options.program = qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/tools/zuvactl/zuvactl"_s;
        options.workers = 4;
        options.operations = 1000; // never reached: each worker is killed within its first dozen
        options.seed = 11;
        options.killRounds = 60;
        const Result<StressRun::Report> result = StressRun::run(options);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        const StressRun::Report &report = result.value();
        const StressRun::Figures &figures = report.figures;
        const QString findings = (report.findings + report.failures).join(u'\n');

        QCOMPARE(figures.kills, options.workers * options.killRounds);
        QVERIFY2(report.failures.isEmpty(), qPrintable(findings));
        QCOMPARE(figures.corruptDatabases, 0);
        QVERIFY2(figures.brokenInvariants == 0, qPrintable(findings));
        QCOMPARE(figures.duplicateOrderNumbers, 0);
        QCOMPARE(figures.duplicateLineNumbers, 0);
        QCOMPARE(figures.hostOverbookings, 0);
        QCOMPARE(figures.duplicateCouples, 0);
        // A killed worker cannot say what it changed, so the run does not weigh stock and
        // payments; the deletion log does.
        QVERIFY(!figures.lostStockUpdates.has_value());
        const QStringList unbalanced = unbalancedStock(fixture.db());
        QVERIFY2(unbalanced.isEmpty(), qPrintable(unbalanced.join(u'\n')));
        qInfo("%s: %d kills survived, %lld operations", fixture.isPostgres() ? "PostgreSQL" : "SQLite", figures.kills,
              figures.operations);
    }

    // The database server goes down without a shutdown in the middle of a run and comes back:
    // the workers' connection check opens the database again, every worker finishes, and what
    // the server kept holds every rule.
    void serverRestartedMidRun()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        if (!fixture.isPostgres())
            QSKIP("a database server only");
        const QString data = qEnvironmentVariable("ZUVA_TEST_PG_DATA");
        const QString bin = qEnvironmentVariable("ZUVA_TEST_PG_BIN");
        if (data.isEmpty() || bin.isEmpty())
            QSKIP("ZUVA_TEST_PG_DATA and ZUVA_TEST_PG_BIN do not name the test server");

        // The test server trades durability for speed (synchronous_commit off), so a server that
        // goes down at once would forget the last commits; a shop's server keeps every commit.
        QVERIFY(
            execute(fixture.db(), u"alter database %1 set synchronous_commit = on"_s.arg(fixture.location().database)));
        QVERIFY(logDeletedAllocations(fixture));

        StressRun::Options options;
        options.location = fixture.location();
        options.program = qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/tools/zuvactl/zuvactl"_s;
        options.workers = 4;
        options.operations = 200;
        options.seed = 13;
        int restartExit = -1;
        options.interruption = [&] {
            // The server refuses to run as root, so root restarts it as its owner.
            QString program = bin + u"/pg_ctl"_s;
            QStringList arguments{
                u"-D"_s, data, u"-m"_s, u"immediate"_s, u"-w"_s, u"-l"_s, data + u"/../server.log"_s, u"restart"_s};
            if (geteuid() == 0) {
                arguments = QStringList{u"-u"_s, u"postgres"_s, u"--"_s, program} + arguments;
                program = u"runuser"_s;
            }
            QProcess restart;
            restart.start(program, arguments);
            restart.waitForFinished(-1);
            restartExit = restart.exitStatus() == QProcess::NormalExit ? restart.exitCode() : -1;
        };
        const Result<StressRun::Report> result = StressRun::run(options);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        const StressRun::Report &report = result.value();
        const StressRun::Figures &figures = report.figures;
        const QString findings = (report.findings + report.failures).join(u'\n');
        QCOMPARE(restartExit, 0);
        QCOMPARE(figures.operations, qint64(options.workers * options.operations));
        QVERIFY2(figures.reconnects > 0, qPrintable(findings));
        QVERIFY2(figures.brokenInvariants == 0, qPrintable(findings));
        QCOMPARE(figures.duplicateOrderNumbers, 0);
        QCOMPARE(figures.duplicateLineNumbers, 0);
        QCOMPARE(figures.hostOverbookings, 0);
        QCOMPARE(figures.duplicateCouples, 0);
        // The test's own connection went down with the server.
        fixture.db().close();
        QVERIFY(fixture.db().open(fixture.location()).ok());
        const QStringList unbalanced = unbalancedStock(fixture.db());
        QVERIFY2(unbalanced.isEmpty(), qPrintable(unbalanced.join(u'\n')));
        // The operations under way when the server went down fail as the user would see it
        // ("数据处理错误，请重试"); they are reported, not asserted.
        qInfo("restart: %d reconnects, %d operations failed while the server was down, stock %d, payments %lld",
              figures.reconnects, int(report.failures.size()), figures.lostStockUpdates.value_or(-1),
              figures.lostPaymentCents.value_or(-1));
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
