/*
 * Tests how the catalogue reads a media folder on disk. CategoryTree turns the sub-folders into a
 * sorted tree and fills an item model from it. CategoryFolder decides whether a folder is usable,
 * which of a category's files are pictures or listed files, and which panes they need.
 * ThumbnailOrder and ThumbnailModel order and hold the pictures. init gives each slot a new
 * temporary directory, the slot builds folders and files below media() with the helpers, and then
 * it compares what the code reads with expected names.
 */
#include "app/AppConfig.h"
#include "catalogue/CategoryFolder.h"
#include "catalogue/CategoryTree.h"
#include "catalogue/ThumbnailModel.h"
#include "catalogue/ThumbnailOrder.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Reading the media folder: the category tree, what one category offers, and thumbnail order.
class TestMediaFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The media folder itself is not created here, so a slot that never calls makeFolder or
    // makeFile sees it as missing.
    QString media() const { return m_dir->filePath(u"media"_s); }
    // A failing QVERIFY inside this helper only returns from the helper. The failure is recorded
    // and the calling slot carries on.
    void makeFolder(const QString &relative) const { QVERIFY(QDir().mkpath(media() + u'/' + relative)); }
    // The parent folders are made first, then one byte is written so the file exists and is not
    // empty.
    void makeFile(const QString &relative) const
    {
        const QString path = media() + u'/' + relative;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Pre-order walk with two spaces of indent per level: each node's line comes before its
    // children's lines. This makes trees comparable as plain string lists.
    static QStringList outline(const QList<CategoryTree::Node> &nodes, int depth = 0)
    {
        QStringList lines;
        for (const CategoryTree::Node &node : nodes)
            lines << QString(depth * 2, u' ') + node.text << outline(node.children, depth + 1);
        return lines;
    }
    // The same pre-order outline, read back from the first column of the model, so the filled
    // model can be compared with the tree.
    static QStringList outline(const QStandardItemModel &model, const QModelIndex &parent = {}, int depth = 0)
    {
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            lines << QString(depth * 2, u' ') + index.data().toString() << outline(model, index, depth + 1);
        }
        return lines;
    }
    static QStringList names(const QList<QFileInfo> &files)
    {
        QStringList result;
        for (const QFileInfo &file : files)
            result << file.fileName();
        return result;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void treeHoldsFoldersOfEveryDepthSorted()
    {
        makeFolder(u"鲜花￥200/手捧花"_s);
        makeFolder(u"C场地布置/灯光￥1200"_s);
        makeFolder(u"C场地布置/主舞台"_s);
        makeFolder(u"A婚车/头车/奔驰"_s);
        makeFolder(u"A婚车/随车/奔驰"_s);
        makeFolder(u"主持人/张明￥800/照片/更早"_s);
        makeFolder(u"b礼品"_s);
        makeFolder(u"10号厅"_s);
        makeFolder(u"2号厅"_s); // alphabetical: "10号厅" before "2号厅", digits are not read as numbers
        // Hidden folders are absent from the expected tree at any depth, whether top-level like
        // .thumbnails or nested like .git. Files such as 说明.txt and the .jpg are absent too, since
        // only folders become nodes.
        makeFolder(u".thumbnails/cache"_s);
        makeFolder(u"鲜花￥200/.git"_s);
        makeFile(u"说明.txt"_s);
        makeFile(u"鲜花￥200/玫瑰花门￥300.jpg"_s);
        QVERIFY(QFile::link(media(), media() + u"/A婚车/回到顶层"_s)); // a loop must not be followed

        const QList<CategoryTree::Node> tree = CategoryTree::read(media());
        // Order seen here: digit names first, then Latin names compared without case (A, b, C),
        // then the Chinese names in the order listed. Nested levels are sorted the same way, as 随车
        // before 头车 shows.
        const QStringList expected{
            u"10号厅"_s,    u"2号厅"_s,     u"A婚车"_s,       u"  随车"_s,     u"    奔驰"_s,
            u"  头车"_s,    u"    奔驰"_s,  u"b礼品"_s,       u"C场地布置"_s,  u"  灯光￥1200"_s,
            u"  主舞台"_s,  u"鲜花￥200"_s, u"  手捧花"_s,    u"主持人"_s,     u"  张明￥800"_s,
            u"    照片"_s,  u"      更早"_s};
        QCOMPARE(outline(tree), expected);
        // count covers nodes of every depth, 17 here, not just the top level.
        QCOMPARE(CategoryTree::count(tree), expected.size());
        QStringList texts;
        for (const QString &line : expected)
            texts << line.trimmed();
        QCOMPARE(CategoryTree::textsInTreeOrder(tree), texts);
        // tree.at(2) is A婚车 and its first child is 随车, whose folder is the absolute path of that
        // sub-folder.
        QCOMPARE(tree.at(2).children.at(0).folder, QDir(media()).filePath(u"A婚车/随车"_s));

        QStandardItemModel model;
        // The tester checks every model signal emitted during fill for consistency.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A row left from an earlier fill. Since outline(model) later equals expected exactly,
        // fill must replace the old rows rather than append.
        model.appendRow(new QStandardItem(u"上次的内容"_s));
        QPixmap folderPicture(16, 16);
        folderPicture.fill(Qt::darkYellow);
        const QIcon icon(folderPicture);
        CategoryTree::fill(model, tree, icon);
        QCOMPARE(outline(model), expected);
        // nodeAt and treeIndexOf map pre-order positions 0 to 16 and back. Every filled item is
        // read-only and carries the icon that was passed in.
        for (int position = 0; position < expected.size(); ++position) {
            const QModelIndex node = CategoryTree::nodeAt(model, position);
            QVERIFY(node.isValid());
            QCOMPARE(CategoryTree::treeIndexOf(node), position);
            QVERIFY(!(model.itemFromIndex(node)->flags() & Qt::ItemIsEditable));
            QCOMPARE(model.itemFromIndex(node)->icon().cacheKey(), icon.cacheKey());
        }
        // Positions past the end or below zero give an invalid index, not a wrapped one.
        QVERIFY(!CategoryTree::nodeAt(model, int(expected.size())).isValid());
        QVERIFY(!CategoryTree::nodeAt(model, -1).isValid());

        // Position 16 is the last outline line, 更早, four levels deep.
        const QModelIndex deepest = CategoryTree::nodeAt(model, 16);
        // nodePath joins the texts from the top level down with backslashes. parentOrOwnText gives
        // the parent's text, or the node's own text for a top-level node such as A婚车.
        QCOMPARE(CategoryTree::nodePath(deepest), u"主持人\\张明￥800\\照片\\更早"_s);
        QCOMPARE(CategoryTree::parentOrOwnText(deepest), u"照片"_s);
        QCOMPARE(deepest.data(CategoryTree::FolderRole).toString(), QDir(media()).filePath(u"主持人/张明￥800/照片/更早"_s));
        const QModelIndex top = CategoryTree::nodeAt(model, 2);
        QCOMPARE(CategoryTree::nodePath(top), u"A婚车"_s);
        QCOMPARE(CategoryTree::parentOrOwnText(top), u"A婚车"_s);

        // 奔驰 sits at positions 4 and 6, and the later one, 6, is returned. A text that is not in
        // the model gives -1.
        QCOMPARE(CategoryTree::lastIndexWithText(model, u"奔驰"_s), 6);
        QCOMPARE(CategoryTree::lastIndexWithText(model, u"A婚车"_s), 2);
        QCOMPARE(CategoryTree::lastIndexWithText(model, u"没有"_s), -1);
    }

    void missingMediaFolderGivesNoTree()
    {
        QVERIFY(CategoryTree::read(media()).isEmpty());
        // An empty path is treated like a missing folder and gives no tree.
        QVERIFY(CategoryTree::read(QString()).isEmpty());
    }

    // A usable media folder must exist and hold at least one entry of any kind, even an empty
    // sub-folder or a hidden file. A path to a file is refused.
    void usableMediaFolder()
    {
        QVERIFY2(!CategoryFolder::isUsableMediaFolder(media()), "missing");
        QVERIFY2(!CategoryFolder::isUsableMediaFolder(QString()), "not set");
        // An empty relative path makes media() itself, as an empty folder.
        makeFolder(QString());
        QVERIFY2(!CategoryFolder::isUsableMediaFolder(media()), "empty");
        QVERIFY(AppConfig::IsFolderEmpty(media()));
        makeFolder(u"空分类"_s);
        QVERIFY2(CategoryFolder::isUsableMediaFolder(media()), "an empty sub-folder is an entry");
        QVERIFY(QDir(media()).rmdir(u"空分类"_s));
        makeFile(u".hidden"_s);
        QVERIFY2(CategoryFolder::isUsableMediaFolder(media()), "a hidden file is an entry");
        QVERIFY2(!CategoryFolder::isUsableMediaFolder(media() + u"/.hidden"_s), "a file is no folder");
    }

    // Matching is on the last suffix and ignores case. a.jpg.txt, a bare jpg, a trailing dot, a
    // longer suffix such as pngx, and webp are not pictures.
    void pictureExtensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        for (const char *name : {"a.jpg", "a.JPEG", "a.Bmp", "a.gif", "a.emf", "a.WMF", "a.png", "玫瑰￥300.jpg"})
            QTest::newRow(name) << QString::fromUtf8(name) << true;
        for (const char *name : {"a.rm", "a.mp4", "a.jpg.txt", "jpg", "a.", "a.pngx", "a.webp"})
            QTest::newRow(name) << QString::fromUtf8(name) << false;
    }
    void pictureExtensions()
    {
        QFETCH(QString, name);
        QTEST(CategoryFolder::isPictureFile(name), "picture");
    }

    void categoryContentAndPanes_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<int>("panes");
        const auto panes = [](CategoryFolder::Panes p) { return int(p); };
        // Files in sub-folders and hidden files are skipped, so this category counts as having no
        // files and needs no pane.
        QTest::newRow("sub-folders only") << QStringList{u"子分类/a.jpg"_s, u".hidden.jpg"_s} << QStringList{}
                                          << QStringList{} << 0 << panes(CategoryFolder::Panes::None);
        // The pictures come back as 爱心 before b.PNG, the same order thumbnailOrder expects, not
        // the order in which they were written.
        QTest::newRow("pictures only") << QStringList{u"b.PNG"_s, u"爱心.jpg"_s} << QStringList{u"爱心.jpg"_s, u"b.PNG"_s}
                                       << QStringList{} << 2 << panes(CategoryFolder::Panes::ThumbnailsOnly);
        // fileCount adds pictures and listed files, 1 + 2 = 3. c.mp4 in the sub-folder is not
        // counted.
        QTest::newRow("pictures and files")
            << QStringList{u"片头￥500.rm"_s, u"a.jpg"_s, u"MV.mp4"_s, u"子/c.mp4"_s}
            << QStringList{u"a.jpg"_s} << QStringList{u"MV.mp4"_s, u"片头￥500.rm"_s} << 3
            << panes(CategoryFolder::Panes::Shared);
        QTest::newRow("files only") << QStringList{u"报价.txt"_s, u"片头.rm"_s} << QStringList{}
                                    << QStringList{u"报价.txt"_s, u"片头.rm"_s} << 2
                                    << panes(CategoryFolder::Panes::FileListOnly);
    }
    void categoryContentAndPanes()
    {
        QFETCH(QStringList, files);
        for (const QString &file : std::as_const(files))
            makeFile(u"分类/"_s + file);
        const CategoryFolder::Content content = CategoryFolder::read(media() + u"/分类"_s);
        QTEST(names(content.pictures), "pictures");
        QTEST(names(content.listed), "listed");
        QTEST(content.fileCount, "fileCount");
        // Panes follow from what is present: nothing, pictures only, both, or listed files only.
        QTEST(int(CategoryFolder::panes(content)), "panes");
        for (const QFileInfo &listed : content.listed)
            QVERIFY(CategoryFolder::isListedFile(listed));
    }

    // ASCII letters are lowered and other ASCII signs are kept as they are. As the row names give
    // it, level-1 GB2312 characters key to their upper-case initial letter, other characters key
    // to the single byte value shown, and an empty name keys to 0.
    void orderKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("digit") << u"1.jpg"_s << int('1');
        QTest::newRow("lower-case letter") << u"b.jpg"_s << int('b');
        QTest::newRow("upper-case letter is lowered") << u"B.jpg"_s << int('b');
        QTest::newRow("other sign is kept") << u"_a.jpg"_s << int('_');
        QTest::newRow("爱 B0AE") << u"爱心.jpg"_s << int('A');
        QTest::newRow("鲜 CFCA") << u"鲜花.jpg"_s << int('X');
        QTest::newRow("first level-1 code 啊") << u"啊.jpg"_s << int('A');
        QTest::newRow("last A 澳") << u"澳.jpg"_s << int('A');
        QTest::newRow("first B 芭") << u"芭.jpg"_s << int('B');
        QTest::newRow("last B 怖") << u"怖.jpg"_s << int('B');
        QTest::newRow("first C 擦") << u"擦.jpg"_s << int('C');
        QTest::newRow("拿 N") << u"拿.jpg"_s << int('N');
        QTest::newRow("哦 O") << u"哦.jpg"_s << int('O');
        QTest::newRow("沤 still O") << u"沤.jpg"_s << int('O');
        QTest::newRow("啪 P") << u"啪.jpg"_s << int('P');
        QTest::newRow("孕 Y") << u"孕.jpg"_s << int('Y');
        QTest::newRow("first Z 匝") << u"匝.jpg"_s << int('Z');
        QTest::newRow("last level-1 code 座") << u"座.jpg"_s << int('Z');
        QTest::newRow("level 2 亍 keeps its first byte") << u"亍.jpg"_s << 0xD8;
        QTest::newRow("full-width digit") << u"１号.jpg"_s << 0xA3;
        QTest::newRow("traditional 愛 keyed by its GBK lead byte 90") << u"愛.jpg"_s << 0x90;
        QTest::newRow("囍 outside GB2312 keyed by its GBK lead byte 87") << u"囍.jpg"_s << 0x87;
        QTest::newRow("emoji") << u"💐.jpg"_s << 0xF0;
        QTest::newRow("empty") << u""_s << 0;
    }
    void orderKey()
    {
        QFETCH(QString, name);
        QTEST(int(ThumbnailOrder::key(name)), "key");
    }

    // The keys are 1 and 10 → '1', 2 → '2', 爱心 and 安 → 'A', 鲜花 → 'X', A → 'a', b → 'b', emoji →
    // 0xF0, and the files sort in that ascending order. Ties do not keep input order: 10.jpg came
    // in before 1.jpg but ends after it.
    void thumbnailOrder()
    {
        QList<QFileInfo> files;
        for (const QString &name : {u"b.jpg"_s, u"💐.jpg"_s, u"爱心.jpg"_s, u"10.jpg"_s, u"1.jpg"_s, u"鲜花.jpg"_s,
                                    u"2.jpg"_s, u"A.jpg"_s, u"安.jpg"_s})
            files << QFileInfo(media() + u'/' + name);
        ThumbnailOrder::sort(files);
        QCOMPARE(names(files), (QStringList{u"1.jpg"_s, u"10.jpg"_s, u"2.jpg"_s, u"爱心.jpg"_s, u"安.jpg"_s,
                                            u"鲜花.jpg"_s, u"A.jpg"_s, u"b.jpg"_s, u"💐.jpg"_s}));
    }

    void thumbnailModel()
    {
        ThumbnailModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<QFileInfo> files{QFileInfo(media() + u"/a.jpg"_s), QFileInfo(media() + u"/玫瑰￥300.jpg"_s)};
        model.setFiles(files);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(Qt::ToolTipRole).toString(), u"玫瑰￥300.jpg"_s);
        QCOMPARE(model.index(1).data(ThumbnailModel::PathRole).toString(), files.at(1).absoluteFilePath());
        // A row counts as not loaded until setThumbnail gives it an image.
        QVERIFY(!model.index(0).data(ThumbnailModel::LoadedRole).toBool());

        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        model.setThumbnail(files.at(1).absoluteFilePath(), picture);
        // A path that matches no row adds nothing. Row 0 stays unloaded, as the check below shows.
        model.setThumbnail(media() + u"/不在这里.jpg"_s, picture);
        QVERIFY(model.index(1).data(ThumbnailModel::LoadedRole).toBool());
        QCOMPARE(model.index(1).data(Qt::DecorationRole).value<QImage>(), picture);
        QVERIFY(!model.index(0).data(ThumbnailModel::LoadedRole).toBool());
        // rowOf looks a row up by its absolute file path.
        QCOMPARE(model.rowOf(files.at(0).absoluteFilePath()), 0);

        // After clear, no rows are left and a previously known path gives -1.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.rowOf(files.at(0).absoluteFilePath()), -1);
    }
};

QTEST_MAIN(TestMediaFolder)
#include "tst_mediafolder.moc"
