/*
 * Checks how PriceTag reads a name and a price from category, folder and picture names. Each data
 * function supplies rows of node text, folder path, file name and the price already in the box.
 * The matching test calls PriceTag::category, picture or listedFile and compares the returned
 * Pick's name and price, and for the first two whether a note was made. The rows cover a tag after
 * the ￥ sign, untagged nodes, folder tags that override file tags, host folders and unreadable
 * tags. The last test checks the helpers split, tagText and isHostCategory directly.
 */
#include "catalogue/PriceTag.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Names and prices taken from category and file names, in the forms shop staff really give them.
class TestPriceTag : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void category_data()
    {
        QTest::addColumn<QString>("nodeText");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("noted");
        // The name is the text before the sign and the price is the text after it; the current 0
        // is replaced.
        QTest::newRow("tagged category") << u"灯光￥1200"_s << u"0"_s << u"灯光"_s << u"1200"_s << false;
        QTest::newRow("untagged keeps the first picture's price") << u"鲜花"_s << u"300"_s << u"鲜花"_s << u"300"_s << false;
        // A tag of 0 is a real price and replaces 300, unlike a missing tag, which leaves the box
        // as it is.
        QTest::newRow("tag 0 sets 0") << u"灯光￥0"_s << u"300"_s << u"灯光"_s << u"0"_s << false;
        QTest::newRow("decimal kept as written") << u"路引￥80.50"_s << u"0"_s << u"路引"_s << u"80.50"_s << false;
        // Only the text between the first and second sign is taken: 100 is the price and 200 is
        // dropped.
        QTest::newRow("second sign ends the tag") << u"套餐￥100￥200"_s << u"0"_s << u"套餐"_s << u"100"_s << false;
        // The name keeps its trailing blank ("灯光 "), while the blanks around the tag are dropped,
        // giving 1200.
        QTest::newRow("blanks around the tag") << u"灯光 ￥ 1200 "_s << u"0"_s << u"灯光 "_s << u"1200"_s << false;
        QTest::newRow("host folder") << u"张明￥800"_s << u"0"_s << u"张明"_s << u"800"_s << false;
        QTest::newRow("emoji") << u"🎉派对￥99"_s << u"0"_s << u"🎉派对"_s << u"99"_s << false;
        // A sign with nothing after it is no price: the current 300 stays and a note is made.
        QTest::newRow("sign at the end") << u"灯光￥"_s << u"300"_s << u"灯光"_s << u"300"_s << true;
        QTest::newRow("tag without digits") << u"灯光￥面议"_s << u"300"_s << u"灯光"_s << u"300"_s << true;
        // Text that is no plain number would make the order step fail; the box keeps its value.
        QTest::newRow("tag with a unit") << u"灯光￥1200元"_s << u"300"_s << u"灯光"_s << u"300"_s << true;
        // A minus sign makes the tag unusable, so 300 stays and a note is made.
        QTest::newRow("negative tag") << u"灯光￥-5"_s << u"300"_s << u"灯光"_s << u"300"_s << true;
    }
    void category()
    {
        QFETCH(QString, nodeText);
        QFETCH(QString, current);
        const PriceTag::Pick pick = PriceTag::category(nodeText, current);
        QTEST(pick.name, "name");
        QTEST(pick.price, "price");
        // A note is expected exactly when the row says so, and every note must contain the node
        // text.
        QTEST(!pick.note.isEmpty(), "noted");
        if (!pick.note.isEmpty())
            QVERIFY2(pick.note.contains(nodeText), qPrintable(pick.note));
    }

    void picture_data()
    {
        QTest::addColumn<QString>("nodeText");
        QTest::addColumn<QString>("nodePath");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("noted");
        QTest::newRow("file tag in an untagged folder")
            << u"花门"_s << u"鲜花\\花门"_s << u"玫瑰花门￥300.jpg"_s << u"0"_s << u"玫瑰花门￥300"_s << u"300"_s << false;
        // A tag on the node, or on any folder up its backslash path, overrides the file's 300.
        QTest::newRow("folder tag wins") << u"鲜花￥200"_s << u"鲜花￥200"_s << u"玫瑰花门￥300.jpg"_s << u"0"_s
                                         << u"玫瑰花门￥300"_s << u"200"_s << false;
        QTest::newRow("parent folder tag wins") << u"花门"_s << u"鲜花￥200\\花门"_s << u"玫瑰花门￥300.jpg"_s << u"0"_s
                                                << u"玫瑰花门￥300"_s << u"200"_s << false;
        // In a host's folder the service is named after the host, not after the picture file, and
        // the folder's 800 is the price.
        QTest::newRow("host folder names the service") << u"张明￥800"_s << u"主持人\\张明￥800"_s << u"主持现场.jpg"_s
                                                       << u"0"_s << u"张明"_s << u"800"_s << false;
        // At the host category itself, the file's tag sets the price while the name stays the
        // category.
        QTest::newRow("host category, tagged file") << u"主持人"_s << u"主持人"_s << u"李婷￥1000.jpg"_s << u"0"_s
                                                    << u"主持人"_s << u"1000"_s << false;
        QTest::newRow("file tag 0 gives 0")
            << u"花门"_s << u"花门"_s << u"赠品￥0.jpg"_s << u"150"_s << u"赠品￥0"_s << u"0"_s << false;
        // A node tag of 0 keeps the file's 500 from being used, yet it does not set 0 either: the
        // box keeps 150.
        QTest::newRow("node tag 0 keeps the box")
            << u"灯光￥0"_s << u"灯光￥0"_s << u"追光灯￥500.jpg"_s << u"150"_s << u"追光灯￥500"_s << u"150"_s << false;
        QTest::newRow("no tag keeps the box")
            << u"花门"_s << u"花门"_s << u"拱门.jpg"_s << u"150"_s << u"拱门"_s << u"150"_s << false;
        // An empty node tag makes a note and also stops the file's 500 from being used.
        QTest::newRow("node sign at the end")
            << u"灯光￥"_s << u"灯光￥"_s << u"追光灯￥500.jpg"_s << u"75"_s << u"追光灯￥500"_s << u"75"_s << true;
        QTest::newRow("file sign at the end")
            << u"灯光"_s << u"灯光"_s << u"追光灯￥.jpg"_s << u"75"_s << u"追光灯￥"_s << u"75"_s << true;
        // "1.2.3" is no number: a note is made and the box keeps 75.
        QTest::newRow("file tag of two points") << u"灯光"_s << u"灯光"_s << u"追光灯￥1.2.3.jpg"_s << u"75"_s
                                                << u"追光灯￥1.2.3"_s << u"75"_s << true;
        // Unlike a node tag, a file tag is not cut short by a second sign, yet only the first
        // number, 300, becomes the price.
        QTest::newRow("several signs") << u"花门"_s << u"花门"_s << u"花门￥300￥200.jpg"_s << u"0"_s
                                       << u"花门￥300￥200"_s << u"300"_s << false;
        QTest::newRow("spaces") << u"花门"_s << u"花门"_s << u"玫瑰 花门 ￥ 300 .jpg"_s << u"0"_s
                                << u"玫瑰 花门 ￥ 300 "_s << u"300"_s << false;
        // File tags are read loosely: the leading word, the grouping comma and the unit are
        // dropped, giving 1200 with no note, whereas category() rejects "1200元".
        QTest::newRow("unit and grouping in the tag")
            << u"花门"_s << u"花门"_s << u"拱门￥约1,200元.jpg"_s << u"0"_s << u"拱门￥约1,200元"_s << u"1200"_s << false;
        // The file price is given as a number, so 12.50 becomes 12.5, while category() keeps
        // "80.50" as written.
        QTest::newRow("decimal") << u"花门"_s << u"花门"_s << u"拱门￥12.50.png"_s << u"0"_s << u"拱门￥12.50"_s
                                 << u"12.5"_s << false;
        QTest::newRow("emoji") << u"花束"_s << u"花束"_s << u"💐花束￥520.JPG"_s << u"0"_s << u"💐花束￥520"_s
                               << u"520"_s << false;
        // Only the last dot starts the extension, so "v2.0" stays in the name; ".JPG" and ".jpeg"
        // are stripped as well.
        QTest::newRow("dots in the name") << u"花门"_s << u"花门"_s << u"v2.0拱门￥5.jpeg"_s << u"0"_s
                                          << u"v2.0拱门￥5"_s << u"5"_s << false;
        // 300 characters before the tag, to show that a long name is neither cut short nor stops
        // the tag from being read.
        const QString longName = QString(300, u'玫') + u"￥88"_s;
        QTest::newRow("very long name")
            << u"花门"_s << u"花门"_s << longName + u".jpg"_s << u"0"_s << longName << u"88"_s << false;
    }
    void picture()
    {
        QFETCH(QString, nodeText);
        QFETCH(QString, nodePath);
        QFETCH(QString, fileName);
        QFETCH(QString, current);
        const PriceTag::Pick pick = PriceTag::picture(nodeText, nodePath, fileName, current);
        QTEST(pick.name, "name");
        QTEST(pick.price, "price");
        QTEST(!pick.note.isEmpty(), "noted");
    }

    void listedFile_data()
    {
        QTest::addColumn<QString>("nodePath");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        // The extension is stripped whatever its length, here two letters and below four.
        QTest::newRow("video tag, short extension") << u"婚礼摄像"_s << u"婚礼片头￥500.rm"_s << u"婚礼片头￥500"_s << u"500"_s;
        QTest::newRow("video tag, long extension") << u"婚礼摄像"_s << u"婚礼片头￥500.mpeg"_s << u"婚礼片头￥500"_s << u"500"_s;
        // listedFile takes no current price, so an untagged file gets 0.
        QTest::newRow("untagged video starts from 0") << u"婚礼摄像"_s << u"花絮.mp4"_s << u"花絮"_s << u"0"_s;
        QTest::newRow("folder tag wins") << u"婚礼摄像￥1500"_s << u"婚礼片头￥500.rm"_s << u"婚礼片头￥500"_s << u"1500"_s;
        // Without a dot the whole file name is the name, and its tag is still read.
        QTest::newRow("no extension") << u"婚礼摄像"_s << u"样片￥300"_s << u"样片￥300"_s << u"300"_s;
        QTest::newRow("empty tag stays 0") << u"婚礼摄像"_s << u"片头￥.mp4"_s << u"片头￥"_s << u"0"_s;
    }
    void listedFile()
    {
        QFETCH(QString, nodePath);
        QFETCH(QString, fileName);
        // The node text is the last backslash-separated piece of the path, as the tree shows it.
        const QString nodeText = nodePath.section(u'\\', -1);
        const PriceTag::Pick pick = PriceTag::listedFile(nodeText, nodePath, fileName);
        QTEST(pick.name, "name");
        QTEST(pick.price, "price");
    }

    void pieces()
    {
        QCOMPARE(PriceTag::split(u"A婚车\\奔驰"_s, u"\\"_s), (QStringList{u"A婚车"_s, u"奔驰"_s}));
        QCOMPARE(PriceTag::split(u"灯光"_s, u"\\"_s), QStringList{u"灯光"_s});
        // Empty pieces, between doubled separators and after a trailing one, are kept: four
        // pieces, not two.
        QCOMPARE(PriceTag::split(u"a\\\\b\\"_s, u"\\"_s), (QStringList{u"a"_s, u""_s, u"b"_s, u""_s}));
        QCOMPARE(PriceTag::split(u"a￥1￥2"_s, u"￥"_s), (QStringList{u"a"_s, u"1"_s, u"2"_s}));

        // tagText tells "no sign" (a null string) apart from "a sign with nothing after it" (an
        // empty string that is not null).
        QVERIFY(PriceTag::tagText(u"灯光"_s).isNull());
        QCOMPARE(PriceTag::tagText(u"灯光￥"_s), u""_s);
        QVERIFY(!PriceTag::tagText(u"灯光￥"_s).isNull());
        // A path counts as a host category when one of its folders is 主持人; 主持 alone does not
        // count.
        QVERIFY(PriceTag::isHostCategory(u"A婚庆\\主持人\\张明"_s));
        QVERIFY(!PriceTag::isHostCategory(u"主持\\张明"_s));
    }
};

// No GUI application object is needed, since only strings are handled.
QTEST_GUILESS_MAIN(TestPriceTag)
#include "tst_pricetag.moc"
