// Typed text that looks like SQL, like a LIKE wildcard or like nothing a keyboard makes: every
// search must take it literally and every write must keep it as typed, on both backends.

#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "admin/CompanyRecord.h"
#include "admin/StaffRecords.h"
#include "admin/Users.h"
#include "contracts/ContractList.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "finance/Expenses.h"
#include "finance/Payments.h"
#include "finance/StaffFees.h"
#include "goods/Stock.h"
#include "orders/EffectiveOrderList.h"
#include "orders/OrderEntry.h"
#include "orders/ReservationService.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every seeded order, payment and search uses this one shop, so only the typed text tells the rows
// a search should list from those it should not.
const QString Shop = u"01"_s;
const QString Position = u"摄像"_s;
const QDate Wedding(2026, 6, 1);
// The fake clock's day, a month before the wedding, so the seeded payment date and the appointment
// date fall on the same fixed day in every run.
const QDate Today(2026, 5, 1);

// What people paste into a name or phone box, on purpose or not.
QStringList corpus()
{
    // Kept as its own QChar and joined into the text, so the NUL sits inside a corpus entry;
    // stored() later removes it to predict what the database keeps.
    const QChar nul(0);
    // Each entry becomes one data row of every test. The 2500-fold repetition is 10000 characters,
    // long enough for the too-long branches. The blank-padded name exercises trimming. The empty
    // text exercises the blank branches.
    return {
        u"'"_s,
        u"\""_s,
        u"O'Brien \"Bob\""_s,
        u"'--"_s,
        u"; drop table dingdanbiao; --"_s,
        u"%"_s,
        u"_"_s,
        u"\\"_s,
        u"\\%"_s,
        u"%_\\"_s,
        u"' or '1'='1"_s,
        u") or (1=1"_s,
        u"/* */"_s,
        u"张" + nul + u"三"_s,
        u"\u202E张三\u200F"_s,
        u"👰🤵💍"_s,
        u"👩\u200D❤\uFE0F\u200D👨"_s, // a couple as one ZWJ sequence
        u"e\u0301\u0308李"_s,       // combining marks
        u"＇＂％"_s,
        QString(u"婚礼%_"_s).repeated(2500),
        u"  王五  "_s,
        u""_s,
    };
}

// A data row's name: printable, short, NUL and marks spelled out.
QByteArray label(const QString &text)
{
    QString shown;
    // Only the first 24 characters are shown. Anything at or above U+2000 is written as four-digit
    // hex, as is anything unprintable: CJK, emoji surrogate halves and the direction and joiner
    // marks alike. A NUL becomes <0000>.
    for (const QChar c : text.left(24)) {
        if (c.isPrint() && c.unicode() < 0x2000)
            shown += c;
        else
            shown += u"<%1>"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    // The 10000-character entry gets its 24 escaped characters followed by "…(10000 chars)", so
    // the row name stays short but shows the real length.
    if (text.size() > 24)
        shown += u"…(%1 chars)"_s.arg(text.size());
    // The empty corpus text would otherwise give an empty row name, so it is named "<empty>".
    return shown.isEmpty() ? QByteArrayLiteral("<empty>") : shown.toUtf8();
}

// What the database keeps of a typed text: all of it but NUL characters, on both backends.
QString stored(const QString &typed) { return QString(typed).remove(QChar(0)); }

// Shared by every _data slot, so each test runs once per corpus text under the same row names.
void addCorpusRows()
{
    QTest::addColumn<QString>("typed");
    for (const QString &text : corpus())
        QTest::newRow(label(text).constData()) << text;
}

// The decoy's texts: what a wildcard or an unescaped quote would find besides the typed row.
// It ends in the text before the NUL of the corpus, which a search cut short at the NUL would find.
const QString Decoy = u"对照张"_s;
// No corpus text equals this phone, so a phone search lists the decoys only for a blank text or
// when a wildcard or quote is not taken literally.
const QString DecoyPhone = u"13800000000"_s;

} // namespace

// init and cleanup build and drop the fixture around every data row, so each corpus text starts on
// tables that no other row has written to.
class TestInjectionCorpus : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Services that read today's date see the same fixed morning in every run.
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};

    // Valid only between init and cleanup, while m_fixture exists.
    TDataModule1 &db() { return m_fixture->db(); }

    // Order 1 (effective) and 3 (reservation) hold the typed text everywhere; 2 and 4 are decoys.
    // Each has a payment, a staff assignment and a stock item of the same names.
    void seed(const QString &typed)
    {
        // Shop, wedding date and signed amount are passed as the shared part of all four orders,
        // so the orders differ only in number, state, names and phones.
        const OrderRow base{.shop = Shop, .wedding = Wedding, .signedAmount = 1000};
        addOrder(db(),
                 {.orderNo = 1,
                  .state = u"生效"_s,
                  .groom = typed,
                  .bride = typed,
                  .groomPhone = typed,
                  .bridePhone = typed},
                 base);
        addOrder(db(),
                 {.orderNo = 2,
                  .state = u"生效"_s,
                  .groom = Decoy,
                  .bride = Decoy,
                  .groomPhone = DecoyPhone,
                  .bridePhone = DecoyPhone},
                 base);
        // The reservations set only the groom's phone, unlike the effective orders, which set
        // both.
        addOrder(db(), {.orderNo = 3, .state = u"预定"_s, .groom = typed, .bride = typed, .groomPhone = typed}, base);
        addOrder(db(), {.orderNo = 4, .state = u"预定"_s, .groom = Decoy, .bride = Decoy, .groomPhone = DecoyPhone},
                 base);
        // One payment template for both orders; only orders 1 and 2 get a payment, so payment
        // searches can list at most those two.
        const PaymentRow payment{.wedding = Wedding,
                                 .signedAmount = 1000,
                                 .kind = u"定金"_s,
                                 .amount = 100,
                                 .received = Today,
                                 .shop = Shop,
                                 .state = u"未结款"_s};
        addPayment(db(), {.orderNo = 1, .groom = typed, .bride = typed}, payment);
        addPayment(db(), {.orderNo = 2, .groom = Decoy, .bride = Decoy}, payment);
        // Both assignments carry Position, which the staff fee search filters on beside the name.
        const AssignmentRow assignment{.position = Position, .fee = 200, .day = Wedding};
        addAssignment(db(), {.orderNo = 1, .name = typed}, assignment);
        addAssignment(db(), {.orderNo = 2, .name = Decoy}, assignment);
        // One stock row named with the typed text and one with the decoy, so the stock search has
        // a row to wrongly match.
        for (const QString &item : {typed, Decoy}) {
            const Status added =
                RowEditor::append(db(), u"kucunbiao"_s).set(u"物品名称"_s, item).set(u"数量"_s, 5).post();
            QVERIFY2(added.ok(), qPrintable(added.error().detail));
        }
    }

    // Every table the seed wrote still holds its rows.
    void verifyTablesRemain()
    {
        // Four orders, two payments, two assignments and two stock rows, exactly what seed wrote.
        // A text such as "; drop table dingdanbiao; --" run as SQL would change these counts.
        QCOMPARE(value(db(), u"select count(*) from dingdanbiao"_s), u"4"_s);
        QCOMPARE(value(db(), u"select count(*) from huankuanbiao"_s), u"2"_s);
        QCOMPARE(value(db(), u"select count(*) from renyuanfenpeibiao"_s), u"2"_s);
        QCOMPARE(value(db(), u"select count(*) from kucunbiao"_s), u"2"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        // Runs before each data row, so seed() always starts on a fresh destination.
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void searchesFindOnlyTheLiteralText_data() { addCorpusRows(); }
    void searchesFindOnlyTheLiteralText()
    {
        QFETCH(QString, typed);
        seed(typed);
        // A blank box searches for nothing in particular: the decoy is listed with the rest.
        const bool blank = typed.trimmed().isEmpty();
        const QStringList effective = blank ? QStringList{u"1"_s, u"2"_s} : QStringList{u"1"_s};
        // Searching by name or phone lists reservations among the effective orders.
        const QStringList anyState = blank ? QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} : QStringList{u"1"_s, u"3"_s};
        const QStringList reserved = blank ? QStringList{u"3"_s, u"4"_s} : QStringList{u"3"_s};
        // The NUL case shows why stored() is used: "张<NUL>三" must list only "张三". A search cut off
        // at the NUL would look for "张" and also find the decoy "对照张".
        const QStringList named = blank ? QStringList{typed, Decoy} : QStringList{stored(typed)};

        // The dataset is read only once the search has run.
        const auto check = [](const Status &status, SharedDataset *dataset, const QString &column,
                              const QStringList &expected, const char *operation) {
            QVERIFY2(status.ok(), qPrintable(QString::fromLatin1(operation) + u": "_s + status.error().detail));
            QStringList found = texts(dataset, column);
            found.sort();
            QStringList wanted = expected;
            wanted.sort();
            QVERIFY2(found == wanted, qPrintable(QString::fromLatin1(operation) + u" found "_s
                                                 + QString::number(found.size()) + u" rows"_s));
        };
        const QString OrderNo = u"定单号"_s;

        using E = EffectiveOrderList::Criterion;
        EffectiveOrderList orders(db(), Shop, false, m_clock);
        for (const auto &[criterion, operation] :
             {std::pair{E::GroomName, "effective orders by groom"},
              std::pair{E::BrideName, "effective orders by bride"}, std::pair{E::Phone, "effective orders by phone"}}) {
            // State and dates are left empty, so only the typed text restricts the list. Orders 1
            // and 3 must both appear because the name or phone search includes reservations.
            const Status status =
                orders.search({.criterion = criterion, .state = {}, .from = {}, .to = {}, .text = typed});
            check(status, orders.ordersDataset(), OrderNo, anyState, operation);
            // QVERIFY inside the lambda returns only from the lambda, so the test checks for a
            // recorded failure itself and stops at the first operation that went wrong.
            if (QTest::currentTestFailed())
                return;
        }

        using R = ReservationService::Criterion;
        ReservationService reservations(db(), Shop, false, m_clock);
        for (const auto &[criterion, operation] :
             {std::pair{R::GroomName, "reservations by groom"}, std::pair{R::BrideName, "reservations by bride"}}) {
            // Only reservations may come back: order 3 for a real text, orders 3 and 4 for a blank
            // one.
            const Status status = reservations.search({.criterion = criterion, .from = {}, .to = {}, .name = typed});
            check(status, reservations.ordersDataset(), OrderNo, reserved, operation);
            if (QTest::currentTestFailed())
                return;
        }

        using P = Payments::Criterion;
        Payments payments(db());
        for (const auto &[criterion, operation] :
             {std::pair{P::GroomName, "payments by groom"}, std::pair{P::BrideName, "payments by bride"}}) {
            // Expected are the effective orders with payments: order 1, or orders 1 and 2 for a
            // blank text.
            const Status status = payments.search(Shop, {.criterion = criterion, .name = typed});
            check(status, payments.orders(), OrderNo, effective, operation);
            if (QTest::currentTestFailed())
                return;
        }

        StaffFees fees(db());
        // Rows are compared by the 姓名 column, so the expected list holds names, with the NUL
        // already removed.
        check(fees.search(Position, typed), fees.dataset(), u"姓名"_s, named, "staff fees by name");
        if (QTest::currentTestFailed())
            return;

        Stock stock(db());
        check(stock.search(Stock::Filter::Name, typed), stock.queryDataset(), u"物品名称"_s, named, "stock by name");
        if (QTest::currentTestFailed())
            return;

        ContractList contracts(db(), Shop, false, m_clock);
        // Order 3 also has the typed text as its groom's phone, yet only effective orders are
        // expected from the contract list.
        check(contracts.list(typed), contracts.dataset(), OrderNo, effective, "contracts by phone");
        if (QTest::currentTestFailed())
            return;

        // Run last, after every search has passed, so any SQL hidden in the text had its chance to
        // alter a table.
        verifyTablesRemain();
    }

    void expenseTextsAreStoredAsTyped_data() { addCorpusRows(); }
    void expenseTextsAreStoredAsTyped()
    {
        QFETCH(QString, typed);
        // Order 1 must exist before an expense can refer to it; its decoy groom keeps the typed
        // text out of the order itself.
        addOrder(db(), {.orderNo = 1, .shop = Shop, .state = u"生效"_s, .groom = Decoy});
        Expenses expenses(db());
        const Status added = expenses.add({.orderNo = 1,
                                           .kind = typed,
                                           .amount = Money::fromCents(10000),
                                           .handler = typed,
                                           .remark = typed,
                                           .shopId = Shop,
                                           .today = Today});
        QVERIFY2(added.ok(), qPrintable(added.error().detail));
        const QList<QSqlRecord> written =
            records(db(), u"select 支出类别, 经办人, 备注 from dingdanzhichufeiyongbiao where 定单号 = 1"_s);
        QCOMPARE(written.size(), 1);
        // Category, handler and remark all come back untrimmed and even empty, with only the NUL
        // gone. An expense keeps the typed text whole, unlike names and phones.
        for (int column = 0; column < 3; ++column)
            QCOMPARE(written.first().value(column).toString(), stored(typed));
    }

    void orderCustomerIsStoredAsTyped_data() { addCorpusRows(); }
    void orderCustomerIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        OrderForm form;
        form.orderNo = 21;
        form.groom = typed;
        form.bride = typed;
        form.groomPhone = typed;
        form.bridePhone = typed;
        form.weddingDate = Wedding;
        form.ceremonyTime = QTime(10, 30);
        form.receptionist = typed;
        form.remark = typed;
        form.hotel = typed;
        form.client = typed;
        form.appointmentDate = Today;
        form.runningTotal = u"0"_s;
        form.signedAmount = u"0"_s;

        // Validated before anything is saved; both refusals below must leave dingdanbiao
        // untouched.
        const auto checked = OrderEntryService::validate(form, OrderEntryService::SaveKind::Reservation);
        // Names and phones are kept trimmed; a blank one and a phone past 12 characters are refused.
        const QString trimmed = typed.trimmed();
        if (trimmed.isEmpty()) {
            QVERIFY(!checked.ok());
            QCOMPARE(checked.message(), OrderEntryService::NamesMissingReservation);
            QCOMPARE(checked.error().kind, ErrorKind::Input);
            QCOMPARE(value(db(), u"select count(*) from dingdanbiao"_s), u"0"_s);
            return;
        }
        // Texts longer than PhoneMaxLength once trimmed, such as the 10000-character repetition or
        // "; drop table dingdanbiao; --", are refused as phones, while the other fields keep the
        // long text.
        if (trimmed.size() > OrderEntryService::PhoneMaxLength) {
            QVERIFY(!checked.ok());
            QCOMPARE(checked.message(), OrderEntryService::PhoneTooLong);
            QCOMPARE(checked.error().kind, ErrorKind::Input);
            // The same text in the other boxes, with short phones, is kept whole.
            form.groomPhone = u"13700000001"_s;
            form.bridePhone = u"13700000002"_s;
        }
        // Validated again after the phones may have been replaced, so the save below only ever
        // receives a form that passed.
        const auto valid = OrderEntryService::validate(form, OrderEntryService::SaveKind::Reservation);
        QVERIFY2(valid.ok(), qPrintable(valid.message()));
        OrderEntryService service(db(), Shop, m_clock);
        const Result<QString> saved = service.save(*valid);
        QVERIFY2(saved.ok(), qPrintable(saved.error().detail));
        QCOMPARE(*saved, OrderEntryService::ReservationSaved);

        const QList<QSqlRecord> written =
            records(db(), u"select 新郎, 新娘, 新郎电话, 新娘电话, 接待员, 备注, 预定酒店, "
                          u"委托人 from dingdanbiao where 定单号 = 21"_s);
        QCOMPARE(written.size(), 1);
        const QSqlRecord &row = written.first();
        // Names are kept trimmed, while receptionist, remark, hotel and client keep the text as
        // typed; both lose only the NUL.
        QCOMPARE(row.value(u"新郎"_s).toString(), stored(trimmed));
        QCOMPARE(row.value(u"新娘"_s).toString(), stored(trimmed));
        // The phones are compared with the validated form, which holds either the trimmed typed
        // text or the short replacements.
        QCOMPARE(row.value(u"新郎电话"_s).toString(), stored(valid->form.groomPhone));
        QCOMPARE(row.value(u"新娘电话"_s).toString(), stored(valid->form.bridePhone));
        for (const QString &column : {u"接待员"_s, u"备注"_s, u"预定酒店"_s, u"委托人"_s})
            QCOMPARE(row.value(column).toString(), stored(typed));

        // Saving the same couple again is found as a recorded customer, the text compared exactly.
        form.orderNo = 22;
        // The same names under a new order number must be recognised as a recorded customer, which
        // needs an exact text match, not a pattern match.
        const auto again = OrderEntryService::validate(form, OrderEntryService::SaveKind::Reservation);
        QVERIFY(again.ok());
        QCOMPARE(service.save(*again).message(), OrderEntryService::CustomerRecorded);
    }

    void staffMemberIsStoredAsTyped_data() { addCorpusRows(); }
    void staffMemberIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        StaffRecords staff(db());
        const Status added = staff.add(
            {.name = typed, .position = typed, .phone = typed, .fee = u"50"_s, .assessment = typed, .address = typed});
        // A name that trims to nothing is refused as an input error, and no row is written.
        if (typed.trimmed().isEmpty()) {
            QCOMPARE(added.message(), StaffRecords::NameMissing);
            QCOMPARE(added.error().kind, ErrorKind::Input);
            QCOMPARE(value(db(), u"select count(*) from renyuanbiao"_s), u"0"_s);
            return;
        }
        QVERIFY2(added.ok(), qPrintable(added.error().detail));
        const QList<QSqlRecord> written =
            records(db(), u"select 姓名, 职务, 联系方式, 特征评价, 地址 from renyuanbiao"_s);
        QCOMPARE(written.size(), 1);
        // Name and phone are stored trimmed; position, assessment and address keep the typed
        // blanks.
        QCOMPARE(written.first().value(u"姓名"_s).toString(), stored(typed.trimmed()));
        QCOMPARE(written.first().value(u"联系方式"_s).toString(), stored(typed.trimmed()));
        for (const QString &column : {u"职务"_s, u"特征评价"_s, u"地址"_s})
            QCOMPARE(written.first().value(column).toString(), stored(typed));

        // The stored member is found again by its key: a change replaces it, leaving one row.
        const Status changed = staff.change(
            {typed.trimmed(), typed.trimmed()},
            {.name = typed, .position = Position, .phone = typed, .fee = {}, .assessment = {}, .address = {}});
        QVERIFY2(changed.ok(), qPrintable(changed.error().detail));
        QCOMPARE(value(db(), u"select count(*) from renyuanbiao"_s), u"1"_s);
        QCOMPARE(value(db(), u"select 职务 from renyuanbiao"_s), Position);
    }

    void userNameIsStoredAsTyped_data() { addCorpusRows(); }
    void userNameIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        Users users(db());
        const UserForm form{
            .shop = Shop, .name = typed, .password = u"pw"_s, .confirmation = u"pw"_s, .role = {}, .rights = {}};
        const Users::Outcome added = users.add(form);
        if (typed.trimmed().isEmpty()) {
            QCOMPARE(added.status.message(), Users::NameMissing);
            QCOMPARE(added.field, Users::Field::Name);
            QCOMPARE(value(db(), u"select count(*) from userbiao"_s), u"0"_s);
            return;
        }
        QVERIFY2(added.status.ok(), qPrintable(added.status.error().detail));
        // The user name is stored untrimmed, so " 王五 " keeps its blanks.
        QCOMPARE(value(db(), u"select 用户名 from userbiao"_s), stored(typed));
        // The name is compared exactly: the same text is taken, nothing else is.
        QCOMPARE(users.add(form).status.message(), Users::NameTaken);
        UserForm other = form;
        other.name = Decoy;
        QVERIFY(users.add(other).status.ok());
        QCOMPARE(value(db(), u"select count(*) from userbiao"_s), u"2"_s);
    }

    void companyIsStoredAsTyped_data() { addCorpusRows(); }
    void companyIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        CompanyRecord company(db());
        const CompanyRecord::Company typedCompany{typed, typed, typed, typed};
        const Status saved = company.save(typedCompany);
        // Blank is checked before length. The length check uses the untrimmed text, NUL included,
        // so the 10000-character entry gives FieldTooLong.
        if (typed.trimmed().isEmpty()) {
            QCOMPARE(saved.message(), CompanyRecord::FieldsMissing);
        } else if (typed.size() > CompanyRecord::MaxLength) {
            QCOMPARE(saved.message(), CompanyRecord::FieldTooLong);
        } else {
            QVERIFY2(saved.ok(), qPrintable(saved.error().detail));
            const Result<CompanyRecord::Company> loaded = company.load();
            QVERIFY(loaded.ok());
            const QString kept = stored(typed);
            // All four fields load back equal to the typed text minus its NUL, untrimmed.
            QCOMPARE(*loaded, (CompanyRecord::Company{kept, kept, kept, kept}));
            return;
        }
        // Both refusals are input errors that leave companyinfo without a row.
        QCOMPARE(saved.error().kind, ErrorKind::Input);
        QCOMPARE(value(db(), u"select count(*) from companyinfo"_s), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestInjectionCorpus)
#include "tst_injectioncorpus.moc"
