/*
 * Checks OrderProfit's figures for one order and its per-month summary against rows written into a
 * new test database. addWedding writes an order together with its payments and expense lines, and
 * the tests compare results as "name=amount" or "month|orders|..." text so that a mismatch names
 * the figure. figuresOfAnOrder pins down how expense kinds fall into consumables, flowers, staff
 * and other, how profit and the rounded margin follow from the signed amount, and that rows of
 * other orders never count. monthSummary checks byMonth and the qrylirun dataset filled by
 * openMonths against the same expected lines, and manySmallAmountsStayExact sums thousands of cent
 * amounts.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/Transaction.h"
#include "finance/OrderProfit.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An expense line of an order: its 支出类别 and 金额, either of them possibly null.
struct Cost {
    // The data rows pass NullValue for either field to write a null kind or a null amount.
    QVariant kind;
    QVariant amount;
};

// The figures of an order as "name=amount" texts, so a failing comparison names the figure.
QStringList figureTexts(const OrderProfit::Figures &f)
{
    // The order of names matches the expected lists in every data row of figuresOfAnOrder.
    return {u"signed="_s + f.signedAmount.toString(), u"received="_s + f.received.toString(),
            u"owed="_s + f.owed.toString(),           u"consumables="_s + f.consumables.toString(),
            u"flowers="_s + f.flowers.toString(),     u"staff="_s + f.staff.toString(),
            u"other="_s + f.other.toString(),         u"costs="_s + f.costs.toString(),
            u"profit="_s + f.profit.toString()};
}

// A month as "月份|定单数|签单|已收|支出|利润".
QString text(const OrderProfit::Month &m)
{
    // A month label such as "2026-03" followed by its five figures, joined with '|'.
    return QStringList{m.month,
                       QString::number(m.orders),
                       m.signedAmount.toString(),
                       m.received.toString(),
                       m.costs.toString(),
                       m.profit.toString()}
        .join(u'|');
}

} // namespace

// Needed so that QTest::addColumn<QList<Cost>> and QFETCH can carry the expense lines.
Q_DECLARE_METATYPE(QList<Cost>)

class TestOrderProfit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }

    // An order with its payments and expense lines.
    void addWedding(qint64 orderNo, const QString &shop, const QString &state, const QDate &wedding,
                    const QVariant &signedAmount, const QStringList &payments, const QList<Cost> &costs)
    {
        // The order row is written first. Each payment then carries only order number, Deposit
        // kind, amount and shop, and each expense line only order number, kind, amount and the
        // same shop.
        addOrder(db(),
                 {.orderNo = orderNo, .shop = shop, .state = state, .wedding = wedding, .signedAmount = signedAmount});
        for (const QString &amount : payments)
            addPayment(db(), {.orderNo = orderNo, .kind = PaymentKind::Deposit, .amount = amount, .shop = shop});
        for (const Cost &cost : costs)
            addExpense(db(), {.orderNo = orderNo, .kind = cost.kind, .amount = cost.amount, .shop = shop});
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void figuresOfAnOrder_data()
    {
        QTest::addColumn<QVariant>("signedAmount");
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QList<Cost>>("costs");
        QTest::addColumn<QStringList>("expected");
        // An invalid QVariant in this column means that marginPercent must hold nothing.
        QTest::addColumn<QVariant>("margin"); // none: no margin

        const QVariant none;
        // Received is 3000 + 2000.5 = 5000.5, so owed is 4999.5. Kinds 交通费, empty and null all go
        // to other: 50 + 20 + 30 + 0.05 = 100.05, and null amounts add nothing. Costs come to
        // 1200.4. Profit is signed minus costs, 8799.6, and its margin of 87.996 % rounds to 88.0.
        QTest::newRow("every kind of cost")
            << QVariant(u"10000"_s) << QStringList{u"3000"_s, u"2000.5"_s}
            << QList<Cost>{{OrderProfit::Consumables, u"100.25"_s},
                           {OrderProfit::Consumables, NullValue},
                           {OrderProfit::Flowers, u"300"_s},
                           {OrderProfit::Staff, u"500"_s},
                           {OrderProfit::Staff, u"200.1"_s},
                           {u"交通费"_s, u"50"_s},
                           {u""_s, u"20"_s},
                           {NullValue, u"30"_s},
                           {NullValue, NullValue},
                           {OrderProfit::Other, u"0.05"_s}}
            << QStringList{u"signed=10000"_s,       u"received=5000.5"_s, u"owed=4999.5"_s,
                           u"consumables=100.25"_s, u"flowers=300"_s,     u"staff=700.1"_s,
                           u"other=100.05"_s,       u"costs=1200.4"_s,    u"profit=8799.6"_s}
            << QVariant(88.0);
        // 0.1 + 0.2 must come out as exactly 0.3 on both sides; the profit of 0.7 on a signed
        // amount of 1 gives a margin of 70.0.
        QTest::newRow("cents add up exactly")
            << QVariant(u"1"_s) << QStringList{u"0.1"_s, u"0.2"_s}
            << QList<Cost>{{OrderProfit::Flowers, u"0.1"_s}, {OrderProfit::Flowers, u"0.2"_s}}
            << QStringList{u"signed=1"_s, u"received=0.3"_s, u"owed=0.7"_s,  u"consumables=0"_s, u"flowers=0.3"_s,
                           u"staff=0"_s,  u"other=0"_s,      u"costs=0.3"_s, u"profit=0.7"_s}
            << QVariant(70.0);
        // Payments above the signed amount make owed negative (-500), while profit ignores
        // payments and stays at 5000, a margin of 100.0.
        QTest::newRow("overpaid, no costs")
            << QVariant(u"5000"_s) << QStringList{u"3000"_s, u"2500"_s} << QList<Cost>{}
            << QStringList{u"signed=5000"_s, u"received=5500"_s, u"owed=-500"_s, u"consumables=0"_s, u"flowers=0"_s,
                           u"staff=0"_s,     u"other=0"_s,       u"costs=0"_s,   u"profit=5000"_s}
            << QVariant(100.0);
        // 1000 - 1234.56 = -234.56; -23.456 % rounds to -23.5.
        QTest::newRow("a loss") << QVariant(u"1000"_s) << QStringList{}
                                << QList<Cost>{{OrderProfit::Staff, u"1234.56"_s}}
                                << QStringList{u"signed=1000"_s,   u"received=0"_s,    u"owed=1000"_s,
                                               u"consumables=0"_s, u"flowers=0"_s,     u"staff=1234.56"_s,
                                               u"other=0"_s,       u"costs=1234.56"_s, u"profit=-234.56"_s}
                                << QVariant(-23.5);
        // 0.01 of 20 is 0.05 %: exactly half a tenth, which rounds away from zero either way.
        QTest::newRow("half a tenth, gain")
            << QVariant(u"20"_s) << QStringList{} << QList<Cost>{{OrderProfit::Consumables, u"19.99"_s}}
            << QStringList{u"signed=20"_s, u"received=0"_s, u"owed=20"_s,     u"consumables=19.99"_s, u"flowers=0"_s,
                           u"staff=0"_s,   u"other=0"_s,    u"costs=19.99"_s, u"profit=0.01"_s}
            << QVariant(0.1);
        QTest::newRow("half a tenth, loss")
            << QVariant(u"20"_s) << QStringList{} << QList<Cost>{{OrderProfit::Consumables, u"20.01"_s}}
            << QStringList{u"signed=20"_s, u"received=0"_s, u"owed=20"_s,     u"consumables=20.01"_s, u"flowers=0"_s,
                           u"staff=0"_s,   u"other=0"_s,    u"costs=20.01"_s, u"profit=-0.01"_s}
            << QVariant(-0.1);
        // 杂费 is not one of the three named kinds, so it counts as other; 1 / 3 is 33.33 %, which
        // gives 33.3.
        QTest::newRow("a third") << QVariant(u"3"_s) << QStringList{} << QList<Cost>{{u"杂费"_s, u"2"_s}}
                                 << QStringList{u"signed=3"_s,      u"received=0"_s, u"owed=3"_s,
                                                u"consumables=0"_s, u"flowers=0"_s,  u"staff=0"_s,
                                                u"other=2"_s,       u"costs=2"_s,    u"profit=1"_s}
                                 << QVariant(33.3);
        // With a signed amount of 0 no margin is given rather than dividing by zero; owed becomes
        // -100.
        QTest::newRow("signed 0: no margin")
            << QVariant(u"0"_s) << QStringList{u"100"_s} << QList<Cost>{{OrderProfit::Staff, u"80"_s}}
            << QStringList{u"signed=0"_s, u"received=100"_s, u"owed=-100"_s, u"consumables=0"_s, u"flowers=0"_s,
                           u"staff=80"_s, u"other=0"_s,      u"costs=80"_s,  u"profit=-80"_s}
            << none;
        // A null signed amount reads as 0 in every figure, and no margin is given.
        QTest::newRow("nothing signed yet: no margin")
            << NullValue << QStringList{} << QList<Cost>{}
            << QStringList{u"signed=0"_s, u"received=0"_s, u"owed=0"_s,  u"consumables=0"_s, u"flowers=0"_s,
                           u"staff=0"_s,  u"other=0"_s,    u"costs=0"_s, u"profit=0"_s}
            << none;
    }
    void figuresOfAnOrder()
    {
        QFETCH(QVariant, signedAmount);
        QFETCH(QStringList, payments);
        QFETCH(QList<Cost>, costs);
        QFETCH(QStringList, expected);
        QFETCH(QVariant, margin);
        // Order 7 is the one measured; order 8's rows and the order-less rows of order 6 must
        // leave its figures unchanged.
        addWedding(7, u"01"_s, OrderState::Effective, QDate(2026, 5, 1), signedAmount, payments, costs);
        // Neighbours' rows do not count.
        addWedding(8, u"01"_s, OrderState::Effective, QDate(2026, 5, 1), u"777"_s, {u"11"_s},
                   {{OrderProfit::Consumables, u"22"_s}, {u"杂费"_s, u"33"_s}});
        // No order row is written for order 6; it has only this payment and one expense line.
        addPayment(db(), {.orderNo = 6, .amount = u"44"_s});
        addExpense(db(), {.orderNo = 6, .kind = OrderProfit::Staff, .amount = u"55"_s});

        const Result<OrderProfit::Figures> figures = OrderProfit(db()).ofOrder(7);
        QVERIFY2(figures, qPrintable(figures.message()));
        QCOMPARE(figures->orderNo, 7);
        QCOMPARE(figureTexts(*figures), expected);
        // The margin must be absent exactly when the data row gives none.
        QCOMPARE(figures->marginPercent.has_value(), margin.isValid());
        if (margin.isValid())
            QCOMPARE(*figures->marginPercent, margin.toDouble());
    }

    void paymentFromAnotherShopCounts()
    {
        // 300 at shop 01 plus 200.5 at shop 02 gives received 500.5 (50050 cents) and owed 1000 -
        // 500.5 = 499.5 (49950 cents).
        addWedding(7, u"01"_s, OrderState::Effective, QDate(2026, 5, 1), u"1000"_s, {u"300"_s}, {});
        addPayment(db(), {.orderNo = 7, .amount = u"200.5"_s, .shop = u"02"_s});
        const Result<OrderProfit::Figures> figures = OrderProfit(db()).ofOrder(7);
        QVERIFY(figures);
        QCOMPARE(figures->received, Money::fromCents(50050));
        QCOMPARE(figures->owed, Money::fromCents(49950));
    }

    // A deleted order keeps its payments and expense lines; it still has no figures.
    void missingOrderIsRefused()
    {
        // Order 7 exists, while order 9 has a payment and an expense line but no order row; 0 and
        // -1 match no order at all. All three are expected to be refused with the same message.
        addWedding(7, u"01"_s, OrderState::Effective, QDate(2026, 5, 1), u"1000"_s, {}, {});
        addPayment(db(), {.orderNo = 9, .amount = u"100"_s});
        addExpense(db(), {.orderNo = 9, .kind = OrderProfit::Staff, .amount = u"50"_s});
        for (const qint64 orderNo : {qint64(9), qint64(0), qint64(-1)}) {
            const Result<OrderProfit::Figures> figures = OrderProfit(db()).ofOrder(orderNo);
            QVERIFY(!figures);
            QCOMPARE(figures.error().kind, ErrorKind::Refused);
            QCOMPARE(figures.message(), u"该定单不存在（可能已被删除）"_s);
        }
    }

    // Confirmed weddings from March to May over two shops. Order 1 has three payments (one taken
    // in the other shop) and five expense lines; order 3 has neither.
    void monthSummary_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QStringList>("expected");

        const QDate march(2026, 3, 1), may(2026, 5, 31);
        // An empty shop means every shop. March: signed 1000 + 2000.2 = 3000.2, received 600.1 +
        // 0.3 = 600.4, costs 190.2 + 0.3 = 190.5, profit 2809.7. April has only the Lost order 3,
        // and May only order 4.
        QTest::newRow("every shop") << march << may << u""_s
                                    << QStringList{u"2026-03|2|3000.2|600.4|190.5|2809.7"_s, u"2026-04|1|500|0|0|500"_s,
                                                   u"2026-05|1|800|800|300|500"_s};
        // The shop filter goes by the order's shop: order 1's 100 taken at shop 02 still counts in
        // its 600.1, and order 4 of shop 02 drops May.
        QTest::newRow("shop 01") << march << may << u"01"_s
                                 << QStringList{u"2026-03|1|1000|600.1|190.2|809.8"_s, u"2026-04|1|500|0|0|500"_s};
        // Shop 02 has no April line: months without a matching wedding are not listed at all.
        QTest::newRow("shop 02") << march << may << u"02"_s
                                 << QStringList{u"2026-03|1|2000.2|0.3|0.3|1999.9"_s, u"2026-05|1|800|800|300|500"_s};
        // from and to are both 05-31, and that single day still catches order 4.
        QTest::newRow("one day") << may << may << u""_s << QStringList{u"2026-05|1|800|800|300|500"_s};
        QTest::newRow("no wedding") << QDate(2027, 1, 1) << QDate(2027, 12, 31) << u""_s << QStringList{};
        QTest::newRow("unknown shop") << march << may << u"99"_s << QStringList{};
    }
    void monthSummary()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, shop);
        QFETCH(QStringList, expected);

        // Order 1: received 200 + 300.1 + 100 = 600.1, costs 50 + 60.2 + 70 + 10 = 190.2 (the null
        // line adds nothing), profit 1000 - 190.2 = 809.8.
        addWedding(1, u"01"_s, OrderState::Effective, QDate(2026, 3, 1), u"1000"_s, {u"200"_s, u"300.1"_s},
                   {{OrderProfit::Consumables, u"50"_s},
                    {OrderProfit::Flowers, u"60.2"_s},
                    {OrderProfit::Staff, u"70"_s},
                    {u"杂费"_s, u"10"_s},
                    {NullValue, NullValue}});
        addPayment(db(), {.orderNo = 1, .amount = u"100"_s, .shop = u"02"_s});
        // The Modified state counts like Effective in the summary.
        addWedding(2, u"02"_s, OrderState::Modified, QDate(2026, 3, 31), u"2000.2"_s, {u"0.1"_s, u"0.2"_s},
                   {{OrderProfit::Flowers, u"0.1"_s}, {OrderProfit::Flowers, u"0.2"_s}});
        // The Lost state counts too, with nothing received and no costs, so its profit is the full
        // 500.
        addWedding(3, u"01"_s, OrderState::Lost, QDate(2026, 4, 15), u"500"_s, {}, {});
        addWedding(4, u"02"_s, OrderState::Effective, QDate(2026, 5, 31), u"800"_s, {u"800"_s},
                   {{OrderProfit::Staff, u"300"_s}});
        // Left out: a reservation within the range, weddings a day outside it.
        addWedding(5, u"01"_s, OrderState::Reserved, QDate(2026, 4, 10), u"9999"_s, {u"1000"_s},
                   {{OrderProfit::Staff, u"100"_s}});
        addWedding(6, u"01"_s, OrderState::Effective, QDate(2026, 6, 1), u"7777"_s, {u"7"_s},
                   {{OrderProfit::Staff, u"7"_s}});
        addWedding(7, u"02"_s, OrderState::Effective, QDate(2026, 2, 28), u"6666"_s, {u"6"_s},
                   {{OrderProfit::Staff, u"6"_s}});
        // Rows of a deleted order belong to no month.
        addPayment(db(), {.orderNo = 99, .amount = u"5"_s});
        addExpense(db(), {.orderNo = 99, .kind = OrderProfit::Staff, .amount = u"5"_s});

        OrderProfit profit(db());
        const Result<QList<OrderProfit::Month>> months = profit.byMonth(from, to, shop);
        QVERIFY2(months, qPrintable(months.message()));
        QStringList got;
        for (const OrderProfit::Month &month : *months)
            got << text(month);
        QCOMPARE(got, expected);

        // The list shows the same figures as plain numbers.
        QVERIFY(profit.openMonths(from, to, shop));
        SharedDataset *list = profit.monthDataset();
        QCOMPARE(list->name(), u"qrylirun"_s);
        const QStringList columns{u"月份"_s, u"定单数"_s, u"签单金额"_s, u"已收金额"_s, u"支出金额"_s, u"利润"_s};
        QStringList header;
        for (int column = 0; column < list->columnCount(); ++column)
            header << list->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(header, columns);
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells << list->data(list->index(row, column)).toString();
            shown << cells.join(u'|');
        }
        QCOMPARE(shown, expected);
    }

    // Amounts summed as binary fractions drift (0.1 + 0.2 is 0.30000000000000004); in cents they
    // do not, however many there are.
    void manySmallAmountsStayExact()
    {
        QList<Cost> costs;
        QStringList payments;
        // Each of the 1000 rounds adds a 0.1 consumables line, a 0.2 杂费 line and a 0.1 payment.
        for (int i = 0; i < 1000; ++i) {
            costs << Cost{OrderProfit::Consumables, u"0.1"_s} << Cost{u"杂费"_s, u"0.2"_s};
            payments << u"0.1"_s;
        }
        {
            Transaction writing(db(), Transaction::Mode::Write); // one commit for 3,000 rows
            addWedding(1, u"01"_s, OrderState::Effective, QDate(2026, 3, 1), u"123456789.01"_s, payments, costs);
            // The rows are committed before they are read, and the Transaction goes out of scope
            // at the closing brace.
            QVERIFY(writing.commit());
        }
        const Result<OrderProfit::Figures> figures = OrderProfit(db()).ofOrder(1);
        QVERIFY(figures);
        // 1000 × 0.1 = 100 (10000 cents); the 杂费 lines give 1000 × 0.2 = 200 (20000 cents).
        QCOMPARE(figures->consumables, Money::fromCents(10000));
        QCOMPARE(figures->other, Money::fromCents(20000));
        QCOMPARE(figures->received, Money::fromCents(10000));
        // Profit is 123456789.01 - (100 + 200) = 123456489.01, which is 12345678901 - 30000 cents.
        QCOMPARE(figures->profit, Money::fromCents(12345678901 - 30000));

        OrderProfit profit(db());
        QVERIFY(profit.openMonths(QDate(2026, 3, 1), QDate(2026, 3, 31), {}));
        // Column 5 is 利润 and column 4 is 支出金额, in the column order checked in monthSummary.
        QCOMPARE(profit.monthDataset()->data(profit.monthDataset()->index(0, 5)).toString(), u"123456489.01"_s);
        QCOMPARE(profit.monthDataset()->data(profit.monthDataset()->index(0, 4)).toString(), u"300"_s);
    }
};

QTEST_GUILESS_MAIN(TestOrderProfit)
#include "tst_orderprofit.moc"
