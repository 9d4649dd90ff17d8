#include "FakeClock.h"
#include "TestDatabase.h"

#include "catalogue/OrderingService.h"
#include "data/Query.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <latch>

using namespace Qt::StringLiterals;

namespace {

constexpr int Iterations = 300;

// One workstation: its own connection, opened in its own thread (a connection may only be used
// by the thread that created it), taking new order numbers and adding lines to its new orders
// and to one order that the other workstation is adding lines to at the same time.
struct Workstation {
    QList<qint64> takenOrders;
    QList<int> ownLineNumbers;
    QList<int> sharedLineNumbers;
    QString error;

    void run(const TestDatabase &fixture, qint64 sharedOrder, std::latch &start)
    {
        std::unique_ptr<TDataModule1> db = fixture.connectAgain();
        start.arrive_and_wait();
        if (!db) {
            error = u"no second connection"_s;
            return;
        }
        FakeClock clock;
        OrderingService service(*db, u"001"_s, clock);
        OrderingService::ServiceChoice choice;
        choice.nodePath = {u"B鲜花"_s, u"手捧花"_s};
        choice.name = u"玫瑰"_s;
        choice.unitPrice = u"100"_s;
        choice.quantity = u"1"_s;
        for (int i = 0; i < Iterations; ++i) {
            CatalogueRequest request;
            request.weddingDate = QDate(2026, 10, 1);
            request.ceremonyTime = QTime(10, 0);
            const auto prepared = service.prepare(request);
            if (!prepared) {
                error = u"prepare: "_s + prepared.error().detail;
                return;
            }
            takenOrders << prepared->orderNo;

            request.orderNo = prepared->orderNo;
            const auto own = service.chooseService(request, choice, u"/media"_s);
            if (!own || !own->added) {
                error = u"own line: "_s + own.error().detail;
                return;
            }
            ownLineNumbers << own->lineNo;

            request.mode = CatalogueMode::AddToOrderEntry;
            request.orderNo = sharedOrder;
            const auto shared = service.chooseService(request, choice, u"/media"_s);
            if (!shared || !shared->added) {
                error = u"shared line: "_s + shared.error().detail;
                return;
            }
            sharedLineNumbers << shared->lineNo;
            // A pause between two services, as at a real counter. Without it SQLite's sleeping
            // busy wait lets one workstation take every turn and nothing would interleave.
            QThread::usleep(1000);
        }
    }
};

} // namespace

class TestOrderConcurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two workstations take order numbers and add lines at the same moment: no order number is
    // taken twice, no (定单号, 编号) pair is written twice and no line is lost.
    void twoWorkstations()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        FakeClock clock;
        OrderingService main(fixture.db(), u"001"_s, clock);
        const auto shared = main.prepare(CatalogueRequest());
        QVERIFY(shared);
        const qint64 sharedOrder = shared->orderNo;

        Workstation first, second;
        std::latch start(2);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QThread> a(QThread::create([&] { first.run(fixture, sharedOrder, start); }));
        std::unique_ptr<QThread> b(QThread::create([&] { second.run(fixture, sharedOrder, start); }));
        a->start();
        b->start();
        QVERIFY(a->wait(QDeadlineTimer(240000)));
        QVERIFY(b->wait(QDeadlineTimer(240000)));
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));

        // Order numbers: all distinct, none equal to the shared order, each with its placeholder
        // and exactly its one line.
        const QList<qint64> taken = first.takenOrders + second.takenOrders;
        QCOMPARE(taken.size(), 2 * Iterations);
        QSet<qint64> distinct(taken.cbegin(), taken.cend());
        distinct.insert(sharedOrder);
        QCOMPARE(distinct.size(), 2 * Iterations + 1);
        QVERIFY(std::all_of(first.ownLineNumbers.cbegin(), first.ownLineNumbers.cend(), [](int n) { return n == 1; }));
        QVERIFY(std::all_of(second.ownLineNumbers.cbegin(), second.ownLineNumbers.cend(), [](int n) { return n == 1; }));

        Query perOrder(fixture.db(), u"select 定单号, count(*) as n, min(编号) as lo, max(编号) as hi "
                                     "from dingdanshujubiao where 定单号<>:shared group by 定单号"_s);
        perOrder.bind(u"shared"_s, sharedOrder);
        QVERIFY(perOrder.exec());
        QCOMPARE(perOrder.recordCount(), 2 * Iterations);
        for (perOrder.first(); !perOrder.eof(); perOrder.next()) {
            QCOMPARE(perOrder.integer(u"n"_s), qint64(2));
            QCOMPARE(perOrder.integer(u"lo"_s), qint64(0));
            QCOMPARE(perOrder.integer(u"hi"_s), qint64(1));
        }

        // The shared order: every line kept, numbered 1 to 2 × Iterations without a gap, and each
        // number handed back to exactly the workstation that wrote it.
        Query sharedLines(fixture.db(), u"select 编号 from dingdanshujubiao where 定单号=:shared order by 编号"_s);
        sharedLines.bind(u"shared"_s, sharedOrder);
        QVERIFY(sharedLines.exec());
        QCOMPARE(sharedLines.recordCount(), 2 * Iterations + 1);
        int expected = 0;
        for (sharedLines.first(); !sharedLines.eof(); sharedLines.next())
            QCOMPARE(sharedLines.integer(u"编号"_s), qint64(expected++));
        QList<int> handedOut = first.sharedLineNumbers + second.sharedLineNumbers;
        std::sort(handedOut.begin(), handedOut.end());
        for (int i = 0; i < handedOut.size(); ++i)
            QCOMPARE(handedOut.at(i), i + 1);

        // How the two took turns depends on the scheduler: reported, not asserted.
        QList<std::pair<int, int>> byNumber;
        for (int n : std::as_const(first.sharedLineNumbers))
            byNumber.append({n, 1});
        for (int n : std::as_const(second.sharedLineNumbers))
            byNumber.append({n, 2});
        std::sort(byNumber.begin(), byNumber.end());
        int switches = 0;
        for (int i = 1; i < byNumber.size(); ++i)
            switches += byNumber.at(i).second != byNumber.at(i - 1).second ? 1 : 0;
        qInfo("%s: %d order numbers and %d lines in %lld ms, the workstations took turns %d times",
              fixture.isPostgres() ? "PostgreSQL" : "SQLite", int(taken.size()), 4 * Iterations, elapsed, switches);
    }
};

QTEST_GUILESS_MAIN(TestOrderConcurrency)
#include "tst_orderconcurrency.moc"
