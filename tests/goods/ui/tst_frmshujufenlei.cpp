/*
 * Exercises the service information window. init builds a media folder of pictures and one
 * non-picture file, points the window's config at it, and creates the window without showing it,
 * so a test can still change the config before showWindow. Tests then pick tree nodes and files
 * through point(), which clicks like a user, and check the three service boxes, the goods grid and
 * the fenleibiao rows. Goods are added, changed and removed through btn3, btn8 and btn4 with
 * values set by typeRecord. The last test places an order through the catalogue window to compare
 * keys.
 */
#include "DbRows.h"
#include "UiContext.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "catalogue/ui/CatalogueOrdering.h"
#include "catalogue/ui/TFrmShow.h"
#include "goods/ServiceGoods.h"
#include "goods/ui/TFrmShujufenlei.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// The service information window driven through its controls, on a small media folder.
class TestFrmShujufenlei : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmShujufenlei> m_window;
    // Root of the media folder, set in init; makeFile paths are relative to it, and the tree paths
    // in the tests follow its folders.
    QString m_media;

    // Stops the whole run with the control's name when a control is missing, instead of letting a
    // test dereference null.
    template <typename T> static T *childOf(QWidget *window, const QString &name)
    {
        T *widget = window->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    template <typename T> T *child(const QString &name) const { return childOf<T>(m_window.get(), name); }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }
    // The edtfwfl, edtxxfl and edtmc texts in that order, as the data rows of
    // pointingFillsTheServiceBoxes list them.
    QStringList boxes() const
    {
        return {edit(u"edtfwfl"_s)->text(), edit(u"edtxxfl"_s)->text(), edit(u"edtmc"_s)->text()};
    }
    void press(const QString &name) const { child<QPushButton>(name)->click(); }

    // Writes a 64 by 48 JPEG filled dark red, or, with picture false, five bytes that are no
    // image, creating any missing folders on the way.
    void makeFile(const QString &relative, bool picture = true) const
    {
        const QString path = m_media + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (picture) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkRed);
            // A failed check here returns from makeFile only, but Qt Test still marks the running
            // test failed.
            QVERIFY(image.save(path, "JPEG"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("video") == 5);
        }
    }
    // Walks a backslash-separated path one level at a time, matching each part exactly among the
    // children of the node found so far. For A婚车服务\\婚车 it finds A婚车服务 at the top, then 婚车 under
    // it, and expands A婚车服务 so that 婚车 can be clicked. Any part not found gives an invalid index.
    static QModelIndex nodeIn(QTreeView *tree, const QString &path)
    {
        QModelIndex index;
        for (const QString &text : path.split(u'\\')) {
            const QModelIndexList found =
                tree->model()->match(tree->model()->index(0, 0, index), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            if (found.isEmpty())
                return {};
            index = found.first();
            tree->expand(index.parent());
        }
        return index;
    }
    // Clicks a node of a window's tree, then a picture or a listed file of it when named.
    static void point(QWidget *window, const QString &treeName, const QString &path, const QString &file)
    {
        auto *tree = childOf<QTreeView>(window, treeName);
        const QModelIndex node = nodeIn(tree, path);
        QVERIFY2(node.isValid(), qPrintable(path));
        // Scrolls the node into view and clicks its centre like a user; the check after the click
        // confirms the node became current.
        tree->scrollTo(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(node).center());
        QCOMPARE(tree->currentIndex(), node);
        if (file.isEmpty())
            return;
        // Thumbnails are there at once; the file list is read in the background.
        const auto find = [window, &file](const QString &viewName) {
            auto *view = childOf<QListView>(window, viewName);
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            const QModelIndexList found = view->model()->match(first, Qt::ToolTipRole, file, 1, Qt::MatchExactly)
                                          + view->model()->match(first, Qt::DisplayRole, file, 1, Qt::MatchExactly);
            return std::pair{view, found.value(0)};
        };
        auto [view, index] = find(u"ImageEnMView1"_s);
        // Only when no thumbnail matches does it wait, up to qWaitFor's default timeout, for the
        // list view to show the file. A timeout leaves the index invalid and ends in QFAIL.
        if (!index.isValid() && QTest::qWaitFor([&] { return find(u"ShellListView1"_s).second.isValid(); }))
            std::tie(view, index) = find(u"ShellListView1"_s);
        if (index.isValid()) {
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return;
        }
        QFAIL(qPrintable(u"no file "_s + file));
    }
    // Shows the window and returns whether tv1 filled before the wait timed out, so callers wrap
    // it in QVERIFY.
    bool showWindow()
    {
        m_window->show();
        return QTest::qWaitFor([this] { return child<QTreeView>(u"tv1"_s)->model()->rowCount() > 0; });
    }
    // The goods grid's rows as "所需物品|数量|单价".
    QStringList gridItems() const
    {
        QStringList items;
        const QAbstractItemModel *model = child<QTableView>(u"dbgrd2"_s)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            items << model->index(row, 3).data().toString() + u'|' + model->index(row, 4).data().toString() + u'|'
                         + model->index(row, 5).data().toString();
        return items;
    }
    // Clicks the item column, column 3, of a row; the window copies that row into the edit boxes.
    void clickGridRow(int row) const
    {
        auto *grid = child<QTableView>(u"dbgrd2"_s);
        const QModelIndex index = grid->model()->index(row, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    void typeRecord(const QString &item, int quantity, double price) const
    {
        edit(u"edtsxwp"_s)->setText(item);
        child<QSpinBox>(u"edtsl"_s)->setValue(quantity);
        child<QDoubleSpinBox>(u"edtdj"_s)->setValue(price);
    }
    // Ordered by rid so that records come back in the order they were written.
    QList<Row> records()
    {
        return rows(m_ui->db(), u"select 服务分类,详细分类,名称,所需物品,数量,单价 from fenleibiao order by rid"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        m_media = m_ui->state.path(u"媒体"_s);
        // The files give each naming case a source: a sub-category picture, a name with two
        // points, ￥ tags on folders and files, a host folder with two pictures, and a video that
        // is no picture.
        makeFile(u"A婚车服务/婚车/花车装饰.jpg"_s);
        makeFile(u"A婚车服务/婚车/白色.奔驰.jpg"_s);
        makeFile(u"鲜花￥200/玫瑰花门￥300.jpg"_s);
        makeFile(u"H主持人/张明￥800/主持现场.jpg"_s);
        makeFile(u"H主持人/张明￥800/舞台风采.jpg"_s);
        makeFile(u"视频/婚礼片头￥500.rm"_s, false);
        // The config points at the folder before the window exists, and the window is only built
        // here. unusableMediaFolderIsRefused rewrites the path after this and before showing, and
        // the window then uses the new path, so the folder is read when the window is shown.
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::MediaSetIni)).WriteString(u"mediafolder"_s, u"path"_s, m_media));
        m_window = std::make_unique<TFrmShujufenlei>(m_ui->context);
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingFillsTreeAndFirstCategory()
    {
        QVERIFY(showWindow());
        QCOMPARE(m_window->windowTitle(), u"服务信息录入"_s);
        QVERIFY(!child<QPushButton>(u"btn5"_s)->isVisible());
        QVERIFY(!child<QPushButton>(u"btn6"_s)->isVisible());
        QCOMPARE(child<QSpinBox>(u"edtsl"_s)->value(), 1);
        // The first category is shown: its own name in the three boxes.
        QCOMPARE(boxes(), (QStringList{u"A婚车服务"_s, u"A婚车服务"_s, u"A婚车服务"_s}));
    }

    void unusableMediaFolderIsRefused()
    {
        // The path names a folder that is never created.
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::MediaSetIni))
                    .WriteString(u"mediafolder"_s, u"path"_s, m_ui->state.path(u"没有"_s)));
        m_window->show();
        // The messages come after show returns, so QTRY waits for both: the missing-folder message
        // first, then the unusable one. The tree stays empty.
        QTRY_COMPARE(m_ui->prompter.messages.size(), 2);
        QCOMPARE(m_ui->prompter.messages, (QStringList{TFrmShujufenlei::MediaFolderMissingMessage,
                                                       TFrmShujufenlei::MediaFolderUnusableMessage}));
        QCOMPARE(child<QTreeView>(u"tv1"_s)->model()->rowCount(), 0);
    }

    // What pointing at a category, a picture or a listed file puts into the three boxes.
    void pointingFillsTheServiceBoxes_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("service");
        // Worked cases. A category alone fills all three boxes with its name, the name box
        // dropping the ￥ tag, so 鲜花￥200 gives 鲜花. A picture keeps its own tag, as in 玫瑰花门￥300, and
        // loses its extension. A picture in a host folder names the host without the tag, giving
        // 张明. A listed video gives its file name without extension.
        QTest::newRow("picture of a sub-category")
            << u"A婚车服务\\婚车"_s << u"花车装饰.jpg"_s << QStringList{u"A婚车服务"_s, u"婚车"_s, u"花车装饰"_s};
        QTest::newRow("category with a tag")
            << u"鲜花￥200"_s << QString() << QStringList{u"鲜花￥200"_s, u"鲜花￥200"_s, u"鲜花"_s};
        QTest::newRow("picture with a tag") << u"鲜花￥200"_s << u"玫瑰花门￥300.jpg"_s
                                            << QStringList{u"鲜花￥200"_s, u"鲜花￥200"_s, u"玫瑰花门￥300"_s};
        QTest::newRow("host picture names the host")
            << u"H主持人\\张明￥800"_s << u"舞台风采.jpg"_s << QStringList{u"H主持人"_s, u"张明￥800"_s, u"张明"_s};
        QTest::newRow("listed video") << u"视频"_s << u"婚礼片头￥500.rm"_s
                                      << QStringList{u"视频"_s, u"视频"_s, u"婚礼片头￥500"_s};
    }
    void pointingFillsTheServiceBoxes()
    {
        QFETCH(QString, node);
        QFETCH(QString, file);
        QFETCH(QStringList, service);
        QVERIFY(showWindow());
        point(m_window.get(), u"tv1"_s, node, file);
        // The boxes may fill after the click, so the comparison is retried.
        QTRY_COMPARE(boxes(), service);
    }

    void addChangeRemoveThroughTheBoxes()
    {
        QVERIFY(showWindow());
        point(m_window.get(), u"tv1"_s, u"A婚车服务\\婚车"_s, u"花车装饰.jpg"_s);
        QTRY_COMPARE(edit(u"edtmc"_s)->text(), u"花车装饰"_s);

        // An empty item name is refused before anything is written.
        press(u"btn3"_s);
        QCOMPARE(m_ui->prompter.messages, QStringList{ServiceGoods::ItemMissing});
        QCOMPARE(records().size(), 0);

        typeRecord(u"彩带"_s, 3, 2.5);
        press(u"btn3"_s);
        // After a successful add, the item box empties and the quantity falls back to 1, ready for
        // the next record.
        QCOMPARE(edit(u"edtsxwp"_s)->text(), QString());
        QCOMPARE(child<QSpinBox>(u"edtsl"_s)->value(), 1);
        // A second 彩带 with another quantity and price is still added, so two rows share one item
        // name.
        typeRecord(u"彩带"_s, 1, 0);
        press(u"btn3"_s);
        typeRecord(u"鲜花"_s, 12, 8.8);
        press(u"btn3"_s);
        QCOMPARE(gridItems(), (QStringList{u"彩带|3|2.5"_s, u"彩带|1|0"_s, u"鲜花|12|8.8"_s}));

        // A click copies the row into the boxes; 修改 replaces every equal row.
        clickGridRow(2);
        // All three values of row 2 are copied back, the price included.
        QCOMPARE(edit(u"edtsxwp"_s)->text(), u"鲜花"_s);
        QCOMPARE(child<QSpinBox>(u"edtsl"_s)->value(), 12);
        QCOMPARE(child<QDoubleSpinBox>(u"edtdj"_s)->value(), 8.8);
        edit(u"edtsxwp"_s)->setText(u"红玫瑰"_s);
        child<QSpinBox>(u"edtsl"_s)->setValue(20);
        press(u"btn8"_s);
        QCOMPARE(gridItems(), (QStringList{u"彩带|3|2.5"_s, u"彩带|1|0"_s, u"红玫瑰|20|8.8"_s}));
        // A second change goes on from the changed record instead of adding one.
        child<QSpinBox>(u"edtsl"_s)->setValue(21);
        press(u"btn8"_s);
        QCOMPARE(gridItems(), (QStringList{u"彩带|3|2.5"_s, u"彩带|1|0"_s, u"红玫瑰|21|8.8"_s}));

        // 取消物品 on one of two equal items removes both.
        clickGridRow(1);
        press(u"btn4"_s);
        QCOMPARE(gridItems(), QStringList{u"红玫瑰|21|8.8"_s});
        // Only the changed 红玫瑰 row is left in fenleibiao, keyed by the service of the picture
        // pointed at.
        QCOMPARE(records(), (QList<Row>{{{u"服务分类"_s, u"A婚车服务"_s},
                                         {u"详细分类"_s, u"婚车"_s},
                                         {u"名称"_s, u"花车装饰"_s},
                                         {u"所需物品"_s, u"红玫瑰"_s},
                                         {u"数量"_s, u"21"_s},
                                         {u"单价"_s, u"8.8"_s}}}));
        // Nothing clicked since the removal: a second press says so and removes nothing.
        press(u"btn4"_s);
        // Prompter messages pile up over the whole test, so the earlier ItemMissing still comes
        // first.
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{ServiceGoods::ItemMissing, ServiceGoods::NothingChosenToRemove}));
        QCOMPARE(records().size(), 1);
    }

    void nothingClickedAndBadQuantity()
    {
        QVERIFY(showWindow());
        point(m_window.get(), u"tv1"_s, u"A婚车服务\\婚车"_s, u"花车装饰.jpg"_s);
        typeRecord(u"彩带"_s, 1, 1);
        // A service is pointed at and values are typed, but no grid row was clicked, so both
        // change and remove refuse and nothing is written.
        press(u"btn8"_s);
        press(u"btn4"_s);
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{ServiceGoods::NothingChosenToChange, ServiceGoods::NothingChosenToRemove}));
        QCOMPARE(records().size(), 0);

        // The quantity box takes every digit and no letter.
        auto *quantity = child<QSpinBox>(u"edtsl"_s);
        quantity->selectAll();
        QTest::keyClicks(quantity, u"1234567890abc"_s);
        // Typing 1234567890abc keeps only the first five digits, 12345; the remaining digits and
        // the letters are refused.
        QCOMPARE(quantity->cleanText(), u"12345"_s);
        quantity->selectAll();
        QTest::keyClicks(quantity, u"x9"_s);
        // The refused x leaves the selection in place for 9 to replace.
        QCOMPARE(quantity->cleanText(), u"9"_s);
    }

    void nameCutAtItsLastPointAndShowAll()
    {
        QVERIFY(showWindow());
        point(m_window.get(), u"tv1"_s, u"鲜花￥200"_s, u"玫瑰花门￥300.jpg"_s);
        typeRecord(u"丝带"_s, 2, 1);
        press(u"btn3"_s);
        point(m_window.get(), u"tv1"_s, u"A婚车服务\\婚车"_s, QString());
        // Only the part after the last point is dropped: 白色.奔驰.jpg is stored as 白色.奔驰.
        edit(u"edtmc"_s)->setText(u"白色.奔驰.jpg"_s);
        typeRecord(u"彩带"_s, 1, 1);
        press(u"btn3"_s);
        QCOMPARE(rows(m_ui->db(), u"select 名称 from fenleibiao where 所需物品='彩带'"_s).value(0).value(u"名称"_s),
                 QVariant(u"白色.奔驰"_s));
        // The grid lists only the goods of the service pointed at, so the 丝带 record made under
        // 鲜花￥200 is not shown.
        QCOMPARE(gridItems(), QStringList{u"彩带|1|1"_s});

        // btn2 lists every record; A婚车服务 comes first although the 鲜花￥200 record was written first.
        press(u"btn2"_s);
        const QAbstractItemModel *grid = child<QTableView>(u"dbgrd2"_s)->model();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->index(0, 0).data().toString(), u"A婚车服务"_s);
        QCOMPARE(grid->index(1, 0).data().toString(), u"鲜花￥200"_s);
    }

    // A goods record made here for a service carries exactly the keys of the order line the
    // catalogue writes for the same service.
    void recordKeysEqualTheCatalogueOrderLine_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("file");
        QTest::newRow("picture") << u"A婚车服务\\婚车"_s << u"花车装饰.jpg"_s;
        QTest::newRow("name with points") << u"A婚车服务\\婚车"_s << u"白色.奔驰.jpg"_s;
        QTest::newRow("category itself") << u"鲜花￥200"_s << QString();
        QTest::newRow("tagged picture") << u"鲜花￥200"_s << u"玫瑰花门￥300.jpg"_s;
        QTest::newRow("host") << u"H主持人\\张明￥800"_s << u"主持现场.jpg"_s;
        QTest::newRow("video") << u"视频"_s << u"婚礼片头￥500.rm"_s;
    }
    void recordKeysEqualTheCatalogueOrderLine()
    {
        QFETCH(QString, node);
        QFETCH(QString, file);
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, u"001"_s));
        TFrmShow catalogue(m_ui->context);
        CatalogueRequest request;
        // The request gives the catalogue a wedding date and a ceremony time before it is shown.
        // The same node and file are then ordered there and recorded in this window.
        request.weddingDate = QDate(2026, 10, 1);
        request.ceremonyTime = QTime(10, 30);
        catalogue.ordering()->setRequest(request);
        catalogue.show();
        // Pointing waits until the catalogue is enabled and its tree has rows.
        QTRY_VERIFY(catalogue.isEnabled() && childOf<QTreeView>(&catalogue, u"TreeView1"_s)->model()->rowCount() > 0);
        point(&catalogue, u"TreeView1"_s, node, file);
        childOf<QPushButton>(&catalogue, u"BtnOrder"_s)->click();
        // The catalogue stays alive, only hidden, until the test ends.
        catalogue.hide();

        QVERIFY(showWindow());
        point(m_window.get(), u"tv1"_s, node, file);
        typeRecord(u"彩带"_s, 1, 1);
        press(u"btn3"_s);

        // 编号>0 selects the catalogue's order lines. Exactly one is expected, and the single
        // fenleibiao record must equal it column for column.
        const QList<Row> line = rows(m_ui->db(), u"select 服务分类,详细分类,名称 from dingdanshujubiao where 编号>0"_s);
        const QList<Row> record = rows(m_ui->db(), u"select 服务分类,详细分类,名称 from fenleibiao"_s);
        QCOMPARE(line.size(), 1);
        QCOMPARE(record, line);
    }
};

QTEST_MAIN(TestFrmShujufenlei)
#include "tst_frmshujufenlei.moc"
