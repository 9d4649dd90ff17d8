#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "catalogue/OrderingService.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "orders/OrderEntry.h"
#include "orders/ReservationService.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <array>
#include <barrier>
#include <functional>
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

// How many times two workstations meet at one check: enough that a check two of them can pass
// at once shows it.
constexpr int Rounds = 50;

// One workstation's part in a round: empty when it went as it may (saved, or refused by the
// check), else what failed.
using Turn = std::function<QString(TDataModule1 &db, int round, int workstation)>;

// Two workstations, each on its own connection in its own thread, take their turns of a round at
// the same moment, round after round. The first failure of each workstation, if any.
std::array<QString, 2> race(const TestDatabase &fixture, const Turn &turn)
{
    std::array<QString, 2> errors;
    std::barrier sync(2);
    auto run = [&](int workstation) {
        std::unique_ptr<TDataModule1> db = fixture.connectAgain();
        if (!db)
            errors[workstation] = u"no second connection"_s;
        // Both take part in every round, also after a failure, so neither waits for ever.
        for (int round = 0; round < Rounds; ++round) {
            sync.arrive_and_wait();
            if (errors[workstation].isEmpty())
                errors[workstation] = turn(*db, round, workstation);
        }
    };
    std::unique_ptr<QThread> a(QThread::create(run, 0));
    std::unique_ptr<QThread> b(QThread::create(run, 1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    return errors;
}

// A refusal is an outcome the race may have; any other failure is not.
template <typename T> QString failureOf(const Result<T> &result)
{
    return result || result.error().kind == ErrorKind::Refused ? QString() : result.error().detail;
}

const QString Host = u"王刚"_s;
const QString HostCategory = u"H主持人"_s;
const QString Shop = u"001"_s;
const QTime Ceremony(10, 0); // both at 10:00: the half-hour rule lets only one of them book the host

QDate weddingOf(int round) { return QDate(2026, 10, 1).addDays(round); }
qint64 orderOf(int round, int workstation) { return 1000 + 2 * round + workstation; }
QString phoneOf(int round) { return u"1390000%1"_s.arg(round, 4, 10, QChar(u'0')); }

// How each workstation books the host: confirming a reservation that holds it, saving a new
// order that holds it as effective, or adding it to an effective order from the catalogue.
enum class Booking { ConfirmReservation, SaveEffectiveOrder, AddToEffectiveOrder };

// The orders a round starts from: for each workstation its own order on the round's day, with a
// host line and a tentative booking (none when the catalogue adds the host).
void addOrdersOfRound(TDataModule1 &db, Booking how, int round)
{
    for (int workstation = 0; workstation < 2; ++workstation) {
        const qint64 orderNo = orderOf(round, workstation);
        const QString state = how == Booking::AddToEffectiveOrder ? OrderState::Effective : OrderState::Reserved;
        if (how != Booking::SaveEffectiveOrder)
            addOrder(db, {.orderNo = orderNo,
                          .shop = Shop,
                          .state = state,
                          .groom = u"新郎%1"_s.arg(orderNo),
                          .bride = u"新娘%1"_s.arg(orderNo),
                          .groomPhone = u"1380000%1"_s.arg(orderNo),
                          .wedding = weddingOf(round),
                          .time = Ceremony,
                          .signedAmount = 1000,
                          .deposit = 500,
                          .rate = 100});
        addPlaceholder(db, orderNo);
        if (how == Booking::AddToEffectiveOrder)
            continue;
        addLine(db, {.orderNo = orderNo,
                     .lineNo = 1,
                     .category = HostCategory,
                     .detail = u"金牌主持"_s,
                     .name = Host,
                     .total = 1000,
                     .wedding = weddingOf(round),
                     .time = Ceremony,
                     .shop = Shop});
        addBooking(db, {.orderNo = orderNo,
                        .host = Host,
                        .wedding = weddingOf(round),
                        .time = Ceremony,
                        .state = BookingState::Tentative,
                        .morning = 0,
                        .afternoon = 0});
    }
}

// A new order of a couple as order entry hands it over, with its deposit.
OrderForm newOrder(qint64 orderNo, const QString &groom, const QString &bride, const QString &phone,
                   const QDate &wedding)
{
    OrderForm form;
    form.orderNo = orderNo;
    form.groom = groom;
    form.bride = bride;
    form.groomPhone = phone;
    form.weddingDate = wedding;
    form.ceremonyTime = Ceremony;
    form.runningTotal = u"1000"_s;
    form.signedAmount = u"1000"_s;
    form.deposit = u"500"_s;
    return form;
}

// One workstation's turn: it books the host for its own order of the round.
QString bookHost(TDataModule1 &db, Booking how, int round, int workstation)
{
    FakeClock clock;
    const qint64 orderNo = orderOf(round, workstation);
    switch (how) {
    case Booking::ConfirmReservation: {
        ReservationService reservations(db, Shop, false, clock);
        ReservationService::CheckedConfirmation confirmation;
        confirmation.orderNo = orderNo;
        confirmation.weddingDate = weddingOf(round);
        confirmation.ceremonyTime = Ceremony.toString(u"HH:mm:ss"_s);
        confirmation.amounts = {Money::fromNumber(1000), Money::fromNumber(1000), Money::fromNumber(500), 100};
        return failureOf(reservations.confirm(confirmation));
    }
    case Booking::SaveEffectiveOrder: {
        const QString orderText = QString::number(orderNo);
        const auto checked = OrderEntryService::validate(
            newOrder(orderNo, u"新郎"_s + orderText, u"新娘"_s + orderText, u"1380000"_s + orderText, weddingOf(round)),
            OrderEntryService::SaveKind::Effective);
        if (!checked)
            return u"the form is refused: "_s + checked.message();
        return failureOf(OrderEntryService(db, Shop, clock).save(*checked));
    }
    case Booking::AddToEffectiveOrder: {
        OrderingService ordering(db, Shop, clock);
        CatalogueRequest request;
        request.mode = CatalogueMode::AddToEffectiveOrder;
        request.orderNo = orderNo;
        request.weddingDate = weddingOf(round);
        request.ceremonyTime = Ceremony;
        OrderingService::ServiceChoice choice;
        choice.nodePath = {HostCategory, u"金牌主持"_s};
        choice.name = Host + u".jpg"_s;
        choice.unitPrice = u"1000"_s;
        choice.quantity = u"1"_s;
        return failureOf(ordering.chooseService(request, choice, u"/media"_s));
    }
    }
    return u"unknown booking"_s;
}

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

    void oneHostOneHalfHour_data()
    {
        QTest::addColumn<Booking>("how");
        QTest::newRow("confirming reservations") << Booking::ConfirmReservation;
        QTest::newRow("saving effective orders") << Booking::SaveEffectiveOrder;
        QTest::newRow("adding to effective orders") << Booking::AddToEffectiveOrder;
    }

    // Two workstations book the same host for the same day and time, each for its own order, at
    // the same moment: the host's schedule lets only one through, so every day ends with exactly
    // one effective booking.
    void oneHostOneHalfHour()
    {
        QFETCH(Booking, how);
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        for (int round = 0; round < Rounds; ++round)
            addOrdersOfRound(fixture.db(), how, round);

        const auto errors = race(fixture, [how](TDataModule1 &db, int round, int workstation) {
            return bookHost(db, how, round, workstation);
        });
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));

        const QList<Row> perDay = rows(fixture.db(),
                                       u"select 婚礼日期, count(*) as n from zhuchibiao where 名称=:host "
                                       "and 状态=:effective group by 婚礼日期 order by 婚礼日期"_s,
                                       {{u"host"_s, Host}, {u"effective"_s, BookingState::Effective}});
        QCOMPARE(perDay.size(), Rounds);
        for (int round = 0; round < Rounds; ++round) {
            QCOMPARE(perDay.at(round).value(u"婚礼日期"_s).toString(), weddingOf(round).toString(Qt::ISODate));
            QCOMPARE(perDay.at(round).value(u"n"_s).toInt(), 1);
        }
    }

    void oneOrderPerCouple_data()
    {
        QTest::addColumn<OrderEntryService::SaveKind>("kind");
        QTest::newRow("reservations") << OrderEntryService::SaveKind::Reservation;
        QTest::newRow("effective orders") << OrderEntryService::SaveKind::Effective;
    }

    // Two workstations save the same couple with the same phone as new orders at the same
    // moment: the duplicate-customer test lets only one through.
    void oneOrderPerCouple()
    {
        QFETCH(OrderEntryService::SaveKind, kind);
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        for (int round = 0; round < Rounds; ++round) {
            addPlaceholder(fixture.db(), orderOf(round, 0));
            addPlaceholder(fixture.db(), orderOf(round, 1));
        }

        const auto errors = race(fixture, [kind](TDataModule1 &db, int round, int workstation) -> QString {
            const auto checked = OrderEntryService::validate(
                newOrder(orderOf(round, workstation), u"张伟"_s, u"李娜"_s, phoneOf(round), weddingOf(round)), kind);
            if (!checked)
                return u"the form is refused: "_s + checked.message();
            FakeClock clock;
            return failureOf(OrderEntryService(db, Shop, clock).save(*checked));
        });
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));

        const QList<Row> perPhone = rows(
            fixture.db(), u"select 新郎电话, count(*) as n from dingdanbiao group by 新郎电话 order by 新郎电话"_s);
        QCOMPARE(perPhone.size(), Rounds);
        for (int round = 0; round < Rounds; ++round) {
            QCOMPARE(perPhone.at(round).value(u"新郎电话"_s).toString(), phoneOf(round));
            QCOMPARE(perPhone.at(round).value(u"n"_s).toInt(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderConcurrency)
#include "tst_orderconcurrency.moc"
