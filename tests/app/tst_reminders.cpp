/*
 * Tests Reminders against a fresh test database for each test and each data row. It covers which
 * notice kinds a role and msgset.ini enable, the text and code of each kind, which order and stock
 * rows each check finds, and what acknowledging a kind writes back to dingdanbiao. The helpers
 * build rows through the data layer, and orders() renders the table as "number:定单状态/状态" strings so
 * expected results compare as whole lists. A FakeClock fixed at 9:00 on Today gives every check
 * the same date, so rows dated Yesterday, Today or Tomorrow always fall the same way.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "admin/Settings.h"
#include "app/Reminders.h"
#include "app/TIniFile32.h"
#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "orders/EffectiveOrderList.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets NoticeKind be stored in a QVariant, which QTest needs for the addColumn<NoticeKind> column
// in acknowledging_data.
Q_DECLARE_METATYPE(NoticeKind)

namespace {

// The date the fake clock reports; Yesterday and Tomorrow are derived from it so weddings can be
// placed on either side of the day the checks treat as today.
const QDate Today(2026, 5, 1);
const QDate Yesterday = Today.addDays(-1);
const QDate Tomorrow = Today.addDays(1);

using Kinds = QList<NoticeKind>;
// The order here is the order the tests collect findings in, so every expected Kinds list in the
// data rows must follow it.
const Kinds Everything = {NoticeKind::NewOrders, NoticeKind::ModifiedOrders, NoticeKind::TodaysWeddings,
                          NoticeKind::Shortage,  NoticeKind::OverStock,      NoticeKind::OverdueOrders};

} // namespace

class TestReminders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Fixed at 9:00 on Today, so the clock's date is always Today, whatever the real time.
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }
    // Builds a new Reminders on each call over the current fixture's database and the fake clock,
    // so it always sees the database made by the latest init.
    Reminders reminders() { return Reminders(db(), m_clock); }

    // An order with its state and viewed flag (null when not given).
    void order(qint64 orderNo, const QVariant &state, const QVariant &viewed, const QDate &wedding)
    {
        addOrder(db(), {.orderNo = orderNo, .shop = u"01"_s, .state = state, .wedding = wedding});
        // The viewed flag goes into the 状态 column by a second statement once the row exists; an
        // invalid QVariant becomes NullValue, so a test can model an order with no flag at all.
        Query update(db(), u"update dingdanbiao set 状态=:viewed where 定单号=:o"_s);
        update.bind(u"viewed"_s, viewed.isValid() ? viewed : NullValue).bind(u"o"_s, orderNo);
        QVERIFY2(update.exec(), qPrintable(update.errorText()));
    }
    void stockItem(const QString &name, const QVariant &quantity, const QVariant &lower, const QVariant &upper)
    {
        // Either limit may be NullValue, which stockLimits uses for its "no limits" row.
        const Status added = RowEditor::append(db(), u"kucunbiao"_s)
                                 .set(u"物品名称"_s, name)
                                 .set(u"数量"_s, quantity)
                                 .set(u"下限数量"_s, lower)
                                 .set(u"上限数量"_s, upper)
                                 .post();
        QVERIFY2(added.ok(), qPrintable(added.error().detail));
    }
    // A failed check stops the whole run with qFatal rather than reading as "not found", so a
    // broken query can never pass a row that expects false.
    bool finds(NoticeKind kind)
    {
        const Result<bool> found = reminders().finds(kind);
        if (!found)
            qFatal("check failed: %s", qPrintable(found.error().detail));
        return *found;
    }
    // "定单号:定单状态/状态" of every order, by number.
    QStringList orders()
    {
        QStringList list;
        // Ordering by 定单号 keeps the list stable for QCOMPARE; for example, order 1 effective and
        // unviewed reads "1:生效/未查看".
        for (const Row &row : rows(db(), u"select 定单号, 定单状态, 状态 from dingdanbiao order by 定单号"_s))
            list << row[u"定单号"_s].toString() + u':' + row[u"定单状态"_s].toString() + u'/'
                        + row[u"状态"_s].toString();
        return list;
    }
    // Makes every update that touches a modified order fail.
    void refuseUpdatesOfModifiedOrders()
    {
        // The trigger is written per dialect: PostgreSQL needs a plpgsql function plus a row
        // trigger, SQLite a trigger body calling raise(abort). Both fire only when the old 定单状态 is
        // '修改', so updates of other orders still succeed, which the last test relies on.
        if (m_fixture->isPostgres()) {
            QVERIFY(execute(db(), u"create function refuse_modified() returns trigger language plpgsql as $$ begin "
                                  "raise exception 'refused'; end $$"_s));
            QVERIFY(execute(db(), u"create trigger refuse before update on dingdanbiao for each row when "
                                  "(old.定单状态 = '修改') execute function refuse_modified()"_s));
        } else {
            QVERIFY(execute(db(), u"create trigger refuse before update on dingdanbiao when old.定单状态 = '修改' "
                                  "begin select raise(abort, 'refused'); end"_s));
        }
    }

private Q_SLOTS:
    void init()
    {
        // Each test function, and each row of a data-driven one, gets its own database, so rows
        // added by order() or stockItem() never carry over.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    // Dropping the fixture here ensures the next init starts from a new database rather than the
    // one this test filled.
    void cleanup() { m_fixture.reset(); }

    // Which checks a user gets: the role first, then msgset.ini, where only "0" switches off.
    void checksFollowRoleAndSwitches_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("msgset"); // the file's text; "-" for no file at all
        QTest::addColumn<Kinds>("expected");

        // acceptmessage belongs to no kind in Everything; it is present only to show that an extra
        // key does no harm.
        const QString allOn = u"[msg]\nneworder=1\ntodayorder=1\nupdateorder=1\ngoodsmore=1\ngoodsless=1\n"
                              "overdueorder=1\nacceptmessage=1\n"_s;
        // Role "0" gets no checks even with every switch on, so the role is decided before the
        // file is read.
        QTest::newRow("ordinary user, everything on") << u"0"_s << allOn << Kinds();
        QTest::newRow("ordinary user, no file") << u"0"_s << u"-"_s << Kinds();
        // With no file, every switch counts as on for any role other than "0".
        QTest::newRow("no file: every check") << u"1"_s << u"-"_s << Everything;
        // An empty QString is not "-", so an empty file is written; missing keys still count as
        // on.
        QTest::newRow("empty file") << u"2"_s << QString() << Everything;
        QTest::newRow("everything on") << u"3"_s << allOn << Everything;
        // neworder=0 drops NewOrders and goodsless=0 drops OverStock; the keys that are absent
        // leave their kinds on.
        QTest::newRow("a switch at 0 is off, missing keys on")
            << u"1"_s << u"[msg]\nneworder=0\ngoodsless=0\n"_s
            << Kinds{NoticeKind::ModifiedOrders, NoticeKind::TodaysWeddings, NoticeKind::Shortage,
                     NoticeKind::OverdueOrders};
        // "no" and an empty value both stay on, and only the literal "0" switches a check off; the
        // "[MSG]" section is matched despite its case.
        QTest::newRow("anything but 0 is on, section name in any case")
            << u"1"_s << u"[MSG]\nneworder=no\ntodayorder=\nupdateorder=0\ngoodsmore=0\ngoodsless=0\noverdueorder=0\n"_s
            << Kinds{NoticeKind::NewOrders, NoticeKind::TodaysWeddings};
        QTest::newRow("as the settings window saves them")
            << u"1"_s
            << u"[msg]\nneworder=1\ntodayorder=0\nupdateorder=1\ngoodsmore=0\ngoodsless=0\n"
               "overdueorder=0\nacceptmessage=0\n"_s
            << Kinds{NoticeKind::NewOrders, NoticeKind::ModifiedOrders};
    }
    void checksFollowRoleAndSwitches()
    {
        QFETCH(QString, role);
        QFETCH(QString, msgset);
        QFETCH(Kinds, expected);

        QTemporaryDir folder;
        const QString appFolder = folder.path() + u'/';
        // "-" means no file is written at all; any other text, even an empty one, is written as
        // the file's bytes.
        if (msgset != u"-"_s) {
            QFile file(appFolder + u"msgset.ini"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(msgset.toUtf8());
        }
        // The comparison is order-sensitive, so checksFor must return kinds in the order of
        // Everything.
        QCOMPARE(Reminders::checksFor(role, Settings::readMsgSetSwitches(appFolder)), expected);
    }

    void noticeTextsAndKinds()
    {
        // Each kind has its own notice text and a one-character code; the codes do not follow the
        // enum's order, so each pair is pinned separately.
        const QList<std::tuple<NoticeKind, QString, QString>> expected = {
            {NoticeKind::NewOrders, u"您有新的生效定单"_s, u"1"_s},
            {NoticeKind::ModifiedOrders, u"您有修改的生效定单"_s, u"6"_s},
            {NoticeKind::TodaysWeddings, u"今天有举行婚礼的客户"_s, u"5"_s},
            {NoticeKind::Shortage, u"库存有物品缺货"_s, u"3"_s},
            {NoticeKind::OverStock, u"库存内有超储物品"_s, u"2"_s},
            {NoticeKind::OverdueOrders, u"您有过期未查看的定单"_s, u"7"_s},
        };
        for (const auto &[kind, text, kindText] : expected) {
            QCOMPARE(Reminders::noticeText(kind), text);
            QCOMPARE(Reminders::kindText(kind), kindText);
        }
    }

    void emptyDatabaseFindsNothing()
    {
        // Because finds() stops the run on a query error, this also proves that every check's
        // query runs on empty tables.
        for (NoticeKind kind : Everything)
            QVERIFY(!finds(kind));
    }

    // One order alone in the database: which order checks it raises.
    void orderChecks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("viewed"); // "-" for null
        QTest::addColumn<QDate>("wedding");
        QTest::addColumn<Kinds>("expected");

        // One effective, unviewed order with a wedding tomorrow raises NewOrders only; it is
        // neither today's wedding nor overdue.
        QTest::newRow("new effective order") << u"生效"_s << u"未查看"_s << Tomorrow << Kinds{NoticeKind::NewOrders};
        QTest::newRow("viewed effective order") << u"生效"_s << u"已查看"_s << Tomorrow << Kinds();
        QTest::newRow("modified, viewed or not")
            << u"修改"_s << u"已查看"_s << Tomorrow << Kinds{NoticeKind::ModifiedOrders};
        // NewOrders counts only 生效 orders, so an unviewed 修改 order raises ModifiedOrders alone.
        QTest::newRow("modified, unviewed: not a new order")
            << u"修改"_s << u"未查看"_s << Tomorrow << Kinds{NoticeKind::ModifiedOrders};
        QTest::newRow("effective wedding today")
            << u"生效"_s << u"已查看"_s << Today << Kinds{NoticeKind::TodaysWeddings};
        // TodaysWeddings counts only 生效 orders, so a 修改 order with a wedding today raises
        // ModifiedOrders only.
        QTest::newRow("modified wedding today: only effective ones count")
            << u"修改"_s << u"已查看"_s << Today << Kinds{NoticeKind::ModifiedOrders};
        QTest::newRow("reservation today") << u"预定"_s << u"-"_s << Today << Kinds();
        QTest::newRow("lost order today") << u"过期"_s << u"已查看"_s << Today << Kinds();
        // A wedding in the past alone is not overdue; the order must also be unviewed, as the next
        // row shows.
        QTest::newRow("effective wedding yesterday, viewed") << u"生效"_s << u"已查看"_s << Yesterday << Kinds();
        QTest::newRow("new effective order, wedding passed")
            << u"生效"_s << u"未查看"_s << Yesterday << Kinds{NoticeKind::NewOrders, NoticeKind::OverdueOrders};
    }
    void orderChecks()
    {
        QFETCH(QString, state);
        QFETCH(QString, viewed);
        QFETCH(QDate, wedding);
        QFETCH(Kinds, expected);

        // "-" becomes an invalid QVariant, which order() writes as NULL.
        order(1, state, viewed == u"-"_s ? QVariant() : QVariant(viewed), wedding);
        Kinds found;
        // Walking Everything keeps found in the same order as the expected lists.
        for (NoticeKind kind : Everything) {
            if (finds(kind))
                found << kind;
        }
        QCOMPARE(found, expected);
    }

    // The overdue reminder names what 失效定单 will sweep: exactly the orders the sweep changes.
    void overdueCheckFindsWhatTheSweepTakes_data()
    {
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QVariant>("viewed");
        QTest::addColumn<QDate>("wedding");
        QTest::addColumn<bool>("overdue");

        const QVariant unviewed = u"未查看"_s;
        QTest::newRow("effective, unviewed, yesterday") << QVariant(u"生效"_s) << unviewed << Yesterday << true;
        // The state hardly matters for overdue: a 修改 order, a reservation or a row with no state
        // counts once it is unviewed and its wedding is past.
        QTest::newRow("modified, unviewed, last year") << QVariant(u"修改"_s) << unviewed << Today.addYears(-1) << true;
        QTest::newRow("reservation marked unviewed") << QVariant(u"预定"_s) << unviewed << Yesterday << true;
        QTest::newRow("no state at all") << QVariant() << unviewed << Yesterday << true;
        // A NULL viewed flag is not the same as 未查看, so this row is not overdue.
        QTest::newRow("reservation without a viewed flag") << QVariant(u"预定"_s) << QVariant() << Yesterday << false;
        QTest::newRow("viewed") << QVariant(u"生效"_s) << QVariant(u"已查看"_s) << Yesterday << false;
        // A 过期 order is already lost, so it is neither reported nor changed by the sweep.
        QTest::newRow("already lost") << QVariant(u"过期"_s) << unviewed << Yesterday << false;
        // The wedding must be strictly before today; a wedding on the clock's date is not yet
        // overdue.
        QTest::newRow("wedding today") << QVariant(u"生效"_s) << unviewed << Today << false;
        // A NULL wedding date never makes an order overdue.
        QTest::newRow("no wedding date") << QVariant(u"生效"_s) << unviewed << QDate() << false;
    }
    void overdueCheckFindsWhatTheSweepTakes()
    {
        QFETCH(QVariant, state);
        QFETCH(QVariant, viewed);
        QFETCH(QDate, wedding);
        QFETCH(bool, overdue);

        order(1, state, viewed, wedding);
        QCOMPARE(finds(NoticeKind::OverdueOrders), overdue);

        // The whole table is captured before the sweep, so the comparison below reveals whether
        // the sweep changed any row; the check and the sweep must agree row by row.
        const QStringList before = orders();
        QVERIFY(EffectiveOrderList::sweepExpired(db(), Today).ok());
        QCOMPARE(orders() != before, overdue);
        // The check finds nothing afterwards in every row: overdue rows because the sweep changed
        // them, the others because they never matched.
        QVERIFY(!finds(NoticeKind::OverdueOrders)); // swept, it is no longer reported
    }

    void stockLimits_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("lower");
        QTest::addColumn<QVariant>("upper");
        QTest::addColumn<Kinds>("expected");

        QTest::newRow("within") << QVariant(5) << QVariant(2) << QVariant(10) << Kinds();
        // Both limits are inclusive: quantity 2 with lower limit 2, or 10 with upper limit 10,
        // raises nothing; only 1 (below 2) or 11 (above 10) does.
        QTest::newRow("at the lower limit") << QVariant(2) << QVariant(2) << QVariant(10) << Kinds();
        QTest::newRow("at the upper limit") << QVariant(10) << QVariant(2) << QVariant(10) << Kinds();
        QTest::newRow("below") << QVariant(1) << QVariant(2) << QVariant(10) << Kinds{NoticeKind::Shortage};
        QTest::newRow("negative stock") << QVariant(-3) << QVariant(0) << QVariant(10) << Kinds{NoticeKind::Shortage};
        QTest::newRow("above") << QVariant(11) << QVariant(2) << QVariant(10) << Kinds{NoticeKind::OverStock};
        // 10.5 against an upper limit of 10 is over-stock, so quantities are not rounded to whole
        // numbers.
        QTest::newRow("fractions") << QVariant(10.5) << QVariant(2) << QVariant(10) << Kinds{NoticeKind::OverStock};
        // With both limits NULL, a quantity of 5 raises neither notice.
        QTest::newRow("no limits") << QVariant(5) << QVariant() << QVariant() << Kinds();
    }
    void stockLimits()
    {
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, lower);
        QFETCH(QVariant, upper);
        QFETCH(Kinds, expected);

        // Invalid data values become NullValue, so the limit columns are written as NULL.
        stockItem(u"玫瑰"_s, quantity, lower.isValid() ? lower : NullValue, upper.isValid() ? upper : NullValue);
        Kinds found;
        for (NoticeKind kind : {NoticeKind::Shortage, NoticeKind::OverStock}) {
            if (finds(kind))
                found << kind;
        }
        QCOMPARE(found, expected);
    }

    void failedCheckIsAnError()
    {
        // Dropping kucunbiao makes the Shortage query fail. reminders() is called directly because
        // finds() would stop the run on the error.
        QVERIFY(execute(db(), u"drop table kucunbiao"_s));
        const Result<bool> found = reminders().finds(NoticeKind::Shortage);
        QVERIFY(!found);
        QCOMPARE(found.error().kind, ErrorKind::Database);
    }

    void acknowledging_data()
    {
        QTest::addColumn<NoticeKind>("kind");
        QTest::addColumn<QStringList>("expected");

        // The orders before: 1 生效/未查看 today, 2 生效/未查看 tomorrow, 3 修改/未查看 today,
        // 4 修改/已查看 next year, 5 预定 unviewed today, 6 过期/未查看 yesterday.
        QTest::newRow("new orders: every effective order viewed")
            << NoticeKind::NewOrders << QStringList{u"1:生效/已查看"_s, u"2:生效/已查看"_s, u"3:修改/未查看"_s,
                                                    u"4:修改/已查看"_s, u"5:预定/未查看"_s, u"6:过期/未查看"_s};
        // Every 修改 order (3 and 4) becomes 生效 and viewed, whatever its wedding date or its earlier
        // flag.
        QTest::newRow("modified orders: every one effective and viewed")
            << NoticeKind::ModifiedOrders << QStringList{u"1:生效/未查看"_s, u"2:生效/未查看"_s, u"3:生效/已查看"_s,
                                                         u"4:生效/已查看"_s, u"5:预定/未查看"_s, u"6:过期/未查看"_s};
        // Only orders 1 and 3, whose weddings are today, are marked viewed, and the 修改 order 3
        // also becomes 生效; reservation 5, also dated today, is left alone.
        QTest::newRow("today's weddings: only today's effective and modified")
            << NoticeKind::TodaysWeddings << QStringList{u"1:生效/已查看"_s, u"2:生效/未查看"_s, u"3:生效/已查看"_s,
                                                         u"4:修改/已查看"_s, u"5:预定/未查看"_s, u"6:过期/未查看"_s};
        // The stock kinds and OverdueOrders leave every order row as it was.
        const QStringList untouched{u"1:生效/未查看"_s, u"2:生效/未查看"_s, u"3:修改/未查看"_s,
                                    u"4:修改/已查看"_s, u"5:预定/未查看"_s, u"6:过期/未查看"_s};
        QTest::newRow("shortage writes nothing") << NoticeKind::Shortage << untouched;
        QTest::newRow("over-stock writes nothing") << NoticeKind::OverStock << untouched;
        QTest::newRow("overdue writes nothing (失效定单 sweeps)") << NoticeKind::OverdueOrders << untouched;
    }
    void acknowledging()
    {
        QFETCH(NoticeKind, kind);
        QFETCH(QStringList, expected);

        order(1, u"生效"_s, u"未查看"_s, Today);
        order(2, u"生效"_s, u"未查看"_s, Tomorrow);
        order(3, u"修改"_s, u"未查看"_s, Today);
        order(4, u"修改"_s, u"已查看"_s, Today.addYears(1));
        order(5, u"预定"_s, u"未查看"_s, Today);
        order(6, u"过期"_s, u"未查看"_s, Yesterday);
        QVERIFY(reminders().acknowledge(kind).ok());
        QCOMPARE(orders(), expected);
        // Whatever acknowledge writes, no transaction may be left open afterwards.
        QCOMPARE(db().transactionDepth(), 0);
    }

    // Today's second update fails: the first is undone with it.
    void failedAcknowledgementChangesNothing()
    {
        order(1, u"生效"_s, u"未查看"_s, Today);
        order(3, u"修改"_s, u"未查看"_s, Today);
        // From here on, any update of order 3, the 修改 one, is refused, while order 1 can still be
        // updated.
        refuseUpdatesOfModifiedOrders();
        const QStringList before = orders();

        const Status status = reminders().acknowledge(NoticeKind::TodaysWeddings);
        QVERIFY(!status);
        // The caller gets DataProcessingError as the message, not the database's own error text.
        QCOMPARE(status.message(), DataProcessingError);
        QCOMPARE(orders(), before);
        QCOMPARE(db().transactionDepth(), 0);

        // ModifiedOrders has only order 3 to update, so it fails outright and nothing changes.
        QVERIFY(!reminders().acknowledge(NoticeKind::ModifiedOrders));
        QCOMPARE(orders(), before);
        // What the trigger allows still goes through afterwards.
        QVERIFY(reminders().acknowledge(NoticeKind::NewOrders).ok());
        // NewOrders touches only the effective order 1, which the trigger allows.
        QCOMPARE(orders(), (QStringList{u"1:生效/已查看"_s, u"3:修改/未查看"_s}));
    }
};

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
