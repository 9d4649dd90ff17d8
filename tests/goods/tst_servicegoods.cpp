/*
 * Tests ServiceGoods, which keeps goods records in fenleibiao under a ServiceKey of category,
 * detail and name, and fills a grid dataset with them. Each test builds its own TestDatabase and
 * writes through add, replace or remove. It then checks the stored rows with stored() and the grid
 * rows with listed() and recordAt(). The cases cover how add normalises input, the validation
 * messages, and remove and replace acting on every equal record. They also cover calls made with
 * nothing selected, listAll's order, and keys from PriceTag::picture and ServiceKey::of.
 */
#include "DbRows.h"
#include "TestDatabase.h"

#include "catalogue/OrderingService.h"
#include "catalogue/PriceTag.h"
#include "goods/ServiceGoods.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fields go category, detail, name, as the {Car.category, Car.detail, name} overrides below
// show. entry() uses this key unless given another.
const ServiceKey Car{u"A婚车服务"_s, u"婚车"_s, u"花车装饰"_s};

// Every goods record, in the order written, as "服务分类|详细分类|名称|所需物品|数量|单价".
QStringList stored(TDataModule1 &db)
{
    QStringList texts;
    // Ordering by rid gives insertion order, which replaceSwapsEveryEqualRecord relies on.
    for (const Row &row : rows(db, u"select * from fenleibiao order by rid"_s))
        texts << QStringList{row[u"服务分类"_s].toString(), row[u"详细分类"_s].toString(), row[u"名称"_s].toString(),
                             row[u"所需物品"_s].toString(), row[u"数量"_s].toString(),     row[u"单价"_s].toString()}
                     .join(u'|');
    return texts;
}

ServiceGoods::Entry entry(const QString &item, const QString &quantity = u"2"_s, const QString &price = u"3.5"_s,
                          const ServiceKey &service = Car)
{
    // Entry takes the service first while entry() takes the item first. The defaults are quantity
    // 2 and price 3.5.
    return ServiceGoods::Entry{service, item, quantity, price};
}

// The grid's rows, as the window reads them back.
QStringList listed(ServiceGoods &goods)
{
    QStringList items;
    // The row count of dataset() bounds the loop, so listed() shows exactly what the last list
    // call loaded.
    for (int row = 0; row < goods.dataset()->rowCount(); ++row) {
        const ServiceGoods::Record record = goods.recordAt(row);
        // Detail and name are left out, so rows of different services in one category look alike;
        // tests tell services apart through stored().
        items << record.service.category + u'|' + record.item + u'|' + record.quantity + u'|' + record.price;
    }
    return items;
}

} // namespace

class TestServiceGoods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addStoresRecordAndListsService_data();
    void addStoresRecordAndListsService();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void sameItemTwiceThenRemoveTakesBoth();
    void replaceSwapsEveryEqualRecord();
    void replaceRefusesBadInputAndKeepsOldRecord();
    void changeOrRemoveWithNothingClicked();
    void listAllSortsByCategory();
    void keysMatchTheOrderLineOfTheSamePicture_data();
    void keysMatchTheOrderLineOfTheSamePicture();
};

void TestServiceGoods::addStoresRecordAndListsService_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("row");

    QTest::newRow("plain") << u"花车装饰"_s << u"彩带"_s << u"2"_s << u"3.5"_s
                           << u"A婚车服务|婚车|花车装饰|彩带|2|3.5"_s;
    // An empty quantity is stored as 1 and a blank price as 0, so add fills empty boxes rather
    // than refusing them.
    QTest::newRow("empty boxes: 1 and 0")
        << u"花车装饰"_s << u"彩带"_s << u""_s << u" "_s << u"A婚车服务|婚车|花车装饰|彩带|1|0"_s;
    // Only the last extension is cut: "花车.装饰.jpg" becomes "花车.装饰".
    QTest::newRow("name cut at its last point")
        << u"花车.装饰.jpg"_s << u"彩带"_s << u"1"_s << u"0"_s << u"A婚车服务|婚车|花车.装饰|彩带|1|0"_s;
    // 32767 and 99999.99 are the largest values accepted; compare the refused 32768 and 100000
    // below. Quotes and percent signs are stored verbatim.
    QTest::newRow("quotes and percent kept") << u"花车装饰"_s << u"O'Neil \"红\" 100%"_s << u"32767"_s << u"99999.99"_s
                                             << u"A婚车服务|婚车|花车装饰|O'Neil \"红\" 100%|32767|99999.99"_s;
    QTest::newRow("leading zeros, item trimmed")
        << u"花车装饰"_s << u"  彩带 "_s << u"007"_s << u"0.10"_s << u"A婚车服务|婚车|花车装饰|彩带|7|0.1"_s;
}

void TestServiceGoods::addStoresRecordAndListsService()
{
    QFETCH(QString, name);
    QFETCH(QString, item);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, row);
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());

    const Result<ServiceKey> added = goods.add(entry(item, quantity, price, {Car.category, Car.detail, name}));
    QVERIFY2(added, qPrintable(added.message()));
    QCOMPARE(stored(fixture.db()), QStringList{row});
    // The grid lists the service under the name as stored.
    QCOMPARE(added->name, row.section(u'|', 2, 2));
    // One grid row right after add shows that add lists the service it wrote to.
    QCOMPARE(goods.dataset()->rowCount(), 1);
    QCOMPARE(goods.recordAt(0).item, row.section(u'|', 3, 3));
}

void TestServiceGoods::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    const QString car = Car.name;
    QTest::newRow("no item") << u""_s << u"1"_s << u"1"_s << car << ServiceGoods::ItemMissing;
    QTest::newRow("blank item") << u"   "_s << u"1"_s << u"1"_s << car << ServiceGoods::ItemMissing;
    QTest::newRow("quantity letters") << u"彩带"_s << u"abc"_s << u"1"_s << car << ServiceGoods::QuantityInvalid;
    QTest::newRow("quantity 0") << u"彩带"_s << u"0"_s << u"1"_s << car << ServiceGoods::QuantityInvalid;
    QTest::newRow("quantity negative") << u"彩带"_s << u"-3"_s << u"1"_s << car << ServiceGoods::QuantityInvalid;
    QTest::newRow("quantity fraction") << u"彩带"_s << u"1.5"_s << u"1"_s << car << ServiceGoods::QuantityInvalid;
    QTest::newRow("quantity huge") << u"彩带"_s << u"32768"_s << u"1"_s << car << ServiceGoods::QuantityInvalid;
    // The number overflows even 64 bits, but it must still come back as QuantityInvalid.
    QTest::newRow("quantity very huge") << u"彩带"_s << u"99999999999999999999"_s << u"1"_s << car
                                        << ServiceGoods::QuantityInvalid;
    QTest::newRow("price letters") << u"彩带"_s << u"1"_s << u"abc"_s << car << ServiceGoods::PriceInvalid;
    QTest::newRow("price two points") << u"彩带"_s << u"1"_s << u"1.2.3"_s << car << ServiceGoods::PriceInvalid;
    QTest::newRow("price negative") << u"彩带"_s << u"1"_s << u"-1"_s << car << ServiceGoods::PriceInvalid;
    QTest::newRow("price huge") << u"彩带"_s << u"1"_s << u"100000"_s << car << ServiceGoods::PriceInvalid;
    QTest::newRow("no service name") << u"彩带"_s << u"1"_s << u"1"_s << u""_s << ServiceGoods::ServiceMissing;
    // Cutting ".jpg" leaves an empty name, so the service counts as missing.
    QTest::newRow("name only an extension")
        << u"彩带"_s << u"1"_s << u"1"_s << u".jpg"_s << ServiceGoods::ServiceMissing;
}

void TestServiceGoods::badInputWritesNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    // A valid record first lets the check show that a refused add neither adds nor alters
    // anything.
    QVERIFY(goods.add(entry(u"原有"_s)));

    const Result<ServiceKey> added = goods.add(entry(item, quantity, price, {Car.category, Car.detail, name}));
    QVERIFY(!added);
    QCOMPARE(added.message(), message);
    QCOMPARE(stored(fixture.db()), QStringList{u"A婚车服务|婚车|花车装饰|原有|2|3.5"_s});
}

void TestServiceGoods::sameItemTwiceThenRemoveTakesBoth()
{
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    QVERIFY(goods.add(entry(u"彩带"_s, u"2"_s)));
    QVERIFY(goods.add(entry(u"彩带"_s, u"5"_s)));
    QVERIFY(goods.add(entry(u"鲜花"_s)));
    // The same item of another service stays.
    QVERIFY(goods.add(entry(u"彩带"_s, u"1"_s, u"1"_s, {Car.category, Car.detail, u"奔驰"_s})));
    QVERIFY(goods.listService(Car));
    QCOMPARE(listed(goods),
             (QStringList{u"A婚车服务|彩带|2|3.5"_s, u"A婚车服务|彩带|5|3.5"_s, u"A婚车服务|鲜花|2|3.5"_s}));

    // Row 1 is the quantity-5 record, yet both Car rows of 彩带 go. Removal matches on item and
    // service, not quantity.
    const ServiceGoods::Record clicked = goods.recordAt(1);
    QVERIFY(goods.remove(clicked, Car));
    QCOMPARE(stored(fixture.db()),
             (QStringList{u"A婚车服务|婚车|花车装饰|鲜花|2|3.5"_s, u"A婚车服务|婚车|奔驰|彩带|1|1"_s}));
    // The grid is refreshed after removing, leaving only 鲜花.
    QCOMPARE(listed(goods), QStringList{u"A婚车服务|鲜花|2|3.5"_s});
}

void TestServiceGoods::replaceSwapsEveryEqualRecord()
{
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    QVERIFY(goods.add(entry(u"彩带"_s, u"2"_s)));
    QVERIFY(goods.add(entry(u"彩带"_s, u"5"_s)));
    QVERIFY(goods.add(entry(u"鲜花"_s)));
    const ServiceGoods::Record clicked = goods.recordAt(0);
    QCOMPARE(clicked.quantity, u"2"_s);

    // Both 彩带 rows are replaced by a single new one. It comes after 鲜花 in stored order, so the old
    // rows are deleted and one new row is inserted.
    const Result<ServiceKey> changed = goods.replace(clicked, entry(u"红彩带"_s, u"4"_s, u"1.25"_s));
    QVERIFY2(changed, qPrintable(changed.message()));
    QCOMPARE(stored(fixture.db()),
             (QStringList{u"A婚车服务|婚车|花车装饰|鲜花|2|3.5"_s, u"A婚车服务|婚车|花车装饰|红彩带|4|1.25"_s}));
    QCOMPARE(listed(goods), (QStringList{u"A婚车服务|鲜花|2|3.5"_s, u"A婚车服务|红彩带|4|1.25"_s}));
}

void TestServiceGoods::replaceRefusesBadInputAndKeepsOldRecord()
{
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    QVERIFY(goods.add(entry(u"彩带"_s)));
    const ServiceGoods::Record clicked = goods.recordAt(0);
    const QStringList before = stored(fixture.db());

    // Replacing keeps no empty-box rule: an empty quantity or price is refused.
    for (const ServiceGoods::Entry &bad :
         {entry(u"彩带"_s, u""_s), entry(u"彩带"_s, u"1"_s, u""_s), entry(u"彩带"_s, u"x"_s), entry(u""_s)}) {
        const Result<ServiceKey> changed = goods.replace(clicked, bad);
        QVERIFY(!changed);
        QCOMPARE(stored(fixture.db()), before);
    }
}

void TestServiceGoods::changeOrRemoveWithNothingClicked()
{
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    QVERIFY(goods.add(entry(u"彩带"_s)));
    // A record with empty values is never matched by a click that did not happen.
    QVERIFY(execute(fixture.db(), u"insert into fenleibiao (服务分类,详细分类,名称,所需物品,数量,单价) "
                                  "values ('','','','',1,0)"_s));
    const QStringList before = stored(fixture.db());

    // A default Record means no row was clicked; replace and remove return their own messages and
    // leave the table alone.
    const Result<ServiceKey> changed = goods.replace({}, entry(u"鲜花"_s));
    QCOMPARE(changed.message(), ServiceGoods::NothingChosenToChange);
    const Status removed = goods.remove({}, Car);
    QCOMPARE(removed.message(), ServiceGoods::NothingChosenToRemove);
    QCOMPARE(stored(fixture.db()), before);
}

void TestServiceGoods::listAllSortsByCategory()
{
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);
    ServiceGoods goods(fixture.db());
    QVERIFY(goods.add(entry(u"鲜花"_s, u"1"_s, u"1"_s, {u"C场地布置"_s, u"舞台"_s, u"拱门"_s})));
    QVERIFY(goods.add(entry(u"彩带"_s)));
    QVERIFY(goods.add(entry(u"气球"_s, u"1"_s, u"1"_s, {u"B化妆"_s, u"新娘妆"_s, u"新娘妆"_s})));
    QVERIFY(goods.listAll());
    // Added in the order C, A, B, listed in the order A, B, C.
    QCOMPARE(listed(goods), (QStringList{u"A婚车服务|彩带|2|3.5"_s, u"B化妆|气球|1|1"_s, u"C场地布置|鲜花|1|1"_s}));
    // The grid never shows the table's own row key.
    QCOMPARE(goods.dataset()->columnCount(), 6);
}

void TestServiceGoods::keysMatchTheOrderLineOfTheSamePicture_data()
{
    QTest::addColumn<QStringList>("nodeTexts");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("name");

    QTest::newRow("picture in a sub-category")
        << QStringList{u"A婚车服务"_s, u"婚车"_s} << u"花车装饰.jpg"_s << u"A婚车服务"_s << u"婚车"_s << u"花车装饰"_s;
    // With one node, the node text serves as both category and detail, and the ￥ tags stay in the
    // key.
    QTest::newRow("top-level category, tags kept") << QStringList{u"鲜花￥200"_s} << u"玫瑰花门￥300.jpg"_s
                                                   << u"鲜花￥200"_s << u"鲜花￥200"_s << u"玫瑰花门￥300"_s;
    // Here the name comes from the detail text with its ￥ tag cut, 王刚, not from the file name.
    QTest::newRow("host category names the host")
        << QStringList{u"H主持人"_s, u"王刚￥800"_s} << u"舞台照.jpg"_s << u"H主持人"_s << u"王刚￥800"_s << u"王刚"_s;
    // At three levels the category is the parent node 奔驰, not the top node.
    QTest::newRow("third level: parent, not top")
        << QStringList{u"A婚车服务"_s, u"奔驰"_s, u"S级"_s} << u"白色.png"_s << u"奔驰"_s << u"S级"_s << u"白色"_s;
}

void TestServiceGoods::keysMatchTheOrderLineOfTheSamePicture()
{
    QFETCH(QStringList, nodeTexts);
    QFETCH(QString, file);
    QFETCH(QString, category);
    QFETCH(QString, detail);
    QFETCH(QString, name);
    TestDatabase fixture;
    ZUVA_REQUIRE_DB(fixture);

    // The node path is joined with '\' and passed with the last node, the file and "0". pick.name
    // then feeds ServiceKey::of, matching the key an order line would get.
    const PriceTag::Pick pick = PriceTag::picture(nodeTexts.last(), nodeTexts.join(u'\\'), file, u"0"_s);
    ServiceGoods goods(fixture.db());
    const Result<ServiceKey> added =
        goods.add(ServiceGoods::Entry{ServiceKey::of(nodeTexts, pick.name), u"彩带"_s, {}, {}});
    QVERIFY2(added, qPrintable(added.message()));
    QCOMPARE(added->category, category);
    QCOMPARE(added->detail, detail);
    QCOMPARE(added->name, name);
    QCOMPARE(stored(fixture.db()), QStringList{category + u'|' + detail + u'|' + name + u"|彩带|1|0"_s});
}

QTEST_GUILESS_MAIN(TestServiceGoods)
#include "tst_servicegoods.moc"
