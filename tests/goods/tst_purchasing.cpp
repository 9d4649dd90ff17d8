/*
 * Tests booking purchases through PurchasingService against a fresh TestDatabase made for each
 * test function. A test builds forms with purchase() and books them through a service bound to the
 * fixture's connection and User. It then reads tables back with tableRows as "|"-joined strings
 * and compares them. The cases cover stock rows adding up, one record and one expense row per
 * booking, and refused input writing nothing. They also cover trigger-forced failures at each
 * statement leaving all four tables untouched, distinct catalogue suggestions, and two threads on
 * separate connections booking the same names at once.
 */
#include "StockRows.h"
#include "TestDatabase.h"

#include "data/Query.h"
#include "goods/Purchasing.h"

#include <QTest>
#include <QThread>

#include <barrier>

using namespace Qt::StringLiterals;

namespace {

// Every booking made through service() carries this name, so it shows up as the last record column
// and as the expense handler.
const QString User = u"王芳"_s;
// The column order fixes the field order of the expected rows, so stock rows read
// name|quantity|price|total|upper|lower, with upper before lower.
const QString StockColumns = u"物品名称,数量,单价,总计费用,上限数量,下限数量"_s;
const QString RecordColumns = u"物品名称,数量,单价,总计费用,经手人"_s;
const QString ExpenseColumns = u"支出项目,付款金额,支出类别,收款单位,付款日期,经办人,备注,门店编号"_s;

PurchaseForm purchase(const QString &name, const QString &quantity, const QString &price, const QString &total,
                      const QString &lower = u"5"_s, const QString &upper = u"50"_s)
{
    // PurchaseForm takes price before quantity and the limits before total, unlike purchase()'s
    // parameters, so the fields are reordered here. The fixed date reappears in the expected
    // expense rows.
    return PurchaseForm{name, price, quantity, lower, upper, total, QDate(2026, 5, 1)};
}

} // namespace

class TestPurchasing : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // A new service is built on every call and keeps nothing between bookings, so all state a test
    // checks lives in the database.
    PurchasingService service() { return PurchasingService(db(), User); }
    // Everything a booking touches, to compare before and after.
    QStringList everything()
    {
        // The "--" separators keep rows from different tables apart, so a row moving from one
        // table to another still changes the comparison.
        return tableRows(db(), u"kucunbiao"_s, StockColumns) + QStringList{u"--"_s}
               + tableRows(db(), u"caigoumingxibiao"_s, RecordColumns) + QStringList{u"--"_s}
               + tableRows(db(), u"tempcaigoumingxibiao"_s, RecordColumns) + QStringList{u"--"_s}
               + tableRows(db(), u"zhichudengjibiao"_s, ExpenseColumns);
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture per test means no test sees rows left by another.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    // Destroying the fixture after each test releases its connection before the next init builds
    // another.
    void cleanup() { m_fixture.reset(); }

    // Purchases booked one after the other and the stock row after each: the first purchase of
    // a name creates the item with its price and limits, later ones add quantity and cost only.
    void purchasesAddUp_data()
    {
        QTest::addColumn<QList<PurchaseForm>>("purchases");
        QTest::addColumn<QStringList>("stock");
        // newItem is index-aligned with purchases and gives the expected flag for each booking in
        // turn.
        QTest::addColumn<QList<bool>>("newItem");
        // The first booking creates the row with price 2, lower 5 and upper 50. The second adds 5
        // to get quantity 15 and 12 to get total 32, ignoring its own price 3 and limits 1/9.
        QTest::newRow("new item, then more of it")
            << QList{purchase(u"红丝带"_s, u"10"_s, u"2"_s, u"20"_s, u"5"_s, u"50"_s),
                     purchase(u"红丝带"_s, u"5"_s, u"3"_s, u"12"_s, u"1"_s, u"9"_s)}
            << QStringList{u"红丝带|15|2|32|50|5"_s} << QList{true, false};
        // The total comes from the form, not quantity times price. Adding 0.1 and 0.2 must store
        // exactly 0.3, which plain binary doubles would not give.
        QTest::newRow("cents add exactly")
            << QList{purchase(u"气球"_s, u"3"_s, u"0.1"_s, u"0.1"_s), purchase(u"气球"_s, u"3"_s, u"0.2"_s, u"0.2"_s)}
            << QStringList{u"气球|6|0.1|0.3|50|5"_s} << QList{true, false};
        // " 喜字 " is trimmed before lookup, so the second booking finds it: quantity 2+1=3 and
        // total 3+1.5=4.5.
        QTest::newRow("names are taken without blanks around them")
            << QList{purchase(u" 喜字 "_s, u"2"_s, u"1.5"_s, u"3"_s), purchase(u"喜字"_s, u"1"_s, u"1.5"_s, u"1.5"_s)}
            << QStringList{u"喜字|3|1.5|4.5|50|5"_s} << QList{true, false};
        // The second name would match the first if the lookup read '_' and '%' as LIKE wildcards,
        // and the quote would break a pasted literal. Two rows, both new, show that names are
        // matched exactly.
        QTest::newRow("quotes and percent signs are part of the name")
            << QList{purchase(u"O'Neil 100%"_s, u"1"_s, u"9"_s, u"9"_s),
                     purchase(u"O'Neil 1_0%"_s, u"2"_s, u"9"_s, u"18"_s)}
            << QStringList{u"O'Neil 100%|1|9|9|50|5"_s, u"O'Neil 1_0%|2|9|18|50|5"_s} << QList{true, true};
    }
    void purchasesAddUp()
    {
        QFETCH(QList<PurchaseForm>, purchases);
        QFETCH(QStringList, stock);
        QFETCH(QList<bool>, newItem);
        for (qsizetype i = 0; i < purchases.size(); ++i) {
            const auto booked = service().book(purchases[i]);
            QVERIFY2(booked, qPrintable(booked.message()));
            // booked converts to false on failure; its message is printed, and newItem says
            // whether this booking created the stock row.
            QCOMPARE(booked->newItem, newItem[i]);
        }
        QCOMPARE(tableRows(db(), u"kucunbiao"_s, StockColumns), stock);
        // One purchase record and one expense row per booking; the user's purchase list is empty again.
        QCOMPARE(tableRows(db(), u"caigoumingxibiao"_s, RecordColumns).size(), purchases.size());
        QCOMPARE(tableRows(db(), u"zhichudengjibiao"_s, ExpenseColumns).size(), purchases.size());
        // Failure triggers on tempcaigoumingxibiao inserts and deletes make a booking fail, so
        // bookings do write there; the table is still empty once each booking returns.
        QVERIFY(tableRows(db(), u"tempcaigoumingxibiao"_s, RecordColumns).isEmpty());
    }

    void aBookingRecordsThePurchaseAndThePayment()
    {
        QVERIFY(service().book(purchase(u"红丝带"_s, u"10"_s, u"2"_s, u"20"_s)));
        const auto booked = service().book(purchase(u"红丝带"_s, u"5"_s, u"2.4"_s, u"12"_s));
        QVERIFY2(booked, qPrintable(booked.message()));
        // The record keeps the form's unit price 2.4 as typed, and the later booking is expected
        // first.
        QCOMPARE(tableRows(db(), u"caigoumingxibiao"_s, RecordColumns),
                 (QStringList{u"红丝带|5|2.4|12|王芳"_s, u"红丝带|10|2|20|王芳"_s}));
        // Each expense row carries the item name, the form's total as the amount, a fixed
        // category, an empty payee, the form's date, the user and an empty note and store number.
        QCOMPARE(tableRows(db(), u"zhichudengjibiao"_s, ExpenseColumns),
                 (QStringList{u"红丝带|12|成本支出||2026-05-01|王芳||"_s, u"红丝带|20|成本支出||2026-05-01|王芳||"_s}));
    }

    void anExistingItemWithoutQuantityOrCostStartsFromNothing()
    {
        // Null quantity and total are read as zero: booking 4 for 12 gives exactly 4 and 12. The
        // existing price and limits 8/2 are kept rather than the form's values.
        QVERIFY(
            addStock(db(), {.name = u"花泥"_s, .quantity = QVariant(), .lower = 2, .upper = 8, .total = QVariant()}));
        QVERIFY(service().book(purchase(u"花泥"_s, u"4"_s, u"3"_s, u"12"_s)));
        QCOMPARE(tableRows(db(), u"kucunbiao"_s, StockColumns), QStringList{u"花泥|4|1|12|8|2"_s});
    }

    void negativeStockIsToppedUp()
    {
        // Allocations may take stock below nothing; a purchase adds to what is there.
        QVERIFY(addStock(db(), {.name = u"花泥"_s, .quantity = -3, .lower = 2, .upper = 8, .total = 5}));
        QVERIFY(service().book(purchase(u"花泥"_s, u"4"_s, u"3"_s, u"12"_s)));
        // Worked: quantity -3+4=1, total 5+12=17.
        QCOMPARE(tableRows(db(), u"kucunbiao"_s, StockColumns), QStringList{u"花泥|1|1|17|8|2"_s});
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<PurchaseForm>("form");
        QTest::addColumn<QString>("message");
        const QString quantity = PurchasingService::QuantityNotValid;
        const QString price = PurchasingService::PriceNotValid;
        const QString total = PurchasingService::TotalNotValid;
        QTest::newRow("no name") << purchase(u""_s, u"1"_s, u"1"_s, u"1"_s) << PurchasingService::NameMissing;
        QTest::newRow("blank name") << purchase(u"  "_s, u"1"_s, u"1"_s, u"1"_s) << PurchasingService::NameMissing;
        QTest::newRow("quantity 0") << purchase(u"红丝带"_s, u"0"_s, u"1"_s, u"1"_s) << quantity;
        QTest::newRow("quantity negative") << purchase(u"红丝带"_s, u"-2"_s, u"1"_s, u"1"_s) << quantity;
        QTest::newRow("quantity not a number") << purchase(u"红丝带"_s, u"abc"_s, u"1"_s, u"1"_s) << quantity;
        QTest::newRow("quantity with a point") << purchase(u"红丝带"_s, u"1.5"_s, u"1"_s, u"1"_s) << quantity;
        // 32768 is one past the largest signed 16-bit value and is refused.
        QTest::newRow("quantity huge") << purchase(u"红丝带"_s, u"32768"_s, u"1"_s, u"1"_s) << quantity;
        QTest::newRow("quantity empty") << purchase(u"红丝带"_s, u""_s, u"1"_s, u"1"_s) << quantity;
        QTest::newRow("price 0") << purchase(u"红丝带"_s, u"1"_s, u"0"_s, u"1"_s) << price;
        QTest::newRow("price negative") << purchase(u"红丝带"_s, u"1"_s, u"-1"_s, u"1"_s) << price;
        QTest::newRow("price 1.2.3") << purchase(u"红丝带"_s, u"1"_s, u"1.2.3"_s, u"1"_s) << price;
        QTest::newRow("price huge") << purchase(u"红丝带"_s, u"1"_s, u"100000000.01"_s, u"1"_s) << price;
        QTest::newRow("total abc") << purchase(u"红丝带"_s, u"1"_s, u"1"_s, u"abc"_s) << total;
        QTest::newRow("total empty") << purchase(u"红丝带"_s, u"1"_s, u"1"_s, u""_s) << total;
        QTest::newRow("total 0") << purchase(u"红丝带"_s, u"1"_s, u"1"_s, u"0"_s) << total;
        QTest::newRow("total huge") << purchase(u"红丝带"_s, u"1"_s, u"1"_s, u"1e20"_s) << total;
        // Limits are checked only when the name is new to stock; compare
        // limitsOfAnExistingItemAreNotRead.
        QTest::newRow("new item, lower limit 0")
            << purchase(u"新物品"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"5"_s) << PurchasingService::LimitNotValid;
        QTest::newRow("new item, upper limit not a number")
            << purchase(u"新物品"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"x"_s) << PurchasingService::LimitNotValid;
    }
    void badInputWritesNothing()
    {
        QFETCH(PurchaseForm, form);
        QFETCH(QString, message);
        QVERIFY(
            addStock(db(), {.name = u"红丝带"_s, .quantity = 7, .lower = 1, .upper = 9, .unitPrice = 2, .total = 14}));
        const QStringList before = everything();
        const auto booked = service().book(form);
        QVERIFY(!booked);
        QCOMPARE(booked.message(), message);
        // Every refusal here must be an input error, not a database one.
        QCOMPARE(booked.error().kind, ErrorKind::Input);
        QCOMPARE(everything(), before);
    }

    void limitsOfAnExistingItemAreNotRead()
    {
        QVERIFY(
            addStock(db(), {.name = u"红丝带"_s, .quantity = 7, .lower = 1, .upper = 9, .unitPrice = 2, .total = 14}));
        // Empty limits pass for an existing item. The stock goes 7+1=8 and 14+2=16, and limits 9/1
        // stay.
        QVERIFY(service().book(purchase(u"红丝带"_s, u"1"_s, u"2"_s, u"2"_s, u""_s, u""_s)));
        QCOMPARE(tableRows(db(), u"kucunbiao"_s, StockColumns), QStringList{u"红丝带|8|2|16|9|1"_s});
    }

    // A statement failing at any step leaves stock, records, purchase list and expenses as before.
    void aFailureMidwayChangesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("item");
        // Each case runs once for an existing name and once for a new one, because these two paths
        // issue different statements.
        for (const QString &item : {u"红丝带"_s, u"新物品"_s}) {
            QTest::addRow("stock insert, %s", qPrintable(item)) << u"kucunbiao"_s << u"insert"_s << item;
            QTest::addRow("stock update, %s", qPrintable(item)) << u"kucunbiao"_s << u"update"_s << item;
            QTest::addRow("purchase list, %s", qPrintable(item)) << u"tempcaigoumingxibiao"_s << u"insert"_s << item;
            QTest::addRow("purchase list cleared, %s", qPrintable(item))
                << u"tempcaigoumingxibiao"_s << u"delete"_s << item;
            QTest::addRow("records, %s", qPrintable(item)) << u"caigoumingxibiao"_s << u"insert"_s << item;
            QTest::addRow("expenses, %s", qPrintable(item)) << u"zhichudengjibiao"_s << u"insert"_s << item;
        }
    }
    void aFailureMidwayChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(QString, item);
        QVERIFY(
            addStock(db(), {.name = u"红丝带"_s, .quantity = 7, .lower = 1, .upper = 9, .unitPrice = 2, .total = 14}));
        // PostgreSQL triggers need a separate function. The other branch puts raise(abort) in the
        // trigger body. Both make the chosen statement fail with 'refused'.
        if (m_fixture->isPostgres()) {
            QVERIFY(execute(db(), u"create function refuse() returns trigger language plpgsql as "
                                  u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(execute(db(), u"create trigger refuse before "_s + event + u" on "_s + table
                                      + u" execute function refuse()"_s));
        } else {
            QVERIFY(execute(db(), u"create trigger refuse before "_s + event + u" on "_s + table
                                      + u" begin select raise(abort, 'refused'); end"_s));
        }
        // The snapshot is taken after the trigger exists, so only the booking's own writes can
        // change it.
        const QStringList before = everything();
        const auto booked = service().book(purchase(item, u"3"_s, u"2"_s, u"6"_s));
        // An existing item only updates stock and a new item only inserts it, so a stock trigger
        // on the other event never fires. Example: insert with 红丝带 gives true != false, so touched
        // is false. Every other table is touched in both cases.
        const bool touched = !(table == u"kucunbiao"_s && (event == u"insert"_s) != (item == u"新物品"_s));
        if (!touched) {
            QVERIFY(booked); // the refused statement is not the one this booking needs
            return;
        }
        QVERIFY(!booked);
        QCOMPARE(booked.message(), PurchasingService::BookingFailed);
        // Statements that ran before the refused one must also be undone, so the whole booking
        // behaves as one unit.
        QCOMPARE(everything(), before);
    }

    void suggestionsAreTheCataloguesGoodsNames()
    {
        // The goods names include a duplicate, an empty string and a null.
        for (const QVariant &name :
             {QVariant(u"红丝带"_s), QVariant(u"气球"_s), QVariant(u"红丝带"_s), QVariant(u""_s), QVariant()})
            QVERIFY(RowEditor::append(db(), u"fenleibiao"_s)
                        .set(u"名称"_s, u"花车"_s)
                        .set(u"所需物品"_s, name)
                        .set(u"数量"_s, 1)
                        .post());
        const auto names = service().suggestions();
        QVERIFY(names);
        // The set comparison ignores order, and the size check proves there is no duplicate and no
        // empty or null entry.
        QCOMPARE(QSet<QString>(names->begin(), names->end()), (QSet<QString>{u"红丝带"_s, u"气球"_s}));
        QCOMPARE(names->size(), 2);
    }

    // Two workstations buy the same items at the same moment, round after round: a new name becomes
    // one stock row, and no purchase is lost.
    void concurrentPurchasesKeepExactStock()
    {
        constexpr int Rounds = 40;
        // Each thread writes only its own slot and the main thread reads them only after both
        // wait() calls return, so no lock is needed. Only the last error is kept.
        std::array<QString, 2> errors;
        // Two participants: each round starts only when both threads arrive, so their bookings
        // overlap.
        std::barrier sync(2);
        auto run = [&](int workstation) {
            // Each thread needs its own connection; sharing one would serialise the bookings and
            // prove nothing.
            std::unique_ptr<TDataModule1> connection = m_fixture->connectAgain();
            if (!connection)
                errors[workstation] = u"no second connection"_s;
            for (int round = 0; round < Rounds; ++round) {
                sync.arrive_and_wait();
                // A thread without a connection still arrives at the barrier every round; skipping
                // it would leave the other thread waiting forever.
                if (!errors[workstation].isEmpty())
                    continue;
                PurchasingService buyer(*connection, u"用户%1"_s.arg(workstation));
                // Each round a new name both buy, and the one shared name again.
                for (const QString &name : {u"新物品%1"_s.arg(round), u"红丝带"_s}) {
                    const auto booked =
                        buyer.book(purchase(name, u"%1"_s.arg(workstation + 1), u"1"_s, u"%1"_s.arg(workstation + 1)));
                    if (!booked)
                        errors[workstation] = booked.error().detail;
                }
            }
        };
        // QThread::create runs the lambda with the workstation index, and unique_ptr deletes each
        // thread after wait.
        std::unique_ptr<QThread> a(QThread::create(run, 0));
        std::unique_ptr<QThread> b(QThread::create(run, 1));
        a->start();
        b->start();
        a->wait();
        b->wait();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));

        const QStringList stock = tableRows(db(), u"kucunbiao"_s, u"物品名称,数量,总计费用"_s);
        // One row for each new name plus the shared one: 40+1=41. Two rows here would mean a new
        // name was inserted twice.
        QCOMPARE(stock.size(), Rounds + 1);
        // The shared name gains 1+2=3 a round, so 3*40=120 for both quantity and total.
        QVERIFY(stock.contains(u"红丝带|%1|%1"_s.arg(3 * Rounds)));
        for (int round = 0; round < Rounds; ++round)
            QVERIFY2(stock.contains(u"新物品%1|3|3"_s.arg(round)), qPrintable(u"新物品%1"_s.arg(round)));
        // Two names, two workstations, 40 rounds: 4*40=160 records and expense rows.
        QCOMPARE(tableRows(db(), u"caigoumingxibiao"_s, RecordColumns).size(), 4 * Rounds);
        QCOMPARE(tableRows(db(), u"zhichudengjibiao"_s, ExpenseColumns).size(), 4 * Rounds);
    }
};

QTEST_GUILESS_MAIN(TestPurchasing)
#include "tst_purchasing.moc"
