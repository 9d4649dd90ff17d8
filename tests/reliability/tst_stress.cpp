/*
 * Three concurrency tests run against the test database. The first starts several worker processes
 * through StressRun and reads the counts in the report it returns. The second runs two threads,
 * each with its own connection, kept in step by a barrier so that one deletes an order while the
 * other adds to it, for 40 rounds. Afterwards it counts rows left without an order. The third
 * fills demo data, deletes every reservation above the highest order with payments and then that
 * order itself, and checks that the next proposed order number still goes past the paid one.
 * describe turns a report into a single message for failed assertions.
 */
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "admin/DemoData.h"
#include "app/Clock.h"
#include "catalogue/OrderingService.h"
#include "data/IntegrityCheck.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "goods/Allocation.h"
#include "orders/EffectiveOrderList.h"
#include "orders/ReservationService.h"
#include "orders/StaffAssignment.h"
#include "reliability/StressRun.h"
#include "reliability/StressWorker.h"

#include <QTest>
#include <QThread>

#include <array>
#include <barrier>

using namespace Qt::StringLiterals;

namespace {

// The worker program's path is built from ZUVA_BUILD_DIR, which the environment running the tests
// must set.
QString zuvactl() { return qEnvironmentVariable("ZUVA_BUILD_DIR") + u"/tools/zuvactl/zuvactl"_s; }

// The first line holds every figure. Findings, failures and warnings follow, one per line. The
// lost stock and lost payment figures are optional, and when absent they print as -1 rather than
// 0.
QString describe(const StressRun::Report &report)
{
    // Only the first line holds the figures; the rest are the report's own lists in order.
    const StressRun::Figures &f = report.figures;
    QStringList lines{u"operations %1, kills %2, corrupt %3, broken invariants %4, duplicate orders %5, duplicate "
                      u"lines %6, lost stock %7, lost payment cents %8, host over-bookings %9"_s.arg(f.operations)
                          .arg(f.kills)
                          .arg(f.corruptDatabases)
                          .arg(f.brokenInvariants)
                          .arg(f.duplicateOrderNumbers)
                          .arg(f.duplicateLineNumbers)
                          .arg(f.lostStockUpdates.value_or(-1))
                          .arg(f.lostPaymentCents.value_or(-1))
                          .arg(f.hostOverbookings)
                      + u", duplicate couples %1"_s.arg(f.duplicateCouples)};
    return (lines + report.findings + report.failures + report.warnings).join(u'\n');
}

// Round r races on order orderOf(r), so rounds 0 to 39 use orders 500 to 539. Each round starts on
// a fresh order that no earlier round has touched.
constexpr int Rounds = 40;
qint64 orderOf(int round) { return 500 + round; }

// What a workstation adds to an order while another deletes it.
enum class Addition { Goods, Staff };

// Returns an empty text on success or on a refusal, and the error detail otherwise. The caller
// then only has to check for emptiness.
QString add(TDataModule1 &db, Addition what, int round)
{
    const OrderLineKey line{u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 1};
    Error error;
    if (what == Addition::Goods) {
        const Result<Money> added =
            Allocation(db, Allocation::Kind::Flowers)
                .allocate({orderOf(round), line, u"花泥"_s, 2, Money::fromCents(500), u"01"_s, QDate(2026, 6, 1)});
        if (added)
            return {};
        error = added.error();
    } else {
        StaffAssignment::Request request;
        request.orderNo = orderOf(round);
        request.position = u"摄像"_s;
        request.name = u"陈摄像"_s;
        request.fee = Money::fromCents(30000);
        request.today = QDate(2026, 6, 1);
        const Result<Money> added = StaffAssignment(db).assign(request);
        if (added)
            return {};
        error = added.error();
    }
    // The order being gone already is a refusal the user may see; anything else is not.
    return error.kind == ErrorKind::Refused ? QString() : error.detail;
}

} // namespace

class TestStress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Four workstations, each its own process and connection, live through orders at once: every
    // kind of operation gets done, none fails for a reason a user should meet (a locked database
    // included), and nothing is duplicated, lost or over-booked.
    void concurrentWorkstationsKeepEveryOrder()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        StressRun::Options options;
        options.location = fixture.location();
        options.program = zuvactl();
        options.workers = 4;
        options.operations = 150;
        options.seed = 7;
        const Result<StressRun::Report> result = StressRun::run(options);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        const StressRun::Report &report = result.value();
        // Every operation must succeed or be refused; a failure fails the test. With 4 workers of
        // 150 operations each, the total must be 600.
        QVERIFY2(report.failures.isEmpty(), qPrintable(describe(report)));
        QCOMPARE(report.figures.operations, qint64(options.workers * options.operations));

        qint64 counted = 0;
        // Every kind in StressWorker::Kinds must be done at least once and never fail. The done
        // and refused counts of all kinds must add up to the total, so no operation falls outside
        // a kind.
        for (const QString &kind : StressWorker::Kinds) {
            const StressRun::Tally tally = report.tallies.value(kind);
            QVERIFY2(tally.done > 0, qPrintable(kind + u" was never done\n"_s + describe(report)));
            QCOMPARE(tally.failed, qint64(0));
            counted += tally.done + tally.refused;
        }
        QCOMPARE(counted, report.figures.operations);

        const StressRun::Figures &figures = report.figures;
        QCOMPARE(figures.corruptDatabases, 0);
        QCOMPARE(figures.brokenInvariants, qint64(0));
        QCOMPARE(figures.duplicateOrderNumbers, 0);
        QCOMPARE(figures.duplicateLineNumbers, 0);
        // Unlike the kill test, these optional figures must be present and zero. An absent value
        // would not compare equal to std::optional(0).
        QCOMPARE(figures.lostStockUpdates, std::optional<int>(0));
        QCOMPARE(figures.lostPaymentCents, std::optional<qint64>(0));
        QCOMPARE(figures.hostOverbookings, 0);
        QCOMPARE(figures.duplicateCouples, 0);
        // clean() must agree with all the figures above being zero.
        QVERIFY(report.clean());
        qInfo("%s: %lld operations in %lld ms (%.1f per second)", fixture.isPostgres() ? "PostgreSQL" : "SQLite",
              figures.operations, report.elapsedMs, report.operationsPerSecond());
    }

    void nothingIsAddedToADeletedOrder_data()
    {
        QTest::addColumn<Addition>("what");
        QTest::newRow("allocating goods") << Addition::Goods;
        QTest::newRow("assigning staff") << Addition::Staff;
    }

    // One workstation adds to an order at the moment another deletes it, round after round: the
    // rows come before the deletion and go with it, or the order is gone and the addition is
    // refused; no allocation, assignment or expense line is left without its order.
    void nothingIsAddedToADeletedOrder()
    {
        QFETCH(Addition, what);
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        // Each round's order is seeded before any thread starts: an effective order, its
        // placeholder, and the line that add allocates against.
        for (int round = 0; round < Rounds; ++round) {
            addOrder(fixture.db(), {.orderNo = orderOf(round),
                                    .shop = u"01"_s,
                                    .state = OrderState::Effective,
                                    .groom = u"新郎"_s,
                                    .bride = u"新娘"_s,
                                    .wedding = QDate(2026, 10, 1),
                                    .time = QTime(10, 0),
                                    .signedAmount = 100});
            addPlaceholder(fixture.db(), orderOf(round));
            addLine(fixture.db(), {.orderNo = orderOf(round),
                                   .lineNo = 1,
                                   .category = u"B鲜花"_s,
                                   .detail = u"手捧花"_s,
                                   .name = u"玫瑰"_s,
                                   .total = 100});
        }

        // Each thread writes only its own slot. The main thread reads the slots only after both
        // threads have been waited for.
        std::array<QString, 2> errors;
        // Both threads arrive at the barrier once per round, so deletion and addition of the same
        // order start together. A thread that has an error still arrives every round and skips its
        // work only afterwards. If it stopped looping, the other thread would block forever at the
        // barrier.
        std::barrier sync(2);
        auto run = [&](int workstation) {
            // A null connection records an error, and the continue below keeps *db from being
            // used.
            std::unique_ptr<TDataModule1> db = fixture.connectAgain();
            if (!db)
                errors[workstation] = u"no second connection"_s;
            for (int round = 0; round < Rounds; ++round) {
                sync.arrive_and_wait();
                if (!errors[workstation].isEmpty())
                    continue;
                if (workstation == 0) {
                    if (const Status deleted = EffectiveOrderList::deleteOrderRows(*db, orderOf(round)); !deleted)
                        errors[0] = deleted.error().detail;
                } else {
                    // This is reached only while errors[1] is empty. An empty return therefore
                    // leaves it empty, and the first real error is kept.
                    errors[1] = add(*db, what, round);
                }
            }
        };
        std::unique_ptr<QThread> deleting(QThread::create(run, 0));
        std::unique_ptr<QThread> adding(QThread::create(run, 1));
        deleting->start();
        adding->start();
        deleting->wait();
        adding->wait();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));

        // These are the allocation, staff assignment and expense tables. A row whose 定单号 has no
        // match in dingdanbiao means an addition survived its order's deletion.
        for (const QString &table : {u"dingdanhuacaibiao"_s, u"renyuanfenpeibiao"_s, u"dingdanzhichufeiyongbiao"_s}) {
            Query orphans(fixture.db(), u"select count(*) as n from "_s + table
                                            + u" t where not exists (select 1 from dingdanbiao o "
                                              u"where o.定单号 = t.定单号)"_s);
            QVERIFY(orphans.exec() && orphans.first());
            QVERIFY2(orphans.integer(u"n"_s) == 0,
                     qPrintable(u"%1 rows of deleted orders in %2"_s.arg(orphans.integer(u"n"_s)).arg(table)));
        }
    }

    // Deleting an effective order keeps its payments and contract states; its number must never
    // be handed to a new order, which would otherwise start out with somebody else's money.
    void deletedOrderNumberStaysTaken()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        TDataModule1 &db = fixture.db();
        QVERIFY(DemoData::fill(db, u"pw"_s, QDate::currentDate()).ok());
        // huankuanbiao gives the highest order number that has payments.
        Query highest(db, u"select max(定单号) as n from huankuanbiao"_s);
        QVERIFY(highest.exec() && highest.first());
        const qint64 paidOrder = highest.integer(u"n"_s);
        // Only 预定 reservations above that number are deleted. These rows are what the next number
        // could otherwise fall back to.
        Query above(db, u"select 定单号 from dingdanbiao where 定单号 > :paid and 定单状态 = '预定'"_s);
        QVERIFY(above.bind(u"paid"_s, paidOrder).exec());

        // Every order above the last one with payments goes, then that one too.
        SystemClock clock;
        ReservationService reservations(db, u"01"_s, true, clock);
        for (above.first(); !above.eof(); above.next())
            QVERIFY(reservations.deleteReservation(above.integer(u"定单号"_s)).ok());
        // The paid order goes through the effective order deletion, which keeps its payments.
        QVERIFY(EffectiveOrderList::deleteOrderRows(db, paidOrder).ok());

        const Result<OrderingService::Preparation> prepared =
            OrderingService(db, u"01"_s, clock).prepare(CatalogueRequest());
        QVERIFY2(prepared.ok(), qPrintable(prepared.message()));
        // If the payments were at order 12 and reservations 13 and 14 existed, after all three
        // deletions the next number must be 13, not 12. Freed reservation numbers are handed out
        // again; the paid one is not.
        QCOMPARE(prepared->orderNo, paidOrder + 1);

        // The payments left behind after deleting their order must not show up as integrity
        // errors.
        IntegrityCheck checker(db);
        const Result<QList<IntegrityFinding>> findings = checker.run();
        QVERIFY(findings.ok());
        QCOMPARE(IntegrityCheck::errorCount(findings.value()), 0);
    }
};

QTEST_GUILESS_MAIN(TestStress)
#include "tst_stress.moc"
