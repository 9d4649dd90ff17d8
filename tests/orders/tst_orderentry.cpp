/*
 * Tests OrderEntryService, which turns a filled-in OrderForm for catalogue order 21 into stored
 * rows. validate checks the form for a reservation or an effective save, customerRecorded looks
 * for the same couple among existing orders, and save writes the order row. An effective save also
 * writes a deposit payment and a contracts row and makes the host bookings effective. Each test
 * seeds the lines and tentative booking the catalogue leaves behind. It then checks the rows left
 * after a good save, bad input, a recorded customer, a host schedule refusal or a statement that
 * fails part-way. The amount helpers, the half-day slot rule, line removal and clearing the form
 * are tested alongside.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "catalogue/HostScheduleCheck.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "orders/OrderEntry.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Values for order 21. Today is also the fake clock's date, so every date the service takes from
// the clock comes out as 2026-05-01.
const QString Shop = u"002"_s;
const QDate Today(2026, 5, 1);
const QDate CatalogueDate(2026, 5, 1); // what the catalogue wrote into the lines in mode 0
const QDate Wedding(2026, 10, 1);
const qint64 OrderNo = 21;
// Lines in this category are hosts. Removing one also removes the host's bookings, and an
// effective save checks each host's schedule.
const QString HostCategory = u"H主持人"_s;


// Counts one table's rows for an order number, which is bound as a parameter. The table name is
// pasted into the SQL, so callers pass only fixed table names.
int count(TDataModule1 &db, const QString &table, qint64 orderNo = OrderNo)
{
    return int(rows(db, u"select count(*) as n from "_s + table + u" where 定单号=:o"_s, {{u"o"_s, orderNo}})
                   .first()
                   .value(u"n"_s)
                   .toInt());
}

// Bookings of one order, ordered by 名称 so that first() always picks the same row.
QList<Row> bookings(TDataModule1 &db, qint64 orderNo = OrderNo)
{
    return rows(db, u"select * from zhuchibiao where 定单号=:o order by 名称"_s, {{u"o"_s, orderNo}});
}

// What the catalogue wrote into order 21's lines in mode 0.
const LineRow CatalogueLine{.orderNo = OrderNo, .wedding = CatalogueDate, .time = QTime(10, 0), .shop = Shop};

// A form as the window hands it over for order 21: lines of 10000 with a venue part of 4000.
OrderForm filledForm()
{
    OrderForm form;
    form.orderNo = OrderNo;
    form.groom = u"张伟"_s;
    form.bride = u"李娜"_s;
    form.groomPhone = u"13800000001"_s;
    form.bridePhone = u"13900000002"_s;
    form.weddingDate = Wedding;
    form.ceremonyTime = QTime(10, 30);
    form.receptionist = u"王芳"_s;
    form.receptionPhone = u"0731-1234"_s;
    form.arrivalWay = u"朋友介绍"_s;
    form.remark = u"要红色地毯"_s;
    form.newHomeAddress = u"星沙小区3栋"_s;
    form.familyAddress = u"河西路5号"_s;
    form.hotel = u"华天大酒店"_s;
    form.ceremonyPlace = u"二楼宴会厅"_s;
    form.appointmentDate = Today;
    form.client = u"张父"_s;
    form.clientPhone = u"13700000003"_s;
    // The form's amounts agree: 10000 − 4000 × (100 − 90) % = 9600 signed, and 9600 − 2000 deposit
    // = 7600 unpaid.
    form.runningTotal = u"10000"_s;
    form.venueTotal = u"4000"_s;
    form.discountRate = u"90"_s;
    form.discountAuthoriser = u"赵经理"_s;
    form.signedAmount = u"9600"_s;
    form.deposit = u"2000"_s;
    form.unpaidAmount = u"7600"_s;
    return form;
}

} // namespace

class TestOrderEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // The clock is fixed at 15:20 on Today, so the order date and payment date are known in
    // advance.
    FakeClock m_clock{QDateTime(Today, QTime(15, 20))};
    std::unique_ptr<OrderEntryService> m_service;

    TDataModule1 &db() { return m_fixture->db(); }
    OrderEntryService &service() { return *m_service; }

    // Saving as the window does: the checks first, then the save of what passed them.
    Result<QString> save(const OrderForm &form, OrderEntryService::SaveKind kind)
    {
        // A validation error is returned as it is, so the caller sees the same message validate
        // gives.
        const Result<OrderEntryService::CheckedOrder> checked = OrderEntryService::validate(form, kind);
        if (!checked)
            return checked.error();
        return service().save(*checked);
    }
    Result<QString> saveReservation(const OrderForm &form)
    {
        return save(form, OrderEntryService::SaveKind::Reservation);
    }
    Result<QString> saveEffective(const OrderForm &form) { return save(form, OrderEntryService::SaveKind::Effective); }

    // Order 21 as the catalogue leaves it: the placeholder, a venue line, flowers and host 王刚
    // booked tentatively, all with the date and time of the catalogue.
    void seedCatalogueOrder()
    {
        // The placeholder plus three priced lines: venue 4000, flowers 1000 and host 王刚 5000, all
        // dated CatalogueDate at 10:00.
        addPlaceholder(db(), OrderNo);
        addLine(db(),
                {.lineNo = 1, .category = u"C场地布置"_s, .detail = u"主舞台"_s, .name = u"主舞台"_s, .total = 4000},
                CatalogueLine);
        addLine(db(), {.lineNo = 2, .category = u"B鲜花"_s, .detail = u"手捧花"_s, .name = u"手捧花"_s, .total = 1000},
                CatalogueLine);
        addLine(db(), {.lineNo = 3, .category = HostCategory, .detail = u"王刚"_s, .name = u"王刚"_s, .total = 5000},
                CatalogueLine);
        // A tentative booking with neither half-day counted, as the catalogue leaves it. A save
        // must move it to the order's date and time.
        addBooking(db(), {.orderNo = OrderNo,
                          .host = u"王刚"_s,
                          .wedding = CatalogueDate,
                          .time = QTime(10, 0),
                          .state = u"预定"_s,
                          .morning = 0,
                          .afternoon = 0,
                          .orderDate = CatalogueDate});
    }

    // What every save refused by validation must leave: no order, payment or contract row, the
    // lines still on the catalogue date, and the booking still tentative on that date.
    void verifyNothingWritten()
    {
        QCOMPARE(count(db(), u"dingdanbiao"_s), 0);
        QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        QCOMPARE(count(db(), u"hetongbiao"_s), 0);
        // The placeholder (编号 0) is left out, and the three priced lines must share a single date,
        // the catalogue one.
        const QList<Row> lines = rows(db(), u"select distinct 婚礼日期, 典礼时间 from dingdanshujubiao where 定单号=:o and 编号>0"_s,
                                      {{u"o"_s, OrderNo}});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(u"婚礼日期"_s).toString(), u"2026-05-01"_s);
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 1);
        QCOMPARE(booked.first().value(u"状态"_s).toString(), u"预定"_s);
        QCOMPARE(booked.first().value(u"婚礼日期"_s).toString(), u"2026-05-01"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // The service is built from the fixture's database, the shop and the fake clock. It is
        // therefore created after the fixture and released before it in cleanup.
        m_service = std::make_unique<OrderEntryService>(db(), Shop, m_clock);
    }
    void cleanup()
    {
        m_service.reset();
        m_fixture.reset();
    }

    // signedAmount is the running total less the discount on the venue part, rounded to the cent,
    // and unpaidAmount is that less the deposit. Text that does not parse gives no value, shown
    // here as ?.
    void amounts_data()
    {
        QTest::addColumn<QString>("runningTotal");
        QTest::addColumn<QString>("venueTotal");
        QTest::addColumn<QString>("discountRate");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("signedAmount"); // "?" when the box keeps its value
        QTest::addColumn<QString>("unpaidAmount");
        // 10000 − 4000 × 10 % = 9600, and 9600 − 2000 = 7600.
        QTest::newRow("venue discounted") << u"10000"_s << u"4000"_s << u"90"_s << u"2000"_s << u"9600"_s << u"7600"_s;
        QTest::newRow("no discount") << u"10000"_s << u"4000"_s << u"100"_s << u"0"_s << u"10000"_s << u"10000"_s;
        // With no venue part the 50 % rate changes nothing: 5000 signed, and 5000 − 100 = 4900
        // unpaid.
        QTest::newRow("no venue line") << u"5000"_s << u"0"_s << u"50"_s << u"100"_s << u"5000"_s << u"4900"_s;
        QTest::newRow("no service chosen") << u"0"_s << u"0"_s << u"90"_s << u"0"_s << u"0"_s << u"0"_s;
        // The discount of 5 per cent on 199.5 is 9.975, rounded to the cent: 9.98.
        QTest::newRow("fractions") << u"598.5"_s << u"199.5"_s << u"95"_s << u"0.25"_s << u"588.52"_s << u"588.27"_s;
        // Unpaid may go negative when the deposit is larger than the signed amount: 1000 − 1500 =
        // −500.
        QTest::newRow("deposit above amount") << u"1000"_s << u"0"_s << u"100"_s << u"1500"_s << u"1000"_s
                                              << u"-500"_s;
        // An empty rate gives no signed amount. The unpaid calculation then gets empty text and
        // gives nothing either.
        QTest::newRow("half-typed rate") << u"10000"_s << u"4000"_s << u""_s << u"0"_s << u"?"_s << u"?"_s;
        // A malformed deposit still leaves the signed amount of 9600, but gives no unpaid amount.
        QTest::newRow("half-typed deposit") << u"10000"_s << u"4000"_s << u"90"_s << u"1.2.3"_s << u"9600"_s
                                            << u"?"_s;
    }
    void amounts()
    {
        QFETCH(QString, runningTotal);
        QFETCH(QString, venueTotal);
        QFETCH(QString, discountRate);
        QFETCH(QString, deposit);
        QFETCH(QString, signedAmount);
        QFETCH(QString, unpaidAmount);
        const std::optional<QString> signedText = OrderEntryAmounts::signedAmount(runningTotal, venueTotal, discountRate);
        QCOMPARE(signedText.value_or(u"?"_s), signedAmount);
        // The unpaid calculation is given the signed text the window would show, which is empty
        // when there was none.
        const std::optional<QString> unpaid = OrderEntryAmounts::unpaidAmount(signedText.value_or(QString()), deposit);
        QCOMPARE(unpaid.value_or(u"?"_s), unpaidAmount);
    }

    // Each row breaks one field of a valid form and names the message expected from validate and
    // from the full save. The missing-name messages differ between reservation and effective, a
    // phone of 13 characters is too long, and an effective save needs a deposit above zero. Rates
    // of 0, 101 and 92.5 are all refused.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<bool>("effective");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        using S = OrderEntryService;
        QTest::newRow("reservation without groom") << false << u"groom"_s << u""_s << S::NamesMissingReservation;
        // Names made only of blanks count as missing.
        QTest::newRow("effective without bride") << true << u"bride"_s << u"  "_s << S::NamesMissingEffective;
        QTest::newRow("no phone") << true << u"phones"_s << u""_s << S::PhoneMissing;
        QTest::newRow("groom phone of 13") << false << u"groomPhone"_s << u"1380000000123"_s << S::PhoneTooLong;
        QTest::newRow("bride phone of 13") << true << u"bridePhone"_s << u"0731-88889999"_s << S::PhoneTooLong;
        // A zero deposit, written as 0 or 0.00, is reported as missing rather than malformed,
        // while an empty deposit is reported as not a number.
        QTest::newRow("deposit 0") << true << u"deposit"_s << u"0"_s << S::DepositMissing;
        QTest::newRow("deposit 0.00") << true << u"deposit"_s << u"0.00"_s << S::DepositMissing;
        QTest::newRow("deposit empty") << true << u"deposit"_s << u""_s << S::DepositNotNumber;
        QTest::newRow("deposit 1.2.3") << true << u"deposit"_s << u"1.2.3"_s << S::DepositNotNumber;
        QTest::newRow("deposit -5") << true << u"deposit"_s << u"-5"_s << S::DepositNegative;
        QTest::newRow("signed 1.2.3") << false << u"signedAmount"_s << u"1.2.3"_s << S::SignedAmountNotNumber;
        QTest::newRow("signed empty") << true << u"signedAmount"_s << u""_s << S::SignedAmountNotNumber;
        QTest::newRow("signed -5") << false << u"signedAmount"_s << u"-5"_s << S::SignedAmountNegative;
        QTest::newRow("discount 0") << false << u"discountRate"_s << u"0"_s << S::DiscountNotValid;
        QTest::newRow("discount 101") << true << u"discountRate"_s << u"101"_s << S::DiscountNotValid;
        QTest::newRow("discount 92.5") << true << u"discountRate"_s << u"92.5"_s << S::DiscountNotValid;
        QTest::newRow("total not a number") << false << u"runningTotal"_s << u"abc"_s << S::RunningTotalNotNumber;
    }
    void badInputWritesNothing()
    {
        QFETCH(bool, effective);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The catalogue rows are seeded so verifyNothingWritten can show they were not moved or
        // changed.
        seedCatalogueOrder();
        OrderForm form = filledForm();
        if (field == "groom"_L1)
            form.groom = value;
        else if (field == "bride"_L1)
            form.bride = value;
        else if (field == "phones"_L1)
            form.groomPhone = form.bridePhone = value;
        else if (field == "groomPhone"_L1)
            form.groomPhone = value;
        else if (field == "bridePhone"_L1)
            form.bridePhone = value;
        else if (field == "deposit"_L1)
            form.deposit = value;
        else if (field == "signedAmount"_L1)
            form.signedAmount = value;
        else if (field == "discountRate"_L1)
            form.discountRate = value;
        else if (field == "runningTotal"_L1)
            form.runningTotal = value;
        const auto kind = effective ? OrderEntryService::SaveKind::Effective : OrderEntryService::SaveKind::Reservation;

        // validate on its own and the full save must report the same message.
        QCOMPARE(OrderEntryService::validate(form, kind).message(), message);
        const Result<QString> saved = effective ? saveEffective(form) : saveReservation(form);
        QVERIFY(!saved);
        QCOMPARE(saved.message(), message);
        verifyNothingWritten();
    }

    // Forms that must pass: one phone is enough, 12 characters is within the limit, and a
    // reservation does not check the deposit.
    void goodInputPasses_data()
    {
        QTest::addColumn<bool>("effective");
        QTest::addColumn<QString>("groomPhone");
        QTest::addColumn<QString>("bridePhone");
        QTest::addColumn<QString>("deposit");
        QTest::newRow("reservation ignores a deposit of 0") << false << u"13800000001"_s << u""_s << u"0"_s;
        QTest::newRow("reservation ignores a bad deposit") << false << u""_s << u"139"_s << u"1.2.3"_s;
        QTest::newRow("effective with 100") << true << u"138000000012"_s << u""_s << u"100"_s;
        QTest::newRow("phone of 12 characters") << true << u""_s << u"0731-8888999"_s << u"0.5"_s;
    }
    void goodInputPasses()
    {
        QFETCH(bool, effective);
        QFETCH(QString, groomPhone);
        QFETCH(QString, bridePhone);
        QFETCH(QString, deposit);
        OrderForm form = filledForm();
        form.groomPhone = groomPhone;
        form.bridePhone = bridePhone;
        form.deposit = deposit;
        const auto kind = effective ? OrderEntryService::SaveKind::Effective : OrderEntryService::SaveKind::Reservation;
        const auto valid = OrderEntryService::validate(form, kind);
        QVERIFY2(valid, qPrintable(valid.message()));
    }

    // Stored order 3 holds 张伟 / 李娜 in the given state. The form counts as a recorded customer when
    // both names match after trimming and either form phone equals either stored phone, for each
    // of the five states listed.
    void duplicateCustomer_data()
    {
        QTest::addColumn<QString>("groom");
        QTest::addColumn<QString>("bride");
        QTest::addColumn<QString>("groomPhone");
        QTest::addColumn<QString>("bridePhone");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("recorded");
        // The stored order: 张伟 / 李娜, phones 13800000001 / 13900000002.
        QTest::newRow("groom phone as stored groom phone")
            << u"张伟"_s << u"李娜"_s << u"13800000001"_s << u""_s << u"预定"_s << true;
        QTest::newRow("groom phone as stored bride phone")
            << u"张伟"_s << u"李娜"_s << u"13900000002"_s << u""_s << u"生效"_s << true;
        QTest::newRow("bride phone as stored groom phone")
            << u"张伟"_s << u"李娜"_s << u""_s << u"13800000001"_s << u"修改"_s << true;
        QTest::newRow("bride phone as stored bride phone")
            << u"张伟"_s << u"李娜"_s << u"15000000000"_s << u"13900000002"_s << u"过期"_s << true;
        QTest::newRow("blanks around the names") << u" 张伟 "_s << u"李娜 "_s << u"13800000001"_s << u""_s
                                                 << u"失效"_s << true;
        // Matching names with no matching phone are not enough.
        QTest::newRow("other phones") << u"张伟"_s << u"李娜"_s << u"13800000009"_s << u"13900000009"_s << u"生效"_s
                                      << false;
        // Both phones match but the groom differs by one character, so the couple is not recorded.
        QTest::newRow("other groom") << u"张卫"_s << u"李娜"_s << u"13800000001"_s << u"13900000002"_s << u"生效"_s
                                     << false;
        // Groom is compared with groom and bride with bride, so swapped names do not match.
        QTest::newRow("names swapped") << u"李娜"_s << u"张伟"_s << u"13800000001"_s << u"13900000002"_s << u"预定"_s
                                       << false;
        // _ and % are matched as plain characters, not as patterns, so they match neither 张伟 nor
        // 李娜.
        QTest::newRow("wildcards are letters") << u"张_"_s << u"李%"_s << u"13800000001"_s << u""_s << u"预定"_s
                                               << false;
    }
    void duplicateCustomer()
    {
        QFETCH(QString, groom);
        QFETCH(QString, bride);
        QFETCH(QString, groomPhone);
        QFETCH(QString, bridePhone);
        QFETCH(QString, state);
        QFETCH(bool, recorded);
        addOrder(db(), {.orderNo = 3,
                        .state = state,
                        .groom = u"张伟"_s,
                        .bride = u"李娜"_s,
                        .groomPhone = u"13800000001"_s,
                        .bridePhone = u"13900000002"_s});
        seedCatalogueOrder();
        OrderForm form = filledForm();
        form.groom = groom;
        form.bride = bride;
        form.groomPhone = groomPhone;
        form.bridePhone = bridePhone;

        // The lookup succeeds either way, and its value says whether the couple exists.
        const Result<bool> found = service().customerRecorded(form);
        QVERIFY(found);
        QCOMPARE(*found, recorded);
        // An effective save for a recorded couple is refused with CustomerRecorded and writes
        // nothing. Otherwise it adds the one order row.
        const Result<QString> saved = saveEffective(form);
        if (recorded) {
            QCOMPARE(saved.message(), OrderEntryService::CustomerRecorded);
            verifyNothingWritten();
        } else {
            QVERIFY2(saved, qPrintable(saved.message()));
            QCOMPARE(count(db(), u"dingdanbiao"_s), 1);
        }
    }

    // A reservation stores 定金 as 0 whatever was typed, 定单状态 as 预定 and 状态 as empty, with both dates
    // on Today. No payment or contracts row is written.
    void reservationRow()
    {
        seedCatalogueOrder();
        OrderForm form = filledForm();
        form.deposit = u"500"_s; // a reservation has no deposit, whatever was typed
        const Result<QString> saved = saveReservation(form);
        QVERIFY2(saved, qPrintable(saved.error().detail));
        QCOMPARE(*saved, OrderEntryService::ReservationSaved);

        const QList<Row> orders = rows(db(), u"select * from dingdanbiao"_s);
        QCOMPARE(orders.size(), 1);
        const Row expected{
            {u"定单号"_s, u"21"_s},        {u"新郎"_s, u"张伟"_s},           {u"新娘"_s, u"李娜"_s},
            {u"新郎电话"_s, u"13800000001"_s}, {u"新娘电话"_s, u"13900000002"_s}, {u"新房地址"_s, u"星沙小区3栋"_s},
            {u"娘家地址"_s, u"河西路5号"_s},   {u"委托人"_s, u"张父"_s},         {u"委托人电话"_s, u"13700000003"_s},
            {u"接待员"_s, u"王芳"_s},          {u"接待电话"_s, u"0731-1234"_s},  {u"预定酒店"_s, u"华天大酒店"_s},
            {u"典礼位置"_s, u"二楼宴会厅"_s},  {u"定单日期"_s, u"2026-05-01"_s}, {u"进店日期"_s, u"2026-05-01"_s},
            {u"婚礼日期"_s, u"2026-10-01"_s},  {u"典礼时间"_s, u"10:30:00"_s},   {u"来店方式"_s, u"朋友介绍"_s},
            {u"费用总计"_s, u"10000"_s},       {u"折扣率"_s, u"90"_s},           {u"折扣授权人"_s, u"赵经理"_s},
            {u"签单金额"_s, u"9600"_s},        {u"定金"_s, u"0"_s},              {u"备注"_s, u"要红色地毯"_s},
            {u"门店编号"_s, Shop},             {u"定单状态"_s, u"预定"_s},       {u"状态"_s, u""_s},
        };
        QCOMPARE(orders.first(), expected);

        // The lines and the booking take the order's date and time; the booking stays tentative.
        const QList<Row> lines = rows(db(), u"select 婚礼日期, 典礼时间 from dingdanshujubiao where 定单号=21"_s);
        // Four rows, because the placeholder moves to the new date and time along with the three
        // priced lines.
        QCOMPARE(lines.size(), 4);
        for (const Row &line : lines) {
            QCOMPARE(line.value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
            QCOMPARE(line.value(u"典礼时间"_s).toString(), u"10:30:00"_s);
        }
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 1);
        QCOMPARE(booked.first().value(u"状态"_s).toString(), u"预定"_s);
        QCOMPARE(booked.first().value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
        QCOMPARE(booked.first().value(u"典礼时间"_s).toString(), u"10:30:00"_s);
        // A tentative booking counts neither half-day.
        QCOMPARE(booked.first().value(u"上午场数"_s).toString(), u"0"_s);
        QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        QCOMPARE(count(db(), u"hetongbiao"_s), 0);
    }

    // An effective save writes the order as 生效 and 未查看, and a deposit payment of 2000 signed at
    // 9600, dated Today and marked 未结款. It also writes a contracts row with every contract 未签 and
    // makes the booking effective in the morning slot for 10:30.
    void effectiveRows()
    {
        seedCatalogueOrder();
        const Result<QString> saved = saveEffective(filledForm());
        QVERIFY2(saved, qPrintable(saved.error().detail));
        QCOMPARE(*saved, OrderEntryService::EffectiveSaved);

        const QList<Row> orders = rows(db(), u"select 定单号, 定金, 签单金额, 定单状态, 状态, 门店编号 from dingdanbiao"_s);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first(), (Row{{u"定单号"_s, u"21"_s},
                                      {u"定金"_s, u"2000"_s},
                                      {u"签单金额"_s, u"9600"_s},
                                      {u"定单状态"_s, u"生效"_s},
                                      {u"状态"_s, u"未查看"_s},
                                      {u"门店编号"_s, Shop}}));

        const QList<Row> payments = rows(db(), u"select * from huankuanbiao"_s);
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments.first(), (Row{{u"定单号"_s, u"21"_s},
                                        {u"新郎"_s, u"张伟"_s},
                                        {u"新娘"_s, u"李娜"_s},
                                        {u"婚礼日期"_s, u"2026-10-01"_s},
                                        {u"签单金额"_s, u"9600"_s},
                                        {u"交款类型"_s, u"定金"_s},
                                        {u"交款金额"_s, u"2000"_s},
                                        {u"收款日期"_s, u"2026-05-01"_s},
                                        {u"经办人"_s, u""_s},
                                        {u"门店编号"_s, Shop},
                                        {u"状态"_s, u"未结款"_s}}));

        const QList<Row> contracts = rows(db(), u"select * from hetongbiao"_s);
        QCOMPARE(contracts.size(), 1);
        QCOMPARE(contracts.first(), (Row{{u"定单号"_s, u"21"_s},
                                         {u"化妆合同"_s, u"未签"_s},
                                         {u"摄像合同"_s, u"未签"_s},
                                         {u"摄影合同"_s, u"未签"_s},
                                         {u"婚车合同"_s, u"未签"_s},
                                         {u"其他合同"_s, u"未签"_s},
                                         {u"婚庆合同"_s, u"未签"_s}}));

        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 1);
        QCOMPARE(booked.first().value(u"状态"_s).toString(), u"生效"_s);
        QCOMPARE(booked.first().value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
        QCOMPARE(booked.first().value(u"典礼时间"_s).toString(), u"10:30:00"_s);
        QCOMPARE(booked.first().value(u"上午场数"_s).toString(), u"1"_s);
        QCOMPARE(booked.first().value(u"下午场数"_s).toString(), u"0"_s);
    }

    // Only times from 13:00 count as afternoon. 12:00, 12:01 and 12:30 stay in the morning.
    void halfDaySlot_data()
    {
        QTest::addColumn<QTime>("ceremony");
        QTest::addColumn<bool>("afternoon");
        QTest::newRow("00:00") << QTime(0, 0) << false;
        QTest::newRow("11:59") << QTime(11, 59) << false;
        QTest::newRow("12:00") << QTime(12, 0) << false;
        QTest::newRow("12:01") << QTime(12, 1) << false;
        QTest::newRow("12:30") << QTime(12, 30) << false;
        QTest::newRow("13:00") << QTime(13, 0) << true;
        QTest::newRow("23:59") << QTime(23, 59) << true;
    }
    void halfDaySlot()
    {
        QFETCH(QTime, ceremony);
        QFETCH(bool, afternoon);
        // The slot rule is checked directly here, then again through a full save.
        QCOMPARE(HalfDaySlot::noonHourInMorning(ceremony) == HalfDay::Afternoon, afternoon);

        // Every booking of the order takes the slot, the second host's too.
        seedCatalogueOrder();
        addLine(db(), {.lineNo = 4, .category = HostCategory, .detail = u"李明"_s, .name = u"李明"_s, .total = 3000},
                CatalogueLine);
        addBooking(db(), {.orderNo = OrderNo,
                          .host = u"李明"_s,
                          .wedding = CatalogueDate,
                          .time = QTime(10, 0),
                          .state = u"预定"_s,
                          .morning = 0,
                          .afternoon = 0,
                          .orderDate = CatalogueDate});
        OrderForm form = filledForm();
        form.ceremonyTime = ceremony;
        const Result<QString> saved = saveEffective(form);
        QVERIFY2(saved, qPrintable(saved.error().detail));
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 2);
        for (const Row &booking : booked) {
            QCOMPARE(booking.value(u"状态"_s).toString(), u"生效"_s);
            // For each booking exactly one of the two slot counts is 1.
            QCOMPARE(booking.value(u"上午场数"_s).toString(), afternoon ? u"0"_s : u"1"_s);
            QCOMPARE(booking.value(u"下午场数"_s).toString(), afternoon ? u"1"_s : u"0"_s);
            QCOMPARE(booking.value(u"典礼时间"_s).toString(), ceremony.toString(u"HH:mm:ss"_s));
        }
    }

    // 王刚's effective bookings on the wedding day decide whether the new ceremony is refused. Two
    // bookings in the same half-day fill it, and another wedding less than 30 minutes away
    // clashes; exactly 30 minutes apart is accepted.
    void hostRefusal_data()
    {
        QTest::addColumn<QList<QTime>>("effectiveBookings"); // 王刚's other weddings that day
        QTest::addColumn<QTime>("ceremony");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("morning full") << QList<QTime>{QTime(9, 0), QTime(10, 0)} << QTime(11, 0)
                                      << HostScheduleCheck::MorningFull;
        // Noon counts as morning, so 12:00 meets the two morning weddings.
        QTest::newRow("noon counts against the morning")
            << QList<QTime>{QTime(9, 0), QTime(10, 0)} << QTime(12, 0) << HostScheduleCheck::MorningFull;
        QTest::newRow("afternoon full") << QList<QTime>{QTime(14, 0), QTime(16, 0)} << QTime(18, 0)
                                        << HostScheduleCheck::AfternoonFull;
        // 13:40 and 14:00 are only 20 minutes apart.
        QTest::newRow("20 minutes apart") << QList<QTime>{QTime(13, 40)} << QTime(14, 0)
                                          << HostScheduleCheck::HalfHourClash;
        QTest::newRow("30 minutes apart") << QList<QTime>{QTime(13, 30)} << QTime(14, 0) << QString();
        QTest::newRow("one morning wedding") << QList<QTime>{QTime(9, 0)} << QTime(11, 0) << QString();
    }
    void hostRefusal()
    {
        QFETCH(QList<QTime>, effectiveBookings);
        QFETCH(QTime, ceremony);
        QFETCH(QString, refusal);
        seedCatalogueOrder();
        qint64 other = 100;
        for (const QTime &time : effectiveBookings) {
            // The seeded slots follow the same rule: hour 13 and later is afternoon.
            const bool pm = time.hour() > 12;
            addBooking(db(), {.orderNo = other++,
                              .host = u"王刚"_s,
                              .wedding = Wedding,
                              .time = time,
                              .state = u"生效"_s,
                              .morning = pm ? 0 : 1,
                              .afternoon = pm ? 1 : 0,
                              .orderDate = CatalogueDate});
        }
        // A tentative booking never counts.
        addBooking(db(), {.orderNo = 200,
                          .host = u"王刚"_s,
                          .wedding = Wedding,
                          .time = ceremony,
                          .state = u"预定"_s,
                          .morning = 1,
                          .afternoon = 1,
                          .orderDate = CatalogueDate});
        OrderForm form = filledForm();
        form.ceremonyTime = ceremony;

        const Result<QString> saved = saveEffective(form);
        if (refusal.isEmpty()) {
            QVERIFY2(saved, qPrintable(saved.error().detail));
            // The form's host is order 21's only booking, so first() returns it.
            QCOMPARE(bookings(db()).first().value(u"状态"_s).toString(), u"生效"_s);
            return;
        }
        QVERIFY(!saved);
        QCOMPARE(saved.message(), refusal);
        // No order, payment or contract row; the booking waits tentatively, and it and the lines
        // keep the new date and time.
        QCOMPARE(count(db(), u"dingdanbiao"_s), 0);
        QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        QCOMPARE(count(db(), u"hetongbiao"_s), 0);
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 1);
        QCOMPARE(booked.first().value(u"状态"_s).toString(), u"预定"_s);
        QCOMPARE(booked.first().value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
        QCOMPARE(booked.first().value(u"典礼时间"_s).toString(), ceremony.toString(u"HH:mm:ss"_s));
        // Unlike a validation failure, a host refusal leaves the lines and the booking on the new
        // date and time, with the booking still tentative.
        const QList<Row> lines = rows(db(), u"select distinct 婚礼日期 from dingdanshujubiao where 定单号=21"_s);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
    }

    // 李明 has nothing else that day. 王刚 has an effective wedding at 10:40, ten minutes from the
    // form's 10:30, which makes a half-hour clash.
    void secondHostRefusedPutsTheFirstBack()
    {
        seedCatalogueOrder();
        addLine(db(), {.lineNo = 4, .category = HostCategory, .detail = u"李明"_s, .name = u"李明"_s, .total = 3000},
                CatalogueLine);
        addBooking(db(), {.orderNo = OrderNo,
                          .host = u"李明"_s,
                          .wedding = CatalogueDate,
                          .time = QTime(10, 0),
                          .state = u"预定"_s,
                          .morning = 0,
                          .afternoon = 0,
                          .orderDate = CatalogueDate});
        addBooking(db(), {.orderNo = 100,
                          .host = u"王刚"_s,
                          .wedding = Wedding,
                          .time = QTime(10, 40),
                          .state = u"生效"_s,
                          .morning = 1,
                          .afternoon = 0,
                          .orderDate = CatalogueDate});
        // 李明 is checked and booked first; the refusal of 王刚 puts that booking back too.
        const Result<QString> saved = saveEffective(filledForm());
        // The refusal returns 李明's booking to 预定 as well as 王刚's, and no order row is written.
        QCOMPARE(saved.message(), HostScheduleCheck::HalfHourClash);
        for (const Row &booking : bookings(db()))
            QCOMPARE(booking.value(u"状态"_s).toString(), u"预定"_s);
        QCOMPARE(count(db(), u"dingdanbiao"_s), 0);
    }

    // 王刚 appears on two lines with two bookings for this order. The save succeeds and both
    // bookings become 生效.
    void hostChosenTwiceIsCheckedOnce()
    {
        seedCatalogueOrder();
        addLine(db(), {.lineNo = 4, .category = HostCategory, .detail = u"王刚"_s, .name = u"王刚"_s, .total = 5000},
                CatalogueLine);
        addBooking(db(), {.orderNo = OrderNo,
                          .host = u"王刚"_s,
                          .wedding = CatalogueDate,
                          .time = QTime(10, 0),
                          .state = u"预定"_s,
                          .morning = 0,
                          .afternoon = 0,
                          .orderDate = CatalogueDate});
        const Result<QString> saved = saveEffective(filledForm());
        QVERIFY2(saved, qPrintable(saved.message()));
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.size(), 2);
        for (const Row &booking : booked)
            QCOMPARE(booking.value(u"状态"_s).toString(), u"生效"_s);
    }

    // Names and phones are stored trimmed: blanks typed around them would otherwise make the same
    // couple look new to the duplicate test of the next order.
    void namesAndPhonesAreStoredTrimmed()
    {
        seedCatalogueOrder();
        OrderForm form = filledForm();
        form.groom = u" 张伟 "_s;
        form.bride = u"李娜\t"_s;
        form.groomPhone = u" 13800000001"_s;
        form.bridePhone = u"13900000002 "_s;
        const Result<QString> saved = saveReservation(form);
        QVERIFY2(saved, qPrintable(saved.message()));
        const QList<Row> orders = rows(db(), u"select 新郎, 新娘, 新郎电话, 新娘电话 from dingdanbiao"_s);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value(u"新郎"_s).toString(), u"张伟"_s);
        QCOMPARE(orders.first().value(u"新娘"_s).toString(), u"李娜"_s);
        QCOMPARE(orders.first().value(u"新郎电话"_s).toString(), u"13800000001"_s);
        QCOMPARE(orders.first().value(u"新娘电话"_s).toString(), u"13900000002"_s);
    }

    // Quotes, %, _, backslashes and SQL fragments in any field are stored as typed, including the
    // bride's name copied into the payment row.
    void typedTextIsStoredLiterally()
    {
        seedCatalogueOrder();
        OrderForm form = filledForm();
        form.groom = u"O'Neil"_s;
        form.bride = u"50%_李'); delete from dingdanbiao; --"_s;
        form.hotel = u"\"华天\" 100% _ \\"_s;
        form.remark = u"'; drop table huankuanbiao; --"_s;
        form.groomPhone = u"1'3%_"_s;
        const Result<QString> saved = saveEffective(form);
        QVERIFY2(saved, qPrintable(saved.error().detail));
        const QList<Row> orders = rows(db(), u"select 新郎, 新娘, 预定酒店, 备注, 新郎电话 from dingdanbiao"_s);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().value(u"新郎"_s).toString(), form.groom);
        QCOMPARE(orders.first().value(u"新娘"_s).toString(), form.bride);
        QCOMPARE(orders.first().value(u"预定酒店"_s).toString(), form.hotel);
        QCOMPARE(orders.first().value(u"备注"_s).toString(), form.remark);
        QCOMPARE(orders.first().value(u"新郎电话"_s).toString(), form.groomPhone);
        QCOMPARE(rows(db(), u"select 新娘 from huankuanbiao"_s).first().value(u"新娘"_s).toString(), form.bride);

        // And the same couple is now recognised exactly.
        OrderForm again = form;
        // Under a new order number the same couple, with names and phone that contain quotes, is
        // found exactly, so even a reservation is refused.
        again.orderNo = 22;
        QCOMPARE(saveReservation(again).message(), OrderEntryService::CustomerRecorded);
    }

    // Each row makes one statement of the save fail after earlier ones have run. It expects
    // SaveFailed with all of them undone.
    void failureInTheMiddleRollsBack_data()
    {
        QTest::addColumn<bool>("effective");
        QTest::addColumn<QString>("missingTable");
        QTest::newRow("reservation, bookings fail") << false << u"zhuchibiao"_s;
        QTest::newRow("effective, payment fails") << true << u"huankuanbiao"_s;
        QTest::newRow("effective, contract row fails") << true << u"hetongbiao"_s;
    }
    void failureInTheMiddleRollsBack()
    {
        QFETCH(bool, effective);
        QFETCH(QString, missingTable);
        seedCatalogueOrder();
        if (missingTable == "zhuchibiao"_L1) {
            // The booking statement fails after the order row was written.
            QVERIFY(execute(db(), u"alter table zhuchibiao rename to zhuchibiao_gone"_s));
        } else {
            // Dropping a table that the save writes to makes that insert fail.
            QVERIFY(execute(db(), u"drop table "_s + missingTable));
        }
        const Result<QString> saved = effective ? saveEffective(filledForm()) : saveReservation(filledForm());
        QVERIFY(!saved);
        QCOMPARE(saved.message(), OrderEntryService::SaveFailed);
        // The table is renamed back before bookings() and the later checks read it.
        if (missingTable == "zhuchibiao"_L1)
            QVERIFY(execute(db(), u"alter table zhuchibiao_gone rename to zhuchibiao"_s));
        QCOMPARE(count(db(), u"dingdanbiao"_s), 0);
        // In that row huankuanbiao was dropped, so it cannot be counted.
        if (missingTable != "huankuanbiao"_L1)
            QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        // The lines and the booking are back on the catalogue date, so the date moves made earlier
        // in the save were undone along with the order row.
        const QList<Row> lines = rows(db(), u"select distinct 婚礼日期 from dingdanshujubiao where 定单号=21 and 编号>0"_s);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().value(u"婚礼日期"_s).toString(), u"2026-05-01"_s);
        const QList<Row> booked = bookings(db());
        QCOMPARE(booked.first().value(u"状态"_s).toString(), u"预定"_s);
        QCOMPARE(booked.first().value(u"婚礼日期"_s).toString(), u"2026-05-01"_s);
    }

    // A second save of order 21 fails with SaveFailed. Only the first order row remains, no
    // payment is written and the booking stays tentative.
    void savingTwiceIsRefused()
    {
        seedCatalogueOrder();
        QVERIFY(saveReservation(filledForm()));
        OrderForm other = filledForm();
        other.groom = u"刘强"_s;
        const Result<QString> again = saveEffective(other);
        QCOMPARE(again.message(), OrderEntryService::SaveFailed);
        QCOMPARE(count(db(), u"dingdanbiao"_s), 1);
        QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        QCOMPARE(bookings(db()).first().value(u"状态"_s).toString(), u"预定"_s);
    }

    // removeLine takes the order, the clicked line's key and the grid row that was clicked. It
    // returns whether anything went, the new totals and the grid row to select next.
    void removingLines()
    {
        seedCatalogueOrder();
        addLine(db(), {.lineNo = 4, .category = HostCategory, .detail = u"王刚"_s, .name = u"王刚"_s, .total = 5000},
                CatalogueLine);

        // Nothing clicked yet: the placeholder that keeps the number stays.
        Result<OrderEntryService::Removal> removal = service().removeLine(OrderNo, OrderLineKey{}, 0);
        QVERIFY(removal);
        QVERIFY(!removal->removed);
        // Five rows: the placeholder and four priced lines.
        QCOMPARE(count(db(), u"dingdanshujubiao"_s), 5);

        // A host line takes every line of that host and the booking with it.
        removal = service().removeLine(OrderNo, OrderLineKey{HostCategory, u"王刚"_s, u"王刚"_s, 3}, 2);
        QVERIFY2(removal, qPrintable(removal.error().detail));
        QVERIFY(removal->removed);
        // Left are venue 4000 and flowers 1000, giving a running total of 5000 with a venue part
        // of 4000.
        QCOMPARE(removal->totals.runningTotal, u"5000"_s);
        QCOMPARE(removal->totals.venueTotal, Money::fromNumber(4000.0));
        // Grid row 2 was clicked and two rows remain, so the selection moves up to row 1.
        QCOMPARE(removal->rowToSelect, 1);
        QCOMPARE(count(db(), u"dingdanshujubiao"_s), 3);
        QCOMPARE(bookings(db()).size(), 0);
        // The grid leaves out the placeholder: two rows while the table holds three.
        SharedDataset *grid = db().dataset(OrderingService::linesDatasetName());
        QCOMPARE(grid->rowCount(), 2);

        removal = service().removeLine(OrderNo, OrderLineKey{u"B鲜花"_s, u"手捧花"_s, u"手捧花"_s, 2}, 1);
        QVERIFY(removal);
        removal = service().removeLine(OrderNo, OrderLineKey{u"C场地布置"_s, u"主舞台"_s, u"主舞台"_s, 1}, 0);
        QVERIFY(removal);
        // With the last priced line gone, noLines is set, the total is 0 and there is no row to
        // select (−1).
        QVERIFY(removal->totals.noLines);
        QCOMPARE(removal->totals.runningTotal, u"0"_s);
        QCOMPARE(removal->rowToSelect, -1);
        QCOMPARE(grid->rowCount(), 0);
    }

    // cleared empties every text field and puts both dates on the day passed. It resets the
    // discount to 100 and the deposit to 0, and keeps the order number and ceremony time.
    void clearedForm()
    {
        const OrderForm cleared = filledForm().cleared(QDate(2026, 6, 2));
        for (const QString &field : {cleared.groom, cleared.bride, cleared.groomPhone, cleared.bridePhone,
                                     cleared.newHomeAddress, cleared.familyAddress, cleared.hotel,
                                     cleared.ceremonyPlace, cleared.receptionist, cleared.receptionPhone,
                                     cleared.client, cleared.clientPhone, cleared.discountAuthoriser})
            QVERIFY(field.isEmpty());
        QCOMPARE(cleared.weddingDate, QDate(2026, 6, 2));
        QCOMPARE(cleared.appointmentDate, QDate(2026, 6, 2));
        QCOMPARE(cleared.discountRate, u"100"_s);
        QCOMPARE(cleared.deposit, u"0"_s);
        QCOMPARE(cleared.orderNo, OrderNo);
        QCOMPARE(cleared.ceremonyTime, QTime(10, 30));
    }
};

QTEST_GUILESS_MAIN(TestOrderEntry)
#include "tst_orderentry.moc"
