#include "TestDatabase.h"

#include "reliability/StressRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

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
        // A killed worker cannot say what it changed, so stock and payments are not weighed here.
        QVERIFY(!figures.lostStockUpdates.has_value());
        qInfo("%s: %d kills survived, %lld operations", fixture.isPostgres() ? "PostgreSQL" : "SQLite", figures.kills,
              figures.operations);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
