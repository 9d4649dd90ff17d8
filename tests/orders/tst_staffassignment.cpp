/*
 * Exercises StaffAssignment against a fresh test database for each test function and data row.
 * Each database holds orders 7 and 8 of shop "02", both on the same wedding date and in state 修改,
 * and six staff rows. The tests cover listing positions and names, looking up a person, and the
 * rule that keeps busy photographers out. They also cover what one assignment writes (an
 * assignment row, an expense line and a state change), totals kept in exact cents, and removal
 * with its lock rule. Refused input, a statement that fails midway and two connections racing must
 * each leave the tables as before, which staffSnapshot compares.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "StaffRows.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "orders/CustomerBlock.h"
#include "orders/EffectiveOrderService.h"
#include "orders/StaffAssignment.h"

#include <QTest>
#include <QThread>

#include <latch>

using namespace Qt::StringLiterals;

namespace {

// Order 7 receives the assignments; order 8 holds the earlier work that must never be touched or
// counted.
constexpr qint64 OrderNo = 7;
const QString OrderShop = u"02"_s;
// Both dates end up in the written rows: Wedding as the assignment's 工作日期 ("2026-10-01") and Today
// as the expense 日期 ("2026-05-04").
const QDate Wedding(2026, 10, 1);
const QDate Today(2026, 5, 4);
const QString Host = u"主持人"_s;
const QString MakeUp = u"化妆师"_s;
const QString Photographer = u"照相师"_s;

// Builds a complete request for order 7. The fee text is parsed and dereferenced at once, so only
// texts that parseFee accepts may be passed; badInputWritesNothing calls this only after its own
// parseFee succeeded. Today is set in the request itself, so the expense date does not depend on
// the clock.
StaffAssignment::Request request(const QString &position, const QString &name, const QString &fee = u"350.5"_s)
{
    StaffAssignment::Request r;
    r.orderNo = OrderNo;
    r.position = position;
    r.name = name;
    r.contact = u"13900001111"_s;
    r.address = u"中山路1号"_s;
    r.appraisal = u"细心"_s;
    r.fee = *StaffAssignment::parseFee(fee);
    r.remark = u"早到"_s;
    r.today = Today;
    return r;
}

// Takes the list by value and returns it sorted, so the photographer names can be compared without
// depending on the order names() returns them in.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestStaffAssignment : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    // Valid only between init and cleanup, because cleanup destroys the database this reference
    // points into.
    TDataModule1 &db() { return m_database->db(); }
    // Changes the ceremony of order 7 only. A QVERIFY failure here returns from this helper alone;
    // the calling test records the failure but keeps running.
    void setCeremony(const QString &time)
    {
        QVERIFY(execute(db(), u"update dingdanbiao set 典礼时间=:t where 定单号=7"_s, {{u"t"_s, time}}));
    }

private Q_SLOTS:
    void init()
    {
        // A new database for every test function and every data row, so no row written by one case
        // is seen by another.
        m_database = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_database);
        // Ceremony 12:30 is the time the photographer rule measures against. State 修改 lets
        // assigningWritesTheRowTheExpenseAndTheState see the switch to 生效.
        addOrder(db(), {.orderNo = OrderNo,
                        .shop = OrderShop,
                        .state = u"修改"_s,
                        .groom = u"张三"_s,
                        .wedding = Wedding,
                        .time = u"12:30:00"_s,
                        .signedAmount = 3000});
        // Same shop and date as order 7, so work booked on it clashes in time with order 7's
        // ceremony.
        addOrder(db(),
                 {.orderNo = 8, .shop = OrderShop, .state = u"修改"_s, .wedding = Wedding, .time = u"10:00:00"_s});
        // 张三 is added twice, as Photographer here and as 摄像师 further down, so every lookup has to
        // match position and name together.
        addStaff(db(), {.name = u"张三"_s,
                        .position = Photographer,
                        .contact = u"138"_s,
                        .fee = 500,
                        .appraisal = u"稳重"_s,
                        .address = u"东街"_s});
        addStaff(db(), {.name = u"李四"_s, .position = Photographer, .fee = 300});
        addStaff(db(), {.name = u"王五"_s, .position = Photographer}); // no fee
        addStaff(db(), {.name = u"赵六"_s, .position = MakeUp, .fee = 300});
        addStaff(db(), {.name = u"钱七"_s, .position = Host, .fee = 300});
        addStaff(db(), {.name = u"张三"_s, .position = u"摄像师"_s, .fee = 300});
    }
    void cleanup() { m_database.reset(); }

    void positionsAndPeople()
    {
        StaffAssignment staff(db());
        // One entry per distinct position: the three photographers give one Photographer entry,
        // and 张三's second position gives 摄像师. The list comes back in exactly this order.
        QCOMPARE(*staff.positions(), (QStringList{Host, MakeUp, u"摄像师"_s, Photographer}));
        QCOMPARE(sorted(*staff.names(OrderNo, Photographer)), sorted({u"张三"_s, u"李四"_s, u"王五"_s}));
        QCOMPARE(*staff.names(OrderNo, MakeUp), QStringList{u"赵六"_s});
        // An unknown position is still a successful result, with an empty list.
        QVERIFY(staff.names(OrderNo, u"无此职务"_s)->isEmpty());

        const Result<StaffAssignment::Person> zhang = staff.person(Photographer, u"张三"_s);
        QCOMPARE(zhang->contact, u"138"_s);
        QCOMPARE(zhang->address, u"东街"_s);
        QCOMPARE(zhang->appraisal, u"稳重"_s);
        QCOMPARE(zhang->fee, u"500"_s);
        // A null fee shows "0"; someone not in the staff table shows nothing.
        QCOMPARE(staff.person(Photographer, u"王五"_s)->fee, u"0"_s);
        // 张三 has no MakeUp row, yet the call still returns a Person whose fields are empty and
        // whose fee is "0".
        const Result<StaffAssignment::Person> nobody = staff.person(MakeUp, u"张三"_s);
        QVERIFY(nobody->contact.isEmpty() && nobody->address.isEmpty());
        QCOMPARE(nobody->fee, u"0"_s);
    }

    // The photographer rule: the first assignment of the person in the position on the wedding
    // date is compared with the ceremony; less than 180 whole minutes apart leaves them out.
    void photographersBusyNearTheCeremonyAreLeftOut_data()
    {
        QTest::addColumn<QString>("asked");     // the position whose names are listed
        QTest::addColumn<QString>("position");  // of the earlier assignments of 张三
        QTest::addColumn<QDate>("day");         // their working date
        QTest::addColumn<QStringList>("times"); // their times, in the order they were made
        QTest::addColumn<QString>("ceremony");  // this order's ceremony time
        QTest::addColumn<bool>("listed");       // 张三 is offered
        const QDate nextDay = Wedding.addDays(1);
        // 10:00 to 12:30 is 150 minutes, under 180, so 张三 is not offered.
        QTest::newRow("150 minutes") << Photographer << Photographer << Wedding << QStringList{u"10:00:00"_s}
                                     << u"12:30:00"_s << false;
        QTest::newRow("210 minutes") << Photographer << Photographer << Wedding << QStringList{u"10:00:00"_s}
                                     << u"13:30:00"_s << true;
        // 12:59:59 − 10:00:00 is 179 minutes 59 seconds, which counts as 179 whole minutes and is
        // refused. The next row, at exactly 180, is listed.
        QTest::newRow("179 minutes and 59 seconds")
            << Photographer << Photographer << Wedding << QStringList{u"10:00:00"_s} << u"12:59:59"_s << false;
        QTest::newRow("exactly 180 minutes")
            << Photographer << Photographer << Wedding << QStringList{u"10:00:00"_s} << u"13:00:00"_s << true;
        // Work at 14:00 is 90 minutes after a 12:30 ceremony, and that also leaves 张三 out, so the
        // gap counts in both directions.
        QTest::newRow("after the ceremony")
            << Photographer << Photographer << Wedding << QStringList{u"14:00:00"_s} << u"12:30:00"_s << false;
        QTest::newRow("same time") << Photographer << Photographer << Wedding << QStringList{u"12:30:00"_s}
                                   << u"12:30:00"_s << false;
        // The same time on the next day is never a clash.
        QTest::newRow("another day") << Photographer << Photographer << nextDay << QStringList{u"12:30:00"_s}
                                     << u"12:30:00"_s << true;
        // Work booked in another position does not block a Photographer listing, and asking for
        // another position skips the rule entirely.
        QTest::newRow("another position's work")
            << Photographer << u"摄像师"_s << Wedding << QStringList{u"12:30:00"_s} << u"12:30:00"_s << true;
        QTest::newRow("other positions are always listed")
            << u"摄像师"_s << u"摄像师"_s << Wedding << QStringList{u"12:30:00"_s} << u"12:30:00"_s << true;
        // Only the first row counts, in the order the rows were made (not the order of the times).
        QTest::newRow("first far, second near") << Photographer << Photographer << Wedding
                                                << QStringList{u"18:00:00"_s, u"12:00:00"_s} << u"12:30:00"_s << true;
        // The first row, 12:00, is 30 minutes away and leaves him out, even though the second row,
        // at 08:00, is 270 minutes away.
        QTest::newRow("first near, second far") << Photographer << Photographer << Wedding
                                                << QStringList{u"12:00:00"_s, u"08:00:00"_s} << u"12:30:00"_s << false;
    }
    void photographersBusyNearTheCeremonyAreLeftOut()
    {
        QFETCH(QString, asked);
        QFETCH(QString, position);
        QFETCH(QDate, day);
        QFETCH(QStringList, times);
        QFETCH(QString, ceremony);
        QFETCH(bool, listed);
        // The ceremony is set before the earlier work is added, so every row compares against the
        // time under test.
        setCeremony(ceremony);
        // 李四 works at the very same time elsewhere in another position: that never counts.
        addAssignment(db(),
                      {.orderNo = 8, .position = u"摄像师"_s, .name = u"李四"_s, .day = Wedding, .time = ceremony},
                      Earlier);
        // Rows are added in list order, because only the first one made counts.
        for (const QString &time : times)
            addAssignment(db(), {.orderNo = 8, .position = position, .name = u"张三"_s, .day = day, .time = time},
                          Earlier);

        // A fresh StaffAssignment reads the rows just written.
        const Result<QStringList> names = StaffAssignment(db()).names(OrderNo, asked);
        QVERIFY2(names.ok(), qPrintable(names.error().detail));
        QCOMPARE(names->contains(u"张三"_s), listed);
        // Only 张三 depends on the row's data; 李四 (busy only as 摄像师) and 王五 (no work at all) stay
        // listed.
        if (asked == Photographer)
            QVERIFY(names->contains(u"李四"_s) && names->contains(u"王五"_s));
    }

    void assigningWritesTheRowTheExpenseAndTheState_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("remark");
        // An administrator's assignment gets "Lock!" in front of its remark. "350.50" is stored as
        // "350.5", so trailing zeros are dropped.
        QTest::newRow("data operator") << false << u"350.5"_s << u"350.5"_s << u"早到"_s;
        QTest::newRow("administrator: locked") << true << u"350.50"_s << u"350.5"_s << u"Lock!早到"_s;
        // An empty fee parses to 0, and surrounding blanks are trimmed: " 12 " becomes "12".
        QTest::newRow("empty fee is 0") << false << QString() << u"0"_s << u"早到"_s;
        QTest::newRow("fee with blanks") << false << u" 12 "_s << u"12"_s << u"早到"_s;
    }
    void assigningWritesTheRowTheExpenseAndTheState()
    {
        QFETCH(bool, administrator);
        QFETCH(QString, fee);
        QFETCH(QString, stored);
        QFETCH(QString, remark);
        StaffAssignment staff(db());
        StaffAssignment::Request r = request(MakeUp, u"赵六"_s, fee);
        r.byAdministrator = administrator;
        // The result is the order's staff total after the insert. Here that is just this one fee.
        const Result<Money> total = staff.assign(r);
        QVERIFY2(total.ok(), qPrintable(total.error().detail));
        QCOMPARE(total->toString(), stored);

        // 工作日期 and 工作时间 come from order 7's wedding date and ceremony, not from the request; 状态 is
        // left null and reads back as an empty string.
        const Row expectedRow{{u"定单号"_s, u"7"_s},
                              {u"职务"_s, MakeUp},
                              {u"姓名"_s, u"赵六"_s},
                              {u"联系方式"_s, u"13900001111"_s},
                              {u"地址"_s, u"中山路1号"_s},
                              {u"特征评价"_s, u"细心"_s},
                              {u"费用"_s, stored},
                              {u"工作日期"_s, u"2026-10-01"_s},
                              {u"工作时间"_s, u"12:30:00"_s},
                              {u"备注"_s, remark},
                              {u"状态"_s, QString()}};
        QCOMPARE(rows(db(), u"select * from renyuanfenpeibiao"_s), QList<Row>{expectedRow});
        // The expense line takes its 分类 from the position, its 名称 from the name, its 金额 from the
        // fee, its 日期 from Request::today and its 门店编号 from the order's shop. The remaining
        // columns stay null.
        const Row expectedExpense{{u"定单号"_s, u"7"_s},    {u"支出类别"_s, u"人员支出"_s}, {u"分类"_s, MakeUp},
                                  {u"名称"_s, u"赵六"_s},   {u"数量"_s, QString()},         {u"金额"_s, stored},
                                  {u"经办人"_s, QString()}, {u"日期"_s, u"2026-05-04"_s},   {u"门店编号"_s, OrderShop},
                                  {u"备注"_s, QString()},   {u"付款金额"_s, QString()}};
        QCOMPARE(rows(db(), u"select * from dingdanzhichufeiyongbiao"_s), QList<Row>{expectedExpense});
        // Assigning moves order 7 from 修改 to 生效 and leaves order 8 in its old state.
        QCOMPARE(stateOf(db(), OrderNo), u"生效"_s);
        QCOMPARE(stateOf(db(), 8), u"修改"_s);
        // After assign, the shared dataset shows the order's assignments.
        QCOMPARE(texts(staff.dataset(), u"姓名"_s), QStringList{u"赵六"_s});
    }

    void theListAndTheTotalInExactCents()
    {
        StaffAssignment staff(db());
        // Order 8's host assignment must not be counted in order 7's total.
        addAssignment(db(), {.orderNo = 8, .position = Host, .name = u"钱七"_s, .day = Wedding, .time = u"10:00:00"_s},
                      Earlier);
        QVERIFY(staff.assign(request(MakeUp, u"赵六"_s, u"0.1"_s)).ok());
        // Others than photographers may be assigned twice.
        QVERIFY(staff.assign(request(MakeUp, u"赵六"_s, u"0.2"_s)).ok());
        const Result<Money> total = staff.assign(request(Host, u"钱七"_s, u"1234.56"_s));
        // 0.1 + 0.2 + 1234.56 = 1234.86 exactly, with no binary floating-point drift.
        QCOMPARE(total->toString(), u"1234.86"_s);
        QCOMPARE(staff.total(OrderNo)->toString(), u"1234.86"_s);
        // An order with no assignments, or no order at all (99), totals 0 rather than failing.
        QCOMPARE(staff.total(99)->toString(), u"0"_s);

        // showAll reloads the dataset named "qryryfpb", which lists the rows in the order they
        // were made.
        QVERIFY(staff.showAll(OrderNo));
        QCOMPARE(staff.dataset()->name(), u"qryryfpb"_s);
        QCOMPARE(texts(staff.dataset(), u"费用"_s), (QStringList{u"0.1"_s, u"0.2"_s, u"1234.56"_s}));
        QCOMPARE(staff.rowAt(2).position, Host);
        QCOMPARE(staff.rowAt(2).name, u"钱七"_s);
        // With three rows, index 3 and index -1 both return an empty row instead of failing.
        QVERIFY(staff.rowAt(3).isEmpty());
        QVERIFY(staff.rowAt(-1).isEmpty());

        // Removing takes every assignment of the person in that position and their expense lines.
        const Result<Money> left = staff.remove(OrderNo, staff.rowAt(0), false);
        QCOMPARE(left->toString(), u"1234.56"_s);
        QCOMPARE(texts(staff.dataset(), u"姓名"_s), QStringList{u"钱七"_s});
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), 1);
        QCOMPARE(rowsOf(db(), u"renyuanfenpeibiao"_s, 8), 1);
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<QString>("message");
        // Each bad text, including negative amounts and a number followed by text, is refused by
        // parseFee itself.
        for (const QString &bad : {u"1.2.3"_s, u"abc"_s, u"-1"_s, u"-0.01"_s, u"12元"_s})
            QTest::addRow("fee \"%s\"", qPrintable(bad))
                << bad << MakeUp << u"赵六"_s << OrderNo << StaffAssignment::FeeInvalid;
        QTest::newRow("no name") << u"1"_s << MakeUp << QString() << OrderNo << StaffAssignment::NoName;
        QTest::newRow("blank name") << u"1"_s << MakeUp << u"  "_s << OrderNo << StaffAssignment::NoName;
        // Order number 0 is refused as no order, while 99, which does not exist, gives
        // EffectiveOrderService's OrderGone message.
        QTest::newRow("no order") << u"1"_s << MakeUp << u"赵六"_s << qint64(0) << StaffAssignment::NoOrder;
        QTest::newRow("order gone") << u"1"_s << MakeUp << u"赵六"_s << qint64(99) << EffectiveOrderService::OrderGone;
        // 张三 is a photographer of this order already (see below).
        QTest::newRow("photographer twice")
            << u"1"_s << Photographer << u"张三"_s << OrderNo << StaffAssignment::PhotographerTwice;
        // "婚礼照相" does not contain the whole Photographer text, yet it is still treated as a
        // photographer position.
        QTest::newRow("photographer word inside the position")
            << u"1"_s << u"婚礼照相"_s << u"张三"_s << OrderNo << StaffAssignment::PhotographerTwice;
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, fee);
        QFETCH(QString, position);
        QFETCH(QString, name);
        QFETCH(qint64, orderNo);
        QFETCH(QString, message);
        // 张三's existing row lies three days after the wedding, so a PhotographerTwice refusal
        // comes from the order already having him and not from the time rule.
        addAssignment(db(),
                      {.orderNo = OrderNo,
                       .position = position,
                       .name = u"张三"_s,
                       .day = Wedding.addDays(3),
                       .time = u"08:00:00"_s},
                      Earlier);
        const QString before = staffSnapshot(db());

        // The typed fee is checked first; the assignment checks the rest.
        const Result<Money> parsed = StaffAssignment::parseFee(fee);
        QString said;
        if (!parsed) {
            said = parsed.message();
        } else {
            StaffAssignment::Request r = request(position, name, fee);
            r.orderNo = orderNo;
            said = StaffAssignment(db()).assign(r).message();
        }
        QCOMPARE(said, message);
        QCOMPARE(staffSnapshot(db()), before);
    }

    void aNegativeFeeIsRefusedByTheAssignmentToo()
    {
        const QString before = staffSnapshot(db());
        StaffAssignment::Request r = request(MakeUp, u"赵六"_s);
        // Money::fromCents(-1) never passes through parseFee, so this shows that assign repeats
        // the check on its own.
        r.fee = Money::fromCents(-1);
        QCOMPARE(StaffAssignment(db()).assign(r).message(), StaffAssignment::FeeInvalid);
        QCOMPARE(staffSnapshot(db()), before);
    }

    // Removing as someone who is not an administrator is refused when any row that would go is
    // locked, the first one or another.
    void lockedAssignmentsStay_data()
    {
        QTest::addColumn<QStringList>("remarks"); // of 张三's rows on the order, in the order they were made
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("removed");
        QTest::newRow("unlocked") << QStringList{u"早到"_s, QString()} << false << true;
        // Any row that would go blocks the removal, whether it is the first or a later one.
        QTest::newRow("first locked") << QStringList{u"Lock!总店"_s, u"早到"_s} << false << false;
        QTest::newRow("second locked") << QStringList{u"早到"_s, u"Lock!总店"_s} << false << false;
        // "Locked" counts as locked without the "!", while "lock!总店" does not, so the match is
        // case-sensitive.
        QTest::newRow("Lock without mark") << QStringList{u"Locked"_s} << false << false;
        QTest::newRow("lower-case lock is no lock") << QStringList{u"lock!总店"_s} << false << true;
        QTest::newRow("administrator") << QStringList{u"早到"_s, u"Lock!总店"_s} << true << true;
    }
    void lockedAssignmentsStay()
    {
        QFETCH(QStringList, remarks);
        QFETCH(bool, administrator);
        QFETCH(bool, removed);
        for (const QString &remark : remarks)
            addAssignment(db(),
                          {.orderNo = OrderNo,
                           .position = Photographer,
                           .name = u"张三"_s,
                           .day = Wedding,
                           .time = u"12:30:00"_s,
                           .remark = remark},
                          Earlier);
        // What stays in any case: the same person in another position, another order, other expenses.
        addAssignment(db(),
                      {.orderNo = OrderNo,
                       .position = u"摄像师"_s,
                       .name = u"张三"_s,
                       .day = Wedding,
                       .time = u"12:30:00"_s,
                       .remark = u"Lock!"_s},
                      Earlier);
        addAssignment(
            db(), {.orderNo = 8, .position = Photographer, .name = u"张三"_s, .day = Wedding, .time = u"10:00:00"_s},
            Earlier);
        // One personnel expense line is added per Photographer assignment row, matching what
        // removal deletes; the remark itself is not used.
        for (const QString &remark : remarks) {
            Q_UNUSED(remark);
            addExpense(db(), {.orderNo = OrderNo, .kind = u"人员支出"_s, .category = Photographer, .name = u"张三"_s});
        }
        addExpense(db(), {.orderNo = OrderNo, .kind = u"人员支出"_s, .category = u"摄像师"_s, .name = u"张三"_s});
        // An expense of another kind (耗材支出) with the same 分类 and 名称 must survive the removal.
        addExpense(db(), {.orderNo = OrderNo, .kind = u"耗材支出"_s, .category = Photographer, .name = u"张三"_s});
        addExpense(db(), {.orderNo = 8, .kind = u"人员支出"_s, .category = Photographer, .name = u"张三"_s});
        const QString before = staffSnapshot(db());

        const Result<Money> left = StaffAssignment(db()).remove(OrderNo, {Photographer, u"张三"_s}, administrator);
        if (!removed) {
            QCOMPARE(left.message(), StaffAssignment::Locked);
            // A refused removal deletes nothing at all, not even the unlocked rows.
            QCOMPARE(staffSnapshot(db()), before);
            return;
        }
        QVERIFY2(left.ok(), qPrintable(left.error().detail));
        QCOMPARE(left->toString(), u"100"_s);
        // The only Photographer row left in the whole table is order 8's.
        QCOMPARE(value(db(), u"select count(*) from renyuanfenpeibiao where 职务=:p"_s, {{u"p"_s, Photographer}}),
                 u"1"_s);
        QCOMPARE(rowsOf(db(), u"renyuanfenpeibiao"_s, OrderNo), 1);
        // Likewise, the only Photographer personnel line left is order 8's, while order 7 keeps
        // its 摄像师 line and its 耗材支出 line.
        QCOMPARE(value(db(), u"select count(*) from dingdanzhichufeiyongbiao where 分类=:p and 支出类别='人员支出'"_s,
                       {{u"p"_s, Photographer}}),
                 u"1"_s);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), 2);
    }

    void removingWithNothingClickedWritesNothing()
    {
        addAssignment(
            db(), {.orderNo = OrderNo, .position = MakeUp, .name = u"赵六"_s, .day = Wedding, .time = u"12:30:00"_s},
            Earlier);
        const QString before = staffSnapshot(db());
        // An empty row is refused with NoRow even for an administrator.
        QCOMPARE(StaffAssignment(db()).remove(OrderNo, {}, true).message(), StaffAssignment::NoRow);
        QCOMPARE(staffSnapshot(db()), before);
    }

    // A statement failing halfway (here a table that is gone) leaves every table as it was.
    void aFailureMidwayLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<bool>("removing");
        QTest::addColumn<QString>("table");
        QTest::newRow("assigning, expense line") << false << u"dingdanzhichufeiyongbiao"_s;
        QTest::newRow("removing, assignment rows") << true << u"renyuanfenpeibiao"_s;
    }
    void aFailureMidwayLeavesEverythingAsBefore()
    {
        QFETCH(bool, removing);
        QFETCH(QString, table);
        StaffAssignment staff(db());
        // A successful assign first gives the removal case something to delete. Resetting order 7
        // to 修改 means the failing call starts from the state an assignment changes.
        QVERIFY(staff.assign(request(MakeUp, u"赵六"_s)).ok());
        QVERIFY(execute(db(), u"update dingdanbiao set 定单状态='修改' where 定单号=7"_s));
        const QString before = staffSnapshot(db());

        // Renaming the table makes the statement that touches it fail partway through the call:
        // the expense line when assigning, the assignment rows when removing.
        QVERIFY(execute(db(), u"alter table "_s + table + u" rename to gone_table"_s));
        const Result<Money> outcome =
            removing ? staff.remove(OrderNo, {MakeUp, u"赵六"_s}, true) : staff.assign(request(MakeUp, u"赵六"_s));
        QVERIFY(!outcome.ok());
        // The failure comes back as the generic DataProcessingError message, with the kind
        // Database.
        QCOMPARE(outcome.message(), DataProcessingError);
        QCOMPARE(outcome.error().kind, ErrorKind::Database);
        // The table is renamed back before the snapshot is taken, so the snapshot can read it
        // again.
        QVERIFY(execute(db(), u"alter table gone_table rename to "_s + table));
        QCOMPARE(staffSnapshot(db()), before);
    }

    // Two workstations assign the same photographers to the order at the same moment: each is
    // assigned once.
    void concurrentAssignmentsKeepOnePhotographerPerOrder()
    {
        // In each round both workstations try to assign the same name ("照相" plus the round number)
        // to order 7, so exactly one of the two must win.
        constexpr int Rounds = 15;
        // Count 2: neither thread starts assigning until both have opened their own connection.
        std::latch start(2);
        // Each thread writes only its own slot, and the main thread reads the slots only after
        // both wait() calls return.
        int refused[2] = {0, 0};
        QString errors[2];
        auto run = [&](int workstation) {
            std::unique_ptr<TDataModule1> connection = m_database->connectAgain();
            // Both threads arrive before the null check, so a thread that failed to connect never
            // leaves the other one blocked at the latch.
            start.arrive_and_wait();
            if (!connection) {
                errors[workstation] = u"no connection"_s;
                return;
            }
            StaffAssignment staff(*connection);
            for (int round = 0; round < Rounds; ++round) {
                const Result<Money> done = staff.assign(request(Photographer, u"照相%1"_s.arg(round)));
                if (done.ok())
                    continue;
                // Any refusal other than PhotographerTwice ends this thread and records its
                // detail.
                if (done.message() != StaffAssignment::PhotographerTwice) {
                    errors[workstation] = done.error().detail;
                    return;
                }
                ++refused[workstation];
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
        // Fifteen refusals in all means exactly one refusal per round, and the counts below show
        // exactly one row, one expense line and one distinct name per round.
        QCOMPARE(refused[0] + refused[1], Rounds);
        QCOMPARE(rowsOf(db(), u"renyuanfenpeibiao"_s, OrderNo), Rounds);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), Rounds);
        QCOMPARE(value(db(), u"select count(distinct 姓名) from renyuanfenpeibiao"_s), QString::number(Rounds));
    }

    void theCustomerOfTheExport()
    {
        // readOrderCustomer reads the groom, the wedding date and the ceremony of an order; an
        // unknown number gives OrderGone.
        const Result<OrderCustomer> customer = readOrderCustomer(db(), OrderNo);
        QCOMPARE(customer->groom, u"张三"_s);
        QCOMPARE(customer->weddingDate, Wedding);
        QCOMPARE(customer->ceremonyTime, QTime(12, 30));
        QCOMPARE(readOrderCustomer(db(), 99).message(), EffectiveOrderService::OrderGone);
    }
};

QTEST_GUILESS_MAIN(TestStaffAssignment)
#include "tst_staffassignment.moc"
