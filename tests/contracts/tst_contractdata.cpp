/*
 * Checks the placeholder name and value lists that ContractData builds for contract kinds 1 to 6
 * from a test database. Before each test, init creates a fresh database and order 57 with fifteen
 * lines across every category, so edits made by one test never reach another. A FakeClock fixed at
 * 09:00 on 2026-05-01 supplies the contract-date values 2026, 5 and 1. Each test reads values
 * through values() or ContractData::ceremonyValues and compares them in order, either whole
 * through texts() or one placeholder at a time through valueOf(). The tests also cover
 * half-to-even rounding, fixed-width text, signed contract kinds and the wedding date.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "contracts/ContractData.h"
#include "contracts/ContractKinds.h"
#include "contracts/ContractSigning.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every fixture line and every update in these tests is keyed on this order number.
const qint64 OrderNo = 57;
const QDate Today(2026, 5, 1);
// The wedding date gives the service values 2026, 10 and 3, and 09:05 gives the hour 9; total
// 12000 and signedAmount 10001 feed the ceremony totals, deposit and balance.
const OrderRow Order{.orderNo = OrderNo,
                     .shop = u"01"_s,
                     .state = u"生效"_s,
                     .groom = u"张三"_s,
                     .bride = u"李四"_s,
                     .wedding = u"2026-10-03"_s,
                     .time = u"09:05:00"_s,
                     .signedAmount = 10001,
                     .total = 12000};
// Shared fields for every line of order 57; each addLine call supplies only what differs.
const LineRow Line{.orderNo = OrderNo, .wedding = u"2026-10-03"_s, .shop = u"01"_s};

// Dereferences the lookup result directly; the tests pass only codes 1 to 6.
const ContractKind &kind(const QString &code) { return *ContractKinds::byCode(code); }

// Returns the first value with that placeholder name. A missing placeholder aborts the whole run
// through qFatal instead of failing a single compare.
QString valueOf(const ContractData::Values &values, const QString &placeholder)
{
    for (const auto &[name, value] : values) {
        if (name == placeholder)
            return value;
    }
    qFatal("no value for %s", qPrintable(placeholder));
}

// Keeps only the values, in order, so a list comparison also checks the order of placeholders.
QStringList texts(const ContractData::Values &values)
{
    QStringList list;
    for (const auto &pair : values)
        list << pair.second;
    return list;
}

// Each piece is one escort car in the escort text: name, colour (the name's last character),
// quantity, total, then newline, carriage return and two spaces. A and FirstA differ only in
// quantity.
const QString A = u"品牌型号 奥迪A6黑 ；颜色 黑 ；数量 1  辆；总价人民币 1200  元\n\r  "_s;
const QString B = u"品牌型号 宝马5系银 ；颜色 银 ；数量 1  辆；总价人民币 500  元\n\r  "_s;
const QString FirstA = u"品牌型号 奥迪A6黑 ；颜色 黑 ；数量 2  辆；总价人民币 1200  元\n\r  "_s;

} // namespace

class TestContractData : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Fixed at 09:00 on Today, so the date values never depend on when the tests run.
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }

    // Sets the 备注 column of one line of order 57 with a direct update.
    void remark(int lineNo, const QString &text)
    {
        records(db(), u"update dingdanshujubiao set 备注=:remark where 定单号=:orderNo and 编号=:lineNo"_s,
                {{u"remark"_s, text}, {u"orderNo"_s, OrderNo}, {u"lineNo"_s, lineNo}});
    }

    // Any error from ContractData::values ends the run through qFatal, so each caller can compare
    // plain values.
    ContractData::Values values(const QString &code, qint64 orderNo = OrderNo)
    {
        const Result<ContractData::Values> result = ContractData::values(db(), kind(code), orderNo, m_clock);
        if (!result)
            qFatal("values failed: %s", qPrintable(result.message()));
        return *result;
    }

    // Order 57 with lines of every kind.
    void addFixtureOrder()
    {
        addOrder(db(), {}, Order);
        // The hotel and the ceremony place come back joined by one space, as in "金陵饭店 二楼宴会厅".
        records(db(),
                u"update dingdanbiao set 娘家地址=:home, 预定酒店=:hotel, 典礼位置=:place where 定单号=:orderNo"_s,
                {{u"home"_s, u"城南路8号"_s},
                 {u"hotel"_s, u"金陵饭店"_s},
                 {u"place"_s, u"二楼宴会厅"_s},
                 {u"orderNo"_s, OrderNo}});
        addLine(
            db(),
            {.lineNo = 1, .category = u"化妆造型"_s, .detail = u"新娘妆"_s, .name = u"新娘全天妆"_s, .total = 800.5},
            Line);
        addLine(db(),
                {.lineNo = 2, .category = u"化妆造型"_s, .detail = u"伴娘妆"_s, .name = u"伴娘妆"_s, .total = 300},
                Line);
        addLine(db(),
                {.lineNo = 3, .category = u"化妆造型"_s, .detail = u"妈妈妆"_s, .name = u"妈妈妆"_s, .total = 200},
                Line);
        remark(1, u"早六点到"_s);
        remark(3, u"自带礼服"_s);
        // The video line: detail and name run together into the model text 索尼FX6, and the camera
        // count is 2.
        addLine(db(),
                {.lineNo = 4,
                 .category = u"摄像服务"_s,
                 .detail = u"索尼"_s,
                 .name = u"FX6"_s,
                 .quantity = 2,
                 .unitPrice = 1250,
                 .total = 2500},
                Line);
        remark(4, u"双机位"_s);
        addLine(db(), {.lineNo = 5, .category = u"摄影服务"_s, .detail = u"佳能"_s, .name = u"R5"_s, .total = 1800},
                Line);
        remark(5, u"含外景"_s);
        addLine(db(), {.lineNo = 6, .category = u"车队"_s, .detail = u"头车"_s, .name = u"奔驰S级白"_s, .total = 1500},
                Line);
        addLine(db(),
                {.lineNo = 7,
                 .category = u"车队"_s,
                 .detail = u"随车"_s,
                 .name = u"奥迪A6黑"_s,
                 .quantity = 2,
                 .total = 800},
                Line);
        addLine(db(), {.lineNo = 8, .category = u"车队"_s, .detail = u"随车"_s, .name = u"宝马5系银"_s, .total = 500},
                Line);
        addLine(db(), {.lineNo = 9, .category = u"车队"_s, .detail = u"随车"_s, .name = u"奥迪A6黑"_s, .total = 400},
                Line);
        // Two host lines give a host fee of 1000 + 800 = 1800 and a host count of 2.
        addLine(db(), {.lineNo = 10, .category = u"主持人"_s, .detail = u"金牌"_s, .name = u"王主持"_s, .total = 1000},
                Line);
        addLine(db(), {.lineNo = 11, .category = u"主持人"_s, .detail = u"助理"_s, .name = u"李助理"_s, .total = 800},
                Line);
        addLine(db(),
                {.lineNo = 12, .category = u"舞台背景"_s, .detail = u"纱幔"_s, .name = u"粉色纱幔"_s, .total = 2000},
                Line);
        remark(12, u"粉白相间"_s);
        // The unit price 150.5 keeps its fraction in the output, unlike a whole-number total.
        addLine(db(),
                {.lineNo = 13,
                 .category = u"罗马柱"_s,
                 .detail = u"水晶柱"_s,
                 .name = u"水晶罗马柱"_s,
                 .quantity = 4,
                 .unitPrice = 150.5,
                 .total = 602},
                Line);
        // The two bubble-machine lines add up to quantity 2 + 1 = 3 and fee 300 + 150 = 450.
        addLine(db(),
                {.lineNo = 14,
                 .category = u"设备"_s,
                 .detail = u"泡泡机"_s,
                 .name = u"泡泡机大"_s,
                 .quantity = 2,
                 .total = 300},
                Line);
        addLine(db(),
                {.lineNo = 15,
                 .category = u"设备"_s,
                 .detail = u"泡泡机"_s,
                 .name = u"泡泡机小"_s,
                 .quantity = 1,
                 .total = 150},
                Line);
    }

private Q_SLOTS:
    // A new database for each test, so updates and inserts from one test never reach the next; the
    // fixture order is added only after the database check.
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        addFixtureOrder();
    }
    void cleanup() { m_fixture.reset(); }

    void makeUp()
    {
        // 1300.5 as a whole number is 1300 (halves to even); the middle line has no remark.
        QCOMPARE(texts(values(u"1"_s)),
                 (QStringList{u"1300"_s, u"3"_s, u"2026"_s, u"10"_s, u"3"_s, u"9"_s, u"城南路8号"_s, u"2026"_s, u"5"_s,
                              u"1"_s, u" 早六点到 自带礼服"_s}));
        QCOMPARE(values(u"1"_s).first().first, u"[化妆费用]"_s);
    }

    // Half-to-even examples: 0.5 goes to 0, 2.5 to 2 and 1.5 to 2, while 2.51 is above the half
    // and goes to 3; -1.5 goes to -2.
    void wholeNumbersRoundHalfToEven_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.5") << 0.5 << u"0"_s;
        QTest::newRow("1.5") << 1.5 << u"2"_s;
        QTest::newRow("2.5") << 2.5 << u"2"_s;
        QTest::newRow("2.51") << 2.51 << u"3"_s;
        QTest::newRow("-1.5") << -1.5 << u"-2"_s;
    }
    void wholeNumbersRoundHalfToEven()
    {
        QFETCH(double, total);
        QFETCH(QString, expected);
        // Order 60 has only this line, so the photographer fee is exactly its rounded total.
        addLine(db(), {.orderNo = 60, .lineNo = 1, .category = u"摄影"_s, .total = total});
        QCOMPARE(valueOf(values(u"3"_s, 60), u"[摄影师费用]"_s), expected);
    }

    // The video kind gives 10 values and the photography kind 8; each ends with its line's remark.
    void videoAndPhotography()
    {
        QCOMPARE(texts(values(u"2"_s)), (QStringList{u"2500"_s, u"索尼FX6"_s, u"2"_s, u"2026"_s, u"10"_s, u"3"_s,
                                                     u"2026"_s, u"5"_s, u"1"_s, u"双机位"_s}));
        QCOMPARE(texts(values(u"3"_s)),
                 (QStringList{u"1800"_s, u"2026"_s, u"10"_s, u"3"_s, u"2026"_s, u"5"_s, u"1"_s, u"含外景"_s}));
    }

    // The head car group is name, colour 白, count 1 and 1500; an escort group follows, then the
    // dates, the hour, and the escort text built from A, B and FirstA.
    void weddingCars()
    {
        // The escort text lists the last car first; both lines named 奥迪A6黑 carry the total of both.
        QCOMPARE(texts(values(u"4"_s)),
                 (QStringList{u"奔驰S级白"_s, u"白"_s, u"1"_s, u"1500"_s, u"奥迪A6黑"_s, u"黑"_s, u"1"_s, u"1200"_s,
                              u"2026"_s, u"10"_s, u"3"_s, u"9"_s, u"2026"_s, u"5"_s, u"1"_s, A + B + FirstA}));
    }

    // 𠀀 lies outside the Basic Multilingual Plane and takes two UTF-16 units, so the colour must
    // be both units and not only the last one.
    void carColourIsTheLastWholeCharacter()
    {
        addLine(db(), {.orderNo = 61, .lineNo = 1, .detail = u"头车"_s, .name = u"劳斯莱斯𠀀"_s, .total = 1});
        QCOMPARE(valueOf(values(u"4"_s, 61), u"[头车颜色]"_s), u"𠀀"_s);
    }

    // Every placeholder of kind 5 gets a value. Missing categories give "0" for amounts and counts
    // and an empty text for requirements.
    void otherItems()
    {
        const ContractData::Values other = values(u"5"_s);
        QCOMPARE(other.size(), kind(u"5"_s).placeholders.size());
        const QList<std::pair<QString, QString>> expected = {
            {u"[主持费用]"_s, u"1800"_s},    {u"[主持人数]"_s, u"2"_s},
            {u"[服务时]"_s, u"9"_s},         {u"[服务地点]"_s, u"金陵饭店 二楼宴会厅"_s},
            {u"[背景费用]"_s, u"2000"_s},    {u"[背景要求]"_s, u"粉白相间"_s},
            {u"[香槟塔费用]"_s, u"0"_s},     {u"[香槟塔要求]"_s, QString()},
            {u"[花车费用]"_s, u"0"_s},       {u"[花拱门费用]"_s, u"0"_s},
            {u"[花拱门数量]"_s, u"0"_s},     {u"[罗马柱数量]"_s, u"4"_s},
            {u"[罗马柱单价]"_s, u"150.5"_s}, {u"[罗马柱总价]"_s, u"602"_s},
            {u"[泡泡机数量]"_s, u"3"_s},     {u"[泡泡机费用]"_s, u"450"_s},
            {u"[追光灯数量]"_s, u"0"_s},     {u"[追光灯费用]"_s, u"0"_s},
            {u"[气拱门要求]"_s, QString()},  {u"[摇爆球数量]"_s, u"0"_s},
            {u"[摇爆球单价]"_s, u"0"_s},     {u"[礼炮数量]"_s, u"0"_s},
            {u"[桌花费用]"_s, u"0"_s},       {u"[合同年]"_s, u"2026"_s},
        };
        for (const auto &[placeholder, value] : expected)
            QCOMPARE(valueOf(other, placeholder), value);
    }

    // Amounts come in pairs of figure and capital form; the two 5000.5 values are the deposit and
    // the balance, and the final 57 is the order number.
    void ceremonyContract()
    {
        // other = 10001 - 3200 - 1300.5 - 2500; half of 10001 is deposit and balance.
        QCOMPARE(texts(values(u"6"_s)),
                 (QStringList{
                     u"2026"_s,   u"10"_s,         u"3"_s,      u"9"_s,          u"5"_s,      u"金陵饭店 二楼宴会厅"_s,
                     u"12000"_s,  u"壹万贰千元"_s, u"3200"_s,   u"叁千贰佰元"_s, u"1300.5"_s, u"壹千叁佰元伍角"_s,
                     u"2500"_s,   u"贰千伍佰元"_s, u"3000.5"_s, u"叁千元伍角"_s, u"10001"_s,  u"壹万零壹元"_s,
                     u"5000.5"_s, u"5000.5"_s,     u"2026"_s,   u"5"_s,          u"1"_s,      u"57"_s}));
    }

    // With the state 修改, values taken from the order header are empty or 0, while sums over the
    // lines stay. Other costs are then 0 - 3200 - 1300.5 - 2500 = -7000.5.
    void orderNotEffectiveKeepsOnlyLineValues()
    {
        records(db(), u"update dingdanbiao set 定单状态='修改' where 定单号=:orderNo"_s, {{u"orderNo"_s, OrderNo}});
        const ContractData::Values ceremony = values(u"6"_s);
        for (const QString &placeholder :
             {u"[服务年]"_s, u"[服务时]"_s, u"[婚礼地点]"_s, u"[总计费用大写]"_s, u"[实收费用大写]"_s})
            QCOMPARE(valueOf(ceremony, placeholder), QString());
        QCOMPARE(valueOf(ceremony, u"[总计费用]"_s), u"0"_s);
        QCOMPARE(valueOf(ceremony, u"[合同预金]"_s), u"0"_s);
        QCOMPARE(valueOf(ceremony, u"[婚车费用]"_s), u"3200"_s);
        // Negative "other": written with 负 rather than stopping the contract.
        QCOMPARE(valueOf(ceremony, u"[其他费用]"_s), u"-7000.5"_s);
        QCOMPARE(valueOf(ceremony, u"[其他费用大写]"_s), u"负柒千元伍角"_s);
        QCOMPARE(valueOf(values(u"1"_s), u"[娘家地址]"_s), QString());
        QCOMPARE(valueOf(values(u"1"_s), u"[化妆费用]"_s), u"1300"_s);
    }

    // Order 58 has a header but no lines: amounts and counts are "0", texts are empty, and the
    // service year still comes from the header.
    void orderWithoutLinesGivesZeros()
    {
        addOrder(db(), {.orderNo = 58}, Order);
        const QList<std::pair<QString, QString>> expected = {
            {u"1"_s, u"[化妆费用]"_s},   {u"1"_s, u"[化妆师人数]"_s}, {u"2"_s, u"[摄像机数量]"_s},
            {u"3"_s, u"[摄影师费用]"_s}, {u"4"_s, u"[头车数量]"_s},   {u"4"_s, u"[随车数量]"_s},
            {u"4"_s, u"[随车总价]"_s},   {u"5"_s, u"[主持人数]"_s},   {u"6"_s, u"[化妆费用]"_s}};
        for (const auto &[code, placeholder] : expected)
            QCOMPARE(valueOf(values(code, 58), placeholder), u"0"_s);
        for (const auto &[code, placeholder] : QList<std::pair<QString, QString>>{{u"1"_s, u"[备注]"_s},
                                                                                  {u"2"_s, u"[摄像机品牌型号]"_s},
                                                                                  {u"4"_s, u"[随车信息]"_s},
                                                                                  {u"5"_s, u"[背景要求]"_s}})
            QCOMPARE(valueOf(values(code, 58), placeholder), QString());
        QCOMPARE(valueOf(values(u"6"_s, 58), u"[服务年]"_s), u"2026"_s);
        // Order number 0: no header, no lines.
        QCOMPARE(valueOf(values(u"6"_s, 0), u"[合同编号]"_s), u"0"_s);
        QCOMPARE(valueOf(values(u"6"_s, 0), u"[服务年]"_s), QString());
    }

    // The company name has 4 wide characters, 8 columns, so it gets 32 spaces to reach 40; the
    // 45-character address is cut to 40; a null contact gives an empty text. The video fee 4300 is
    // 2500 + 1800.
    void oneShotCeremony()
    {
        records(db(), u"insert into companyinfo (公司名称, 公司地址, 联系人) values (:name, :address, null)"_s,
                {{u"name"_s, u"喜福婚庆"_s}, {u"address"_s, u"a"_s.repeated(45)}});
        // Any order state; video and photography together.
        records(db(), u"update dingdanbiao set 定单状态='过期' where 定单号=:orderNo"_s, {{u"orderNo"_s, OrderNo}});
        const Result<ContractData::Values> result = ContractData::ceremonyValues(
            db(), OrderNo, {.groom = u"张三"_s, .bride = u"李四"_s, .groomPhone = u"139"_s, .newHome = u"新房"_s},
            m_clock);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(result->size(), 30);
        QCOMPARE(valueOf(*result, u"[服务年]"_s), u"2026"_s);
        QCOMPARE(valueOf(*result, u"[影像费用]"_s), u"4300"_s);
        QCOMPARE(valueOf(*result, u"[其他费用]"_s), u"3199.5"_s); // 12000 - 3200 - 1300.5 - 4300
        QCOMPARE(valueOf(*result, u"[合同预金]"_s), u"5000.5"_s);
        QCOMPARE(valueOf(*result, u"[公司名称]"_s), u"喜福婚庆"_s + QString(32, u' '));
        QCOMPARE(valueOf(*result, u"[公司地址]"_s), u"a"_s.repeated(40));
        QCOMPARE(valueOf(*result, u"[联系人]"_s), QString());
        QCOMPARE(valueOf(*result, u"[新郎姓名]"_s), u"张三"_s);
        QCOMPARE(valueOf(*result, u"[新房地址]"_s), u"新房"_s);
        QCOMPARE(valueOf(*result, u"[新郎电话]"_s), u"139"_s);
    }

    // With no company row, the name and address are a single space each and the contact is empty.
    void oneShotWithoutCompany()
    {
        const Result<ContractData::Values> result = ContractData::ceremonyValues(db(), OrderNo, {}, m_clock);
        QVERIFY(result.ok());
        QCOMPARE(valueOf(*result, u"[公司名称]"_s), u" "_s);
        QCOMPARE(valueOf(*result, u"[公司地址]"_s), u" "_s);
        QCOMPARE(valueOf(*result, u"[联系人]"_s), QString());
    }

    // Widths are in columns, and a wide character takes two: 39 x's plus 喜 would need 41, so 喜 is
    // dropped and one space pads to 40; 21 wide characters (42 columns) keep 20.
    void fixedWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << u"ab"_s << u"ab"_s + QString(38, u' ');
        QTest::newRow("cut") << u"x"_s.repeated(41) << u"x"_s.repeated(40);
        // A full-width character that would straddle the end is left out.
        QTest::newRow("cut before a wide character") << u"x"_s.repeated(39) + u"喜"_s << u"x"_s.repeated(39) + u" "_s;
        QTest::newRow("twenty wide") << u"喜"_s.repeated(21) << u"喜"_s.repeated(20);
    }
    void fixedWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ContractData::fixedWidth(text, 40), expected);
    }

    // No hetongbiao row gives an empty list. Each 已签 column maps to its kind code, so makeup and
    // ceremony give 1 and 6. A missing order 99 gives an invalid date rather than an error.
    void signedKindsAndWeddingDate()
    {
        QCOMPARE(*ContractSigning::signedKinds(db(), OrderNo), QStringList());
        records(db(),
                u"insert into hetongbiao (定单号, 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, 婚庆合同) "
                u"values (:orderNo, '已签', '未签', '未签', '未签', '未签', '已签')"_s,
                {{u"orderNo"_s, OrderNo}});
        QCOMPARE(*ContractSigning::signedKinds(db(), OrderNo), (QStringList{u"1"_s, u"6"_s}));
        QCOMPARE(*ContractData::weddingDate(db(), OrderNo), QDate(2026, 10, 3));
        QVERIFY(!ContractData::weddingDate(db(), 99)->isValid());
    }
};

QTEST_GUILESS_MAIN(TestContractData)
#include "tst_contractdata.moc"
