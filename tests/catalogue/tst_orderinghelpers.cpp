/*
 * Tests the pure ordering helpers table by table: the signed and unpaid amounts, picking the tree
 * node to preselect, cleaning a typed service name, turning a picked file into a media-relative
 * location, and which lower buttons each catalogue mode enables. Each slot pairs a `_data` table
 * with a body that fetches one row and compares a single helper's result, so a new case only needs
 * a new row.
 */
#include "catalogue/CatalogueRequest.h"
#include "catalogue/OrderAmounts.h"
#include "catalogue/OrderingService.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestOrderingHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // signedAmount discounts only the venue part: in the first row (10000 - 4000) + 4000 × 90% =
    // 6000 + 3600 = 9600. unpaidAmount then subtracts the deposit, 9600 - 2000 = 7600.
    // Money::toString prints whole amounts without a decimal part.
    void amounts_data()
    {
        QTest::addColumn<double>("running");
        QTest::addColumn<double>("venue");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("deposit");
        QTest::addColumn<QString>("signedText");
        QTest::addColumn<QString>("unpaidText");
        QTest::newRow("venue discount 90%") << 10000.0 << 4000.0 << 90.0 << 2000.0 << u"9600"_s << u"7600"_s;
        QTest::newRow("no discount") << 10000.0 << 4000.0 << 100.0 << 0.0 << u"10000"_s << u"10000"_s;
        QTest::newRow("no lines") << 0.0 << 0.0 << 90.0 << 0.0 << u"0"_s << u"0"_s;
        // The venue share is discounted on its own: (598.5 - 200) + 200 × 85% = 398.5 + 170 =
        // 568.5, and 568.5 - 100 = 468.5. The one decimal is kept in the text.
        QTest::newRow("decimals") << 598.5 << 200.0 << 85.0 << 100.0 << u"568.5"_s << u"468.5"_s;
        // The unpaid amount is not clamped at zero: 500 - 800 gives -300.
        QTest::newRow("deposit above the amount") << 500.0 << 0.0 << 100.0 << 800.0 << u"500"_s << u"-300"_s;
    }
    void amounts()
    {
        QFETCH(double, running);
        QFETCH(double, venue);
        QFETCH(double, rate);
        QFETCH(double, deposit);
        QFETCH(QString, signedText);
        QFETCH(QString, unpaidText);
        // The rate column holds doubles, but signedAmount takes the rate as qint64. Every row uses
        // a whole rate, so the cast loses nothing.
        const Money signedValue = signedAmount(Money::fromNumber(running), Money::fromNumber(venue), qint64(rate));
        QCOMPARE(signedValue.toString(), signedText);
        QCOMPARE(unpaidAmount(signedValue, Money::fromNumber(deposit)).toString(), unpaidText);
    }

    // preselectNodeIndex compares each node text with the category and returns the index of the
    // last exact match. With no match, including an empty tree, it returns the fallback index
    // passed in, 7 in the body below.
    void preselectNode_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("expected");
        const QStringList tree{u"A婚车"_s, u"奔驰"_s, u"B鲜花"_s, u"奔驰"_s, u"C会场￥3000"_s};
        // Nodes 1 and 3 both read 奔驰, and the later one, 3, wins.
        QTest::newRow("the last of two equal texts") << tree << u"奔驰"_s << 3;
        QTest::newRow("a single match") << tree << u"C会场￥3000"_s << 4;
        QTest::newRow("the first node") << tree << u"A婚车"_s << 0;
        QTest::newRow("no match keeps the given index") << tree << u"D化妆"_s << 7;
        // "C会场" is only the start of node 4's text, so it does not match, and the fallback 7 comes
        // back.
        QTest::newRow("texts compare whole") << tree << u"C会场"_s << 7;
        QTest::newRow("empty tree") << QStringList() << u"奔驰"_s << 7;
    }
    void preselectNode()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QString, category);
        QFETCH(int, expected);
        QCOMPARE(preselectNodeIndex(nodes, category, 7), expected);
    }

    // serviceNameWithoutExtension drops the text from the last point onwards, but only when that
    // point lies after the last backslash. A price such as 299.5 is cut the same way as a file
    // extension.
    void serviceName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no point") << u"玫瑰花门￥300"_s << u"玫瑰花门￥300"_s;
        QTest::newRow("an extension left in the box") << u"婚礼片头.rm"_s << u"婚礼片头"_s;
        QTest::newRow("a price with decimals loses them") << u"玫瑰花门￥299.5"_s << u"玫瑰花门￥299"_s;
        QTest::newRow("only the last part goes") << u"a.b.c"_s << u"a.b"_s;
        // The only point here sits before the backslash, so the final part has no extension and
        // the text comes back whole.
        QTest::newRow("a point before a folder separator stays") << u"v1.2\\片头"_s << u"v1.2\\片头"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void serviceName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(serviceNameWithoutExtension(typed), stored);
    }

    // pictureLocation strips the media folder from the front of the picked file and keeps the
    // separator that followed it. A trailing separator on the folder gives the same result.
    void picture_data()
    {
        QTest::addColumn<QString>("mediaFolder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("location");
        QTest::newRow("picture in a sub-category")
            << u"/srv/media"_s << u"/srv/media/A婚车/奔驰/奔驰￥800.jpg"_s << u"/A婚车/奔驰/奔驰￥800.jpg"_s;
        QTest::newRow("folder given with a trailing separator")
            << u"/srv/media/"_s << u"/srv/media/B鲜花/玫瑰.png"_s << u"/B鲜花/玫瑰.png"_s;
        QTest::newRow("no file selected") << u"/srv/media"_s << QString() << QString();
        // "/srv/media2" begins with "/srv/media" but continues without a separator, so nothing is
        // stripped and the full path is returned.
        QTest::newRow("a folder whose name extends the media folder's")
            << u"/srv/media"_s << u"/srv/media2/x.jpg"_s << u"/srv/media2/x.jpg"_s;
        // Only the leading occurrence of "/m" is removed; the later "/m/" inside the path stays.
        QTest::newRow("media folder text inside the file name stays")
            << u"/m"_s << u"/m/a/m/b.jpg"_s << u"/a/m/b.jpg"_s;
    }
    void picture()
    {
        QFETCH(QString, mediaFolder);
        QFETCH(QString, file);
        QFETCH(QString, location);
        QCOMPARE(pictureLocation(mediaFolder, file), location);
    }

    // buttonsFor maps a mode to three flags, and in every row at most one flag is set. Modes 0 and
    // 6 share btntxdd, modes 1, 3 and 5 share btnyddd, and only mode 2 gets btnsxdgl.
    void buttonsPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("txdd");
        QTest::addColumn<bool>("yddd");
        QTest::addColumn<bool>("sxdgl");
        QTest::newRow("0 new order") << 0 << true << false << false;
        QTest::newRow("1 reservation") << 1 << false << true << false;
        QTest::newRow("2 effective order") << 2 << false << false << true;
        QTest::newRow("3 reservation line") << 3 << false << true << false;
        QTest::newRow("5 order entry line") << 5 << false << true << false;
        QTest::newRow("6 order entry") << 6 << true << false << false;
        // Modes without a mapping, 4 and 999, enable none of the three buttons.
        QTest::newRow("4 unused") << 4 << false << false << false;
        QTest::newRow("999 taken over") << 999 << false << false << false;
    }
    void buttonsPerMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, txdd);
        QFETCH(bool, yddd);
        QFETCH(bool, sxdgl);
        const OrderingService::LowerButtons buttons = OrderingService::buttonsFor(mode);
        QCOMPARE(buttons.btntxdd, txdd);
        QCOMPARE(buttons.btnyddd, yddd);
        QCOMPARE(buttons.btnsxdgl, sxdgl);
    }
};

QTEST_GUILESS_MAIN(TestOrderingHelpers)
#include "tst_orderinghelpers.moc"
