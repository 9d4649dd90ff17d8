/*
 * Checks Payments: parsing a typed amount, registering a payment against what an order still owes,
 * reading what was paid, opening and listing an order's payments, and searching the order list.
 * Each test starts from an empty test database and writes payment rows directly. pay() works like
 * the window: it parses the text before registering, so parse errors and refusals come back
 * through one Result. Refusals are checked by comparing an ordered snapshot of the whole payment
 * table before and after. Extra connections show that the owed amount is judged from the database
 * at write time, also when two threads pay at once.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "finance/Payments.h"

#include <QTest>
#include <QThread>

#include <latch>

using namespace Qt::StringLiterals;

// Registered so that QTest::addColumn<Payments::Criterion> and QFETCH can carry the search
// criterion.
Q_DECLARE_METATYPE(Payments::Criterion)

namespace {

const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
// pay() writes this receipt date, and the success check finds the new row by it.
const QDate Today(2026, 5, 1);
const QString Open = PaymentState::Open;
const QString Settled = PaymentState::Settled;

// Every payment row, each column as the data layer reads it, in a fixed order.
QString paymentSnapshot(TDataModule1 &db)
{
    // Ordering by five columns makes equal table contents give equal text, whatever order the rows
    // are stored in.
    return snapshot(db, {u"select * from huankuanbiao order by 定单号, 收款日期, 交款类型, 门店编号, 状态"_s});
}

// The 状态 of each payment row of the order, sorted.
QStringList statesOf(TDataModule1 &db, qint64 orderNo)
{
    QStringList states;
    for (const Row &row : rows(db, u"select 状态 from huankuanbiao where 定单号=:o"_s, {{u"o"_s, orderNo}}))
        states << row.value(u"状态"_s).toString();
    // Sorted so that the comparison does not depend on row order in the table.
    states.sort();
    return states;
}

// Sums every row of the order, at any shop, in Money so the comparison stays in cents.
Money paidIn(TDataModule1 &db, qint64 orderNo)
{
    Money paid;
    for (const QSqlRecord &row :
         records(db, u"select 交款金额 from huankuanbiao where 定单号=:o"_s, {{u"o"_s, orderNo}}))
        paid += Money::fromNumber(row.value(0));
    return paid;
}

// Dereferences without a check, so it is only given texts that the tests know to be valid amounts.
Money money(const QString &text) { return *Money::parse(text); }

} // namespace

class TestPayments : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }

    // An order of the shop with its deposit, as confirming a reservation writes it.
    void addPaidOrder(qint64 orderNo, const QString &signedAmount, const QString &deposit, const QString &state = Open)
    {
        // A deposit received on 04-01 at shop 01; the state is Open unless a test passes another.
        addPayment(db(), {.orderNo = orderNo,
                          .groom = u"张三"_s,
                          .bride = u"李梅"_s,
                          .wedding = QDate(2026, 10, 1),
                          .signedAmount = signedAmount,
                          .kind = PaymentKind::Deposit,
                          .amount = deposit,
                          .received = QDate(2026, 4, 1),
                          .handler = u"小王"_s,
                          .shop = Shop,
                          .state = state});
    }
    // Types `text` and registers it as the window does: the text is read first.
    Result<Payments::Registration> pay(qint64 orderNo, const QString &text)
    {
        // A text that does not parse is returned as its error before any database call. The
        // registration below gives no handler, and the success check expects an empty 经办人 for
        // that.
        const Result<Money> amount = Payments::parseAmount(text);
        if (!amount)
            return amount.error();
        return Payments(db()).registerPayment({.orderNo = orderNo,
                                               .groom = u"张三"_s,
                                               .bride = u"李梅"_s,
                                               .wedding = QDate(2026, 10, 1),
                                               .amount = *amount,
                                               .shopId = Shop,
                                               .received = Today});
    }
    // A new Payments on the same database sees the list filled by the last search, so the orders
    // dataset is shared through the database module.
    QStringList listedOrders() { return orderNumbers(Payments(db()).orders()); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    // What a typed payment does to an order that signed for `signedAmount` and paid `earlier`.
    void registeringAPayment_data()
    {
        QTest::addColumn<QString>("signedAmount");
        QTest::addColumn<QStringList>("earlier"); // amounts already paid, the first as deposit
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");    // empty: registered
        QTest::addColumn<QString>("newState");   // of the new row
        QTest::addColumn<QStringList>("states"); // of every row afterwards, sorted
        QTest::addColumn<QString>("owedAfter");

        const QStringList deposit{u"500"_s};
        // Signed 1000 and deposit 500 leave 500 owed; paying exactly that settles the new row and
        // the deposit alike.
        QTest::newRow("the rest settles every row")
            << u"1000"_s << deposit << u"500"_s << QString() << Settled << QStringList{Settled, Settled} << u"0"_s;
        QTest::newRow("part leaves the order open")
            << u"1000"_s << deposit << u"200"_s << QString() << Open << QStringList{Open, Open} << u"300"_s;
        QTest::newRow("blanks around the amount")
            << u"1000"_s << deposit << u" 200 "_s << QString() << Open << QStringList{Open, Open} << u"300"_s;
        // 0.1 of 0.3 is paid; 0.20 must leave exactly 0 owed, not a fraction of a cent.
        QTest::newRow("cents add up exactly") << u"0.3"_s << QStringList{u"0.1"_s} << u"0.20"_s << QString() << Settled
                                              << QStringList{Settled, Settled} << u"0"_s;
        // 500 + 200 + 0 = 700 paid, so 300 settles, and even the zero row turns Settled.
        QTest::newRow("after several payments")
            << u"1000"_s << QStringList{u"500"_s, u"200"_s, u"0"_s} << u"300"_s << QString() << Settled
            << QStringList{Settled, Settled, Settled, Settled} << u"0"_s;

        const QStringList untouched{Open};
        // With 500 owed, one cent more is refused.
        QTest::newRow("a cent too much") << u"1000"_s << deposit << u"500.01"_s << Payments::AmountTooLarge << QString()
                                         << untouched << u"500"_s;
        // Empty, "0" and "0.00" are all expected as AmountMissing, not as AmountInvalid.
        QTest::newRow("nothing typed") << u"1000"_s << deposit << u""_s << Payments::AmountMissing << QString()
                                       << untouched << u"500"_s;
        QTest::newRow("zero") << u"1000"_s << deposit << u"0"_s << Payments::AmountMissing << QString() << untouched
                              << u"500"_s;
        QTest::newRow("zero with cents") << u"1000"_s << deposit << u"0.00"_s << Payments::AmountMissing << QString()
                                         << untouched << u"500"_s;
        // Extra dots, letters, exponent notation, a sign and a lone dot are all expected as
        // AmountInvalid.
        for (const QString &text : {u"1.2.3"_s, u"abc"_s, u"1e9"_s, u"-5"_s, u"."_s, u"12a"_s})
            QTest::newRow(qPrintable(u"not an amount: "_s + text))
                << u"1000"_s << deposit << text << Payments::AmountInvalid << QString() << untouched << u"500"_s;
        // A settled order owes 0, so even 1 is too much; the overpaid order owes -100, so even
        // 0.01 is refused.
        QTest::newRow("settled order") << u"500"_s << deposit << u"1"_s << Payments::AmountTooLarge << QString()
                                       << untouched << u"0"_s;
        QTest::newRow("overpaid order") << u"400"_s << deposit << u"0.01"_s << Payments::AmountTooLarge << QString()
                                        << untouched << u"-100"_s;
    }
    void registeringAPayment()
    {
        QFETCH(QString, signedAmount);
        QFETCH(QStringList, earlier);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, newState);
        QFETCH(QStringList, states);
        QFETCH(QString, owedAfter);
        constexpr qint64 OrderNo = 40001;
        // The first earlier amount is the deposit; the rest are 补交款 received on later April days.
        for (int i = 0; i < earlier.size(); ++i) {
            if (i == 0) {
                addPaidOrder(OrderNo, signedAmount, earlier.at(i));
                continue;
            }
            addPayment(db(), {.orderNo = OrderNo,
                              .signedAmount = signedAmount,
                              .kind = u"补交款"_s,
                              .amount = earlier.at(i),
                              .received = QDate(2026, 4, 1 + i),
                              .shop = Shop,
                              .state = Open});
        }
        // Its paid amount and state are checked after the payment, to show that registration
        // touches only its own order.
        addPaidOrder(OrderNo + 1, u"800"_s, u"100"_s); // another order, never touched
        const QString before = paymentSnapshot(db());

        const Result<Payments::Registration> done = pay(OrderNo, typed);
        // An empty expected message means the payment must succeed.
        QCOMPARE(done.message(), message);
        QCOMPARE(paidIn(db(), OrderNo + 1), Money::fromCents(10000));
        QCOMPARE(statesOf(db(), OrderNo + 1), QStringList{Open});
        // On refusal the table is unchanged, owed is still signed minus paid, and parse errors and
        // amount refusals alike carry the Input kind.
        if (!message.isEmpty()) {
            QCOMPARE(paymentSnapshot(db()), before);
            QCOMPARE(money(signedAmount) - paidIn(db(), OrderNo), money(owedAfter));
            QVERIFY(done.error().kind == ErrorKind::Input);
            return;
        }
        // On success, owedAfter and the settled flag must agree with the states now stored for
        // every row of the order.
        QCOMPARE(done->owedAfter(), money(owedAfter));
        QCOMPARE(done->settled, newState == Settled);
        QCOMPARE(statesOf(db(), OrderNo), states);
        QCOMPARE(paidIn(db(), OrderNo), money(signedAmount) - money(owedAfter));
        // The new row is found by its 补交款 kind and Today's date; exactly one must exist.
        const QList<Row> added =
            rows(db(), u"select * from huankuanbiao where 定单号=:o and 交款类型='补交款' and 收款日期=:today"_s,
                 {{u"o"_s, OrderNo}, {u"today"_s, Today}});
        QCOMPARE(added.size(), 1);
        const Row &row = added.first();
        QCOMPARE(row.value(u"新郎"_s).toString(), u"张三"_s);
        QCOMPARE(row.value(u"新娘"_s).toString(), u"李梅"_s);
        QCOMPARE(row.value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
        QCOMPARE(money(row.value(u"签单金额"_s).toString()), money(signedAmount));
        QCOMPARE(money(row.value(u"交款金额"_s).toString()), money(typed));
        QCOMPARE(row.value(u"门店编号"_s).toString(), Shop);
        QCOMPARE(row.value(u"状态"_s).toString(), newState);
        // 经办人 is empty, not null.
        QCOMPARE(value(db(), u"select count(*) from huankuanbiao where 定单号=:o and 经办人=''"_s, {{u"o"_s, OrderNo}}),
                 u"1"_s);
    }

    // Payments at every shop count; the new row belongs to this shop.
    void paymentsAtOtherShopsCount()
    {
        // 500 at shop 01 plus 300 at shop 02 makes 800 paid and 200 owed.
        addPaidOrder(7, u"1000"_s, u"500"_s);
        addPayment(db(), {.orderNo = 7,
                          .signedAmount = u"1000"_s,
                          .kind = u"补交款"_s,
                          .amount = u"300"_s,
                          .received = QDate(2026, 4, 20),
                          .shop = OtherShop,
                          .state = Open});
        QCOMPARE(*Payments(db()).paidAmount(7), Money::fromCents(80000));
        // One cent above the 200 owed is refused.
        QCOMPARE(pay(7, u"200.01"_s).message(), Payments::AmountTooLarge);
        const Result<Payments::Registration> done = pay(7, u"200"_s);
        QVERIFY(done.ok());
        QVERIFY(done->settled);
        // The other shop's row is settled as well.
        QCOMPARE(statesOf(db(), 7), (QStringList{Settled, Settled, Settled}));
        QCOMPARE(value(db(), u"select 门店编号 from huankuanbiao where 定单号=7 and 收款日期=:today"_s,
                       {{u"today"_s, Today}}),
                 Shop);
    }

    // The order was deleted with its payments on another workstation after the list was read.
    void anOrderWithoutPaymentsIsRefused()
    {
        addPaidOrder(8, u"1000"_s, u"500"_s);
        const QString before = paymentSnapshot(db());
        // Order 9 has no payment rows, so there is nothing to pay into.
        const Result<Payments::Registration> done = pay(9, u"100"_s);
        QCOMPARE(done.message(), Payments::OrderGone);
        QVERIFY(done.error().kind == ErrorKind::Refused);
        QCOMPARE(paymentSnapshot(db()), before);
    }

    // The box showed 500 owed on one workstation while another took 300: the payment is judged
    // against what the database holds.
    void theOwedAmountIsReadWhenThePaymentIsWritten()
    {
        addPaidOrder(10, u"1000"_s, u"500"_s);
        // A second connection plays the other workstation.
        std::unique_ptr<TDataModule1> other = m_fixture->connectAgain();
        QVERIFY(other);
        // After this, 800 is paid and 200 owed, although this side saw 500 owed before.
        const Result<Payments::Registration> first = Payments(*other).registerPayment(
            {.orderNo = 10, .amount = money(u"300"_s), .shopId = OtherShop, .received = Today});
        QVERIFY(first.ok());
        QCOMPARE(pay(10, u"500"_s).message(), Payments::AmountTooLarge);
        const Result<Payments::Registration> rest = pay(10, u"200"_s);
        QVERIFY(rest.ok());
        // owedBefore reports the 200 read when writing, not the 500 seen earlier.
        QCOMPARE(rest->owedBefore, money(u"200"_s));
        QCOMPARE(statesOf(db(), 10), (QStringList{Settled, Settled, Settled}));
    }

    // Two workstations pay one yuan at a time into the same order at the same moment: together
    // they pay exactly what it owes, and the last payment settles it.
    void concurrentPaymentsNeverOverpay()
    {
        // Signed 40 with a deposit of 10 leaves 30 owed. The two threads try 2 × 25 = 50 payments
        // of one yuan each, and only 30 of them can fit.
        constexpr int Attempts = 25;
        addPaidOrder(11, u"40"_s, u"10"_s);
        // Counts down from 2, so neither thread starts paying until both have their connections.
        std::latch start(2);
        // Each thread writes only its own slot; they are read after both wait() calls.
        QString errors[2];
        int accepted[2] = {0, 0};
        auto run = [&](int workstation) {
            // The connection is opened before arriving at the latch, so a failed connect still
            // arrives; otherwise the other thread would wait forever.
            std::unique_ptr<TDataModule1> connection = m_fixture->connectAgain();
            start.arrive_and_wait();
            if (!connection) {
                errors[workstation] = u"no connection"_s;
                return;
            }
            Payments payments(*connection);
            for (int attempt = 0; attempt < Attempts; ++attempt) {
                const Result<Payments::Registration> done = payments.registerPayment(
                    {.orderNo = 11, .amount = Money::fromCents(100), .shopId = Shop, .received = Today});
                if (done) {
                    ++accepted[workstation];
                } else if (done.message() != Payments::AmountTooLarge) {
                    errors[workstation] = done.error().detail;
                    return;
                }
            }
        };
        std::unique_ptr<QThread> a(QThread::create(run, 0));
        std::unique_ptr<QThread> b(QThread::create(run, 1));
        a->start();
        b->start();
        a->wait();
        b->wait();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        // 30 accepted payments plus the deposit make 40 paid in 31 rows, all Settled.
        QCOMPARE(accepted[0] + accepted[1], 30);
        QCOMPARE(paidIn(db(), 11), money(u"40"_s));
        QCOMPARE(statesOf(db(), 11), QStringList(31, Settled));
    }

    // Opening an order reads what was paid everywhere and reopens it when the signed amount and
    // the paid amount differ.
    void openingAnOrder_data()
    {
        QTest::addColumn<QString>("signedAmount"); // as the order list shows it
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("stateBefore");
        QTest::addColumn<QString>("stateAfter");
        QTest::newRow("settled stays settled") << u"1000"_s << u"1000"_s << Settled << Settled;
        QTest::newRow("open stays open") << u"1000"_s << u"600"_s << Open << Open;
        QTest::newRow("signed amount raised") << u"1200"_s << u"1000"_s << Settled << Open;
        QTest::newRow("signed amount lowered: overpaid") << u"900"_s << u"1000"_s << Settled << Open;
        QTest::newRow("exactly in cents") << u"0.3"_s << u"0.3"_s << Settled << Settled;
    }
    void openingAnOrder()
    {
        QFETCH(QString, signedAmount);
        QFETCH(QString, paid);
        QFETCH(QString, stateBefore);
        QFETCH(QString, stateAfter);
        // The paid amount in two rows: one of them at another shop.
        const Money half = Money::fromCents(money(paid).cents() / 2);
        addPaidOrder(12, signedAmount, half.toString(), stateBefore);
        addPayment(db(), {.orderNo = 12,
                          .signedAmount = signedAmount,
                          .kind = u"补交款"_s,
                          .amount = (money(paid) - half).sqlValue(),
                          .received = QDate(2026, 4, 3),
                          .shop = OtherShop,
                          .state = stateBefore});
        // Order 13 is overpaid and Settled; it stays Settled, showing that openOrder changes only
        // order 12.
        addPaidOrder(13, u"1"_s, u"2"_s, Settled); // another order, overpaid, left alone
        // The returned amount is what was paid at every shop.
        const Result<Money> read = Payments(db()).openOrder(Shop, 12, money(signedAmount));
        QVERIFY(read.ok());
        QCOMPARE(*read, money(paid));
        // Both rows, including the other shop's, must now carry stateAfter.
        QCOMPARE(statesOf(db(), 12), QStringList(2, stateAfter));
        QCOMPARE(statesOf(db(), 13), QStringList{Settled});
        // Only this shop's payment is listed.
        QCOMPARE(Payments(db()).payments()->rowCount(), 1);
    }

    // The payments of an order: this shop's, above zero, by date received; a zero payment adds
    // nothing to the paid amount either.
    void thePaymentsOfAnOrder()
    {
        const PaymentRow base{.orderNo = 14, .signedAmount = 2000, .kind = u"补交款"_s, .shop = Shop, .state = Open};
        // Expected list: the 03-01 deposit and then the 04-20 payment. The zero, null, other-shop
        // and order 15 rows are left out.
        addPayment(db(), {.amount = 300, .received = QDate(2026, 4, 20)}, base);
        addPayment(db(), {.kind = PaymentKind::Deposit, .amount = 500, .received = QDate(2026, 3, 1)}, base);
        addPayment(db(), {.amount = 0, .received = QDate(2026, 4, 1)}, base);
        addPayment(db(), {.amount = NullValue, .received = QDate(2026, 4, 2)}, base);
        addPayment(db(), {.amount = 100, .received = QDate(2026, 4, 5), .shop = OtherShop}, base);
        addPayment(db(), {.orderNo = 15, .amount = 700, .received = QDate(2026, 4, 6)}, base);
        Payments payments(db());
        QVERIFY(payments.listPayments(Shop, 14).ok());
        QCOMPARE(texts(payments.payments(), u"收款日期"_s), (QStringList{u"2026-03-01"_s, u"2026-04-20"_s}));
        // Each listed payment has seven columns.
        QCOMPARE(payments.payments()->record(0).count(), 7);
        // 500 + 300 + 0 + 100 = 900: the other shop's payment counts, the null amount adds
        // nothing, and order 15's 700 is not included.
        QCOMPARE(*payments.paidAmount(14), money(u"900"_s));
        // An unknown order gives a zero Money, not an error.
        QCOMPARE(*payments.paidAmount(99), Money());
        // A negative order number succeeds with an empty list.
        QVERIFY(payments.listPayments(Shop, -1).ok());
        QCOMPARE(payments.payments()->rowCount(), 0);
    }

    void searching_data()
    {
        QTest::addColumn<Payments::Criterion>("criterion");
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("listed");
        using C = Payments::Criterion;
        const QDate none;
        // Order 40003's rows disagree on 状态, so it is listed once for each.
        QTest::newRow("all") << C::All << qint64(0) << QString() << none << none
                             << QStringList{u"40003"_s, u"40003"_s, u"40001"_s, u"40002"_s, u"40004"_s};
        QTest::newRow("order number") << C::OrderNo << qint64(40001) << QString() << none << none
                                      << QStringList{u"40001"_s};
        QTest::newRow("order of another shop")
            << C::OrderNo << qint64(40005) << QString() << none << none << QStringList{};
        // Blanks around the name are trimmed, and part of the name is enough.
        QTest::newRow("groom in part") << C::GroomName << qint64(0) << u" 张 "_s << none << none
                                       << QStringList{u"40001"_s};
        // Letter case is ignored: "rOSE" finds Rose.
        QTest::newRow("groom, letter case")
            << C::GroomName << qint64(0) << u"rOSE"_s << none << none << QStringList{u"40004"_s};
        // % is matched as a literal character: only "100%王" matches, where a wildcard would have
        // matched every groom.
        QTest::newRow("percent sign") << C::GroomName << qint64(0) << u"%"_s << none << none << QStringList{u"40002"_s};
        // _ is literal too: A_B matches and AxB does not.
        QTest::newRow("underscore") << C::BrideName << qint64(0) << u"a_b"_s << none << none << QStringList{u"40002"_s};
        // A quote in the name matches O'Neil as plain text.
        QTest::newRow("quote") << C::BrideName << qint64(0) << u"O'N"_s << none << none << QStringList{u"40004"_s};
        // The text is matched as a name and finds nothing.
        QTest::newRow("SQL in the name") << C::BrideName << qint64(0) << u"' or ''='"_s << none << none
                                         << QStringList{};
        QTest::newRow("bride") << C::BrideName << qint64(0) << u"李"_s << none << none << QStringList{u"40001"_s};
        // Both end days count: the 06-01 and 07-01 weddings are listed.
        QTest::newRow("wedding dates, both days included")
            << C::WeddingDates << qint64(0) << QString() << QDate(2026, 6, 1) << QDate(2026, 7, 1)
            << QStringList{u"40001"_s, u"40002"_s};
        QTest::newRow("no wedding in the range")
            << C::WeddingDates << qint64(0) << QString() << QDate(2026, 5, 21) << QDate(2026, 5, 31) << QStringList{};
    }
    void searching()
    {
        QFETCH(Payments::Criterion, criterion);
        QFETCH(qint64, orderNo);
        QFETCH(QString, name);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, listed);
        const PaymentRow base{.kind = PaymentKind::Deposit, .amount = 100, .received = QDate(2026, 4, 1), .shop = Shop};
        addPayment(db(),
                   {.orderNo = 40001,
                    .groom = u"张三"_s,
                    .bride = u"李梅"_s,
                    .wedding = QDate(2026, 6, 1),
                    .signedAmount = 1000,
                    .state = Open},
                   base);
        addPayment(db(),
                   {.orderNo = 40001,
                    .groom = u"张三"_s,
                    .bride = u"李梅"_s,
                    .wedding = QDate(2026, 6, 1),
                    .signedAmount = 1000,
                    .kind = u"补交款"_s,
                    .state = Open},
                   base);
        addPayment(db(),
                   {.orderNo = 40002,
                    .groom = u"100%王"_s,
                    .bride = u"A_B"_s,
                    .wedding = QDate(2026, 7, 1),
                    .signedAmount = 100,
                    .state = Settled},
                   base);
        addPayment(db(),
                   {.orderNo = 40003,
                    .groom = u"王五"_s,
                    .bride = u"AxB"_s,
                    .wedding = QDate(2026, 5, 20),
                    .signedAmount = 500,
                    .state = Open},
                   base);
        addPayment(db(),
                   {.orderNo = 40003,
                    .groom = u"王五"_s,
                    .bride = u"AxB"_s,
                    .wedding = QDate(2026, 5, 20),
                    .signedAmount = 500,
                    .kind = u"补交款"_s,
                    .state = Settled},
                   base);
        addPayment(db(),
                   {.orderNo = 40004,
                    .groom = u"Rose"_s,
                    .bride = u"O'Neil"_s,
                    .wedding = QDate(2026, 8, 1),
                    .signedAmount = 100,
                    .state = Open},
                   base);
        addPayment(db(),
                   {.orderNo = 40005,
                    .groom = u"张三"_s,
                    .bride = u"李梅"_s,
                    .wedding = QDate(2026, 6, 1),
                    .signedAmount = 100,
                    .shop = OtherShop,
                    .state = Open},
                   base);

        Payments payments(db());
        QVERIFY(
            payments.search(Shop, {.criterion = criterion, .orderNo = orderNo, .name = name, .from = from, .to = to})
                .ok());
        QCOMPARE(listedOrders(), listed);
        // The order list has six columns whatever the criterion.
        QCOMPARE(payments.orders()->columnCount(), 6);
    }

    // Before each search the payment rows take the signed amount of their order, unless it is
    // still a reservation.
    void searchingRefreshesTheSignedAmounts()
    {
        // 50 is Effective, 51 Reserved and 52 Lost; order 53 gets payments but no order row.
        addOrder(db(), {.orderNo = 50, .shop = Shop, .state = OrderState::Effective, .signedAmount = 900});
        addOrder(db(), {.orderNo = 51, .shop = Shop, .state = OrderState::Reserved, .signedAmount = 700});
        addOrder(db(), {.orderNo = 52, .shop = Shop, .state = OrderState::Lost, .signedAmount = 300});
        const PaymentRow base{.wedding = QDate(2026, 6, 1),
                              .kind = PaymentKind::Deposit,
                              .amount = 100,
                              .received = QDate(2026, 4, 1),
                              .shop = Shop,
                              .state = Open};
        // Both rows of 50 (800 and null) should take 900. 51 stays at 600 because it is a
        // reservation, 52's null becomes 300, and 53 keeps 400.
        addPayment(db(), {.orderNo = 50, .signedAmount = 800}, base);
        addPayment(db(), {.orderNo = 50, .signedAmount = NullValue}, base);
        addPayment(db(), {.orderNo = 51, .signedAmount = 600}, base);
        addPayment(db(), {.orderNo = 52, .signedAmount = NullValue}, base);
        addPayment(db(), {.orderNo = 53, .signedAmount = 400}, base); // its order is gone
        Payments payments(db());
        QVERIFY(payments.search(Shop, {}).ok());
        QCOMPARE(listedOrders(), (QStringList{u"50"_s, u"51"_s, u"52"_s, u"53"_s}));
        QStringList amounts;
        for (const QString &text : texts(payments.orders(), u"签单金额"_s))
            amounts << Money::fromNumber(QVariant(text)).toString();
        QCOMPARE(amounts, (QStringList{u"900"_s, u"600"_s, u"300"_s, u"400"_s}));
        // The refresh is written to the table itself, not only to the list: both rows of order 50
        // now hold 900.
        QCOMPARE(value(db(), u"select count(*) from huankuanbiao where 定单号=50 and 签单金额=900"_s), u"2"_s);
    }
};

QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
