/*
 * Checks the catalogue window's ordering side against a real database, with shop id 001 in the
 * flag ini and a media folder of three categories. Each test gives window->ordering() a
 * CatalogueRequest before showing. Showing either reserves a new order number (the default mode)
 * or loads an existing order (AddToEffectiveOrder). BtnOrder writes a line into dingdanshujubiao
 * and updates the running total in edtfyzj, btnsc removes the grid line last clicked, and the
 * finishing buttons emit CatalogueOrdering signals and close the window. Results are read from
 * QSignalSpy, from SQL rows and from the prompter; the last test reaches the window through
 * TMainForm and TFrmYudingOrder with onNextModal.
 */
#include "DbRows.h"
#include "ModalDriver.h"
#include "UiContext.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "app/ui/TMainForm.h"
#include "catalogue/ui/CatalogueOrdering.h"
#include "catalogue/ui/TFrmShow.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "orders/ui/TFrmYudingOrder.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Lets QSignalSpy hold CatalogueResult arguments and value<CatalogueResult>() read them; init also
// registers the type at run time.
Q_DECLARE_METATYPE(CatalogueResult)

namespace {


} // namespace

// The catalogue window putting services into a new order, driven through its controls.
class TestOrderingWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Built in init and reset in cleanup before m_ui; the last test resets it early, because the
    // main window opens its own catalogue.
    std::unique_ptr<TFrmShow> m_window;
    QString m_media;

    template <typename T> T *child(const QString &name) const
    {
        T *widget = m_window->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QString text(const QString &name) const { return child<QLineEdit>(name)->text(); }
    TDataModule1 &db() { return m_ui->database.db(); }

    // Smaller pictures than the other test's; only their names and prices matter here.
    void makePicture(const QString &relative) const
    {
        const QString path = m_media + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 140));
        if (!image.save(path, "JPEG"))
            qFatal("cannot write %s", qPrintable(path));
    }
    // Same walk as tst_frmshow's node and clickNode, with a missing path component failing at
    // once.
    void clickNode(const QString &path) const
    {
        QTreeView *tree = child<QTreeView>(u"TreeView1"_s);
        QModelIndex index;
        for (const QString &text : path.split(u'\\')) {
            const QModelIndexList found =
                tree->model()->match(tree->model()->index(0, 0, index), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(path));
            index = found.first();
            tree->expand(index.parent());
        }
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        QCOMPARE(tree->currentIndex(), index);
    }
    void clickThumbnail(int row) const
    {
        QListView *view = child<QListView>(u"ImageEnMView1"_s);
        // Thumbnails appear after the node click, so the helper waits for the row before clicking
        // it.
        QTRY_VERIFY(view->model()->rowCount() > row);
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // Clicks the row's cell in column 1 so the grid's current row changes as a user's click would.
    void clickGridRow(int row) const
    {
        QTableView *grid = child<QTableView>(u"dbgrd1"_s);
        QVERIFY(grid->model()->rowCount() > row);
        const QModelIndex index = grid->model()->index(row, 1);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    void press(const QString &button) const
    {
        QPushButton *control = child<QPushButton>(button);
        // Refuses hidden or disabled buttons, so a test cannot press a button its mode hides.
        QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(button));
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // Finds the column by header text; an unknown header leaves section -1, whose indexes are
    // invalid, so the values come back as empty strings.
    QStringList gridColumn(const QString &column) const
    {
        QAbstractItemModel *model = child<QTableView>(u"dbgrd1"_s)->model();
        int section = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == column)
                section = c;
        }
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->index(r, section).data().toString();
        return values;
    }

private Q_SLOTS:
    // The flag ini's shop id 001 shows up as 门店编号 on every written line; the folders give an
    // untagged category with a tagged picture, a tagged venue category and a host under H主持人.
    void init()
    {
        qRegisterMetaType<CatalogueResult>();
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(AppConfig::createDefaultFlagIni(m_ui->state.appFolder));
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, u"001"_s));
        m_media = m_ui->state.path(u"media"_s);
        makePicture(u"B鲜花/玫瑰花门￥300.jpg"_s);
        makePicture(u"C会场￥3000/舞台.jpg"_s);
        makePicture(u"H主持人/王刚￥1500/台上.jpg"_s);
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::MediaSetIni)).WriteString(u"mediafolder"_s, u"path"_s, m_media));
        m_window = std::make_unique<TFrmShow>(m_ui->context);
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // A new order: two services and a host chosen, one service removed again.
    void newOrderFromTheCatalogue()
    {
        // The request's date and time are copied onto each line and handed over when the order is
        // finished.
        CatalogueRequest request;
        request.weddingDate = QDate(2026, 10, 1);
        request.ceremonyTime = QTime(10, 30);
        m_window->ordering()->setRequest(request);
        QSignalSpy changes(m_window->ordering(), &CatalogueOrdering::linesChanged);
        QSignalSpy handOver(m_window->ordering(), &CatalogueOrdering::orderEntryRequested);
        m_window->show();
        QTRY_VERIFY(m_window->isEnabled() && child<QTreeView>(u"TreeView1"_s)->model()->rowCount() == 3);

        // The new order's number is taken and reserved; only 填写定单信息 finishes a new order.
        QCOMPARE(text(u"edtorderid"_s), u"1"_s);
        // Showing reserves order 1 with a placeholder line numbered 0; only that row exists before
        // any booking.
        QCOMPARE(rows(db(), u"select 定单号, 编号 from dingdanshujubiao"_s),
                 (QList<Row>{{{u"定单号"_s, u"1"_s}, {u"编号"_s, u"0"_s}}}));
        QVERIFY(child<QPushButton>(u"btntxdd"_s)->isVisible());
        QVERIFY(!child<QPushButton>(u"btnyddd"_s)->isVisible());
        QVERIFY(!child<QPushButton>(u"btnsxdgl"_s)->isVisible());
        QCOMPARE(child<QTableView>(u"dbgrd1"_s)->model()->rowCount(), 0);

        // A picture, two of them, with a remark.
        clickNode(u"B鲜花"_s);
        clickThumbnail(0);
        QTRY_COMPARE(child<QLineEdit>(u"EdtFilename"_s)->text(), u"玫瑰花门￥300"_s);
        QCOMPARE(child<QLineEdit>(u"EdtFileprice"_s)->text(), u"300"_s);
        child<QSpinBox>(u"edtfilecount"_s)->setValue(2);
        child<QPlainTextEdit>(u"MemoFile"_s)->setPlainText(u"放在门口"_s);
        press(u"BtnOrder"_s);
        QCOMPARE(m_ui->prompter.messages, QStringList());
        QCOMPARE(child<QPlainTextEdit>(u"MemoFile"_s)->toPlainText(), QString());
        QCOMPARE(child<QSpinBox>(u"edtfilecount"_s)->value(), 1);
        // 2 × 300 = 600; the remark is cleared and the count goes back to 1 ready for the next
        // booking.
        QCOMPARE(text(u"edtfyzj"_s), u"600"_s);

        // A venue category itself, chosen right after its click: no picture location.
        clickNode(u"C会场￥3000"_s);
        QTRY_COMPARE(child<QLineEdit>(u"EdtFilename"_s)->text(), u"C会场"_s);
        press(u"BtnOrder"_s);
        QCOMPARE(text(u"edtfyzj"_s), u"3600"_s);

        // A host: the category names the host, and the host is booked tentatively.
        clickNode(u"H主持人\\王刚￥1500"_s);
        clickThumbnail(0);
        QTRY_COMPARE(child<QLineEdit>(u"EdtFilename"_s)->text(), u"王刚"_s);
        press(u"BtnOrder"_s);
        // 3600 + 1500 = 5100; the host line also writes a booking into zhuchibiao with status 预定
        // and no sessions.
        QCOMPARE(text(u"edtfyzj"_s), u"5100"_s);

        // Lines are numbered 1 to 3 in booking order, and the newest line becomes the current row.
        QCOMPARE(gridColumn(u"编号"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(child<QTableView>(u"dbgrd1"_s)->currentIndex().row(), 2);
        const QList<Row> lines = rows(db(), u"select 编号,服务分类,详细分类,名称,数量,签单单价,签单总价,婚礼日期,典礼时间,"
                                            "门店编号,备注,图片位置 from dingdanshujubiao where 定单号=1 and 编号>0 order by 编号"_s);
        QCOMPARE(lines.size(), 3);
        // 签单总价 is 数量 × 签单单价 = 600, and 图片位置 is the picture's path below the media folder, starting
        // with a slash.
        const Row flowers{
            {u"编号"_s, u"1"_s},           {u"服务分类"_s, u"B鲜花"_s},     {u"详细分类"_s, u"B鲜花"_s},
            {u"名称"_s, u"玫瑰花门￥300"_s}, {u"数量"_s, u"2"_s},            {u"签单单价"_s, u"300"_s},
            {u"签单总价"_s, u"600"_s},      {u"婚礼日期"_s, u"2026-10-01"_s}, {u"典礼时间"_s, u"10:30:00"_s},
            {u"门店编号"_s, u"001"_s},       {u"备注"_s, u"放在门口"_s},      {u"图片位置"_s, u"/B鲜花/玫瑰花门￥300.jpg"_s},
        };
        QCOMPARE(lines.at(0), flowers);
        QCOMPARE(lines.at(1).value(u"服务分类"_s).toString(), u"C会场￥3000"_s);
        QCOMPARE(lines.at(1).value(u"名称"_s).toString(), u"C会场"_s);
        QCOMPARE(lines.at(1).value(u"签单总价"_s).toString(), u"3000"_s);
        QCOMPARE(lines.at(1).value(u"图片位置"_s).toString(), QString());
        QCOMPARE(lines.at(2).value(u"服务分类"_s).toString(), u"H主持人"_s);
        QCOMPARE(lines.at(2).value(u"名称"_s).toString(), u"王刚"_s);
        QCOMPARE(rows(db(), u"select 定单号,名称,婚礼日期,典礼时间,上午场数,下午场数,状态 from zhuchibiao"_s),
                 (QList<Row>{{{u"定单号"_s, u"1"_s},
                              {u"名称"_s, u"王刚"_s},
                              {u"婚礼日期"_s, u"2026-10-01"_s},
                              {u"典礼时间"_s, u"10:30:00"_s},
                              {u"上午场数"_s, u"0"_s},
                              {u"下午场数"_s, u"0"_s},
                              {u"状态"_s, u"预定"_s}}}));
        // One linesChanged per booking; the latest carries the running total, the venue lines'
        // total and the order number.
        QCOMPARE(changes.size(), 3);
        const auto afterHost = changes.last().at(0).value<CatalogueResult>();
        QCOMPARE(afterHost.runningTotal, u"5100"_s);
        QCOMPARE(afterHost.venueTotal, Money::fromNumber(3000.0));
        QCOMPARE(afterHost.newOrderNo, qint64(1));

        // Removing the venue line: its row then holds the host's line.
        clickGridRow(1);
        press(u"btnsc"_s);
        QCOMPARE(gridColumn(u"编号"_s), (QStringList{u"1"_s, u"3"_s}));
        QCOMPARE(child<QTableView>(u"dbgrd1"_s)->currentIndex().row(), 1);
        QCOMPARE(text(u"edtfyzj"_s), u"2100"_s);
        QCOMPARE(changes.last().at(0).value<CatalogueResult>().venueTotal, Money::fromNumber(0.0));
        // Pressed again without a click, it removes nothing.
        press(u"btnsc"_s);
        QCOMPARE(gridColumn(u"编号"_s), (QStringList{u"1"_s, u"3"_s}));

        // Removing the host takes the booking along.
        clickGridRow(1);
        press(u"btnsc"_s);
        QCOMPARE(gridColumn(u"编号"_s), QStringList{u"1"_s});
        QCOMPARE(rows(db(), u"select * from zhuchibiao"_s).size(), 0);
        QCOMPARE(text(u"edtfyzj"_s), u"600"_s);

        // 填写定单信息 hands date, time and totals over and closes the catalogue.
        press(u"btntxdd"_s);
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(handOver.size(), 1);
        // orderEntryRequested carries the result, the wedding date and the ceremony time as its
        // three arguments.
        const auto handed = handOver.first().at(0).value<CatalogueResult>();
        QCOMPARE(handed.runningTotal, u"600"_s);
        QCOMPARE(handed.venueTotal, Money::fromNumber(0.0));
        QCOMPARE(handed.newOrderNo, qint64(1));
        QCOMPARE(handOver.first().at(1).toDate(), QDate(2026, 10, 1));
        QCOMPARE(handOver.first().at(2).toTime(), QTime(10, 30));
        QCOMPARE(m_ui->prompter.messages, QStringList());
    }

    // A price that is not a number is refused with a message; the remark stays for the retry.
    void priceThatIsNotANumber()
    {
        m_window->ordering()->setRequest(CatalogueRequest());
        m_window->show();
        QTRY_VERIFY(m_window->isEnabled() && child<QTreeView>(u"TreeView1"_s)->model()->rowCount() == 3);
        clickNode(u"B鲜花"_s);
        clickThumbnail(0);
        QTRY_COMPARE(child<QLineEdit>(u"EdtFileprice"_s)->text(), u"300"_s);
        // setText places the text without the typing filter that tst_frmshow checks, so BtnOrder's
        // own check is what refuses 3.0.0.
        child<QLineEdit>(u"EdtFileprice"_s)->setText(u"3.0.0"_s);
        child<QPlainTextEdit>(u"MemoFile"_s)->setPlainText(u"放在门口"_s);
        press(u"BtnOrder"_s);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"单价必须是数字，请重新填写单价。"_s});
        QCOMPARE(child<QPlainTextEdit>(u"MemoFile"_s)->toPlainText(), u"放在门口"_s);
        // Nothing is written beyond the placeholder when the price is refused.
        QCOMPARE(rows(db(), u"select * from dingdanshujubiao where 编号>0"_s).size(), 0);
    }

    // The second showing in mode 0 takes the next number; an effective order's showing (mode 2)
    // offers its own finishing button and lists that order.
    void modesOnLaterShowings()
    {
        m_window->ordering()->setRequest(CatalogueRequest());
        m_window->show();
        QTRY_VERIFY(m_window->isEnabled() && child<QTreeView>(u"TreeView1"_s)->model()->rowCount() == 3);
        m_window->close();
        m_window->ordering()->setRequest(CatalogueRequest());
        m_window->show();
        // Order 1 is reserved by the first showing, so the second default-mode showing takes 2.
        QTRY_COMPARE(text(u"edtorderid"_s), u"2"_s);
        QCOMPARE(m_window->ordering()->newOrderNo(), qint64(2));
        m_window->close();

        // A line inserted by hand gives order 1 a running total of 3000 when it is loaded in
        // AddToEffectiveOrder mode.
        QVERIFY(execute(db(), u"insert into dingdanshujubiao(定单号,编号,服务分类,名称,签单总价) "
                              "values (1, 1, 'C会场', '舞台', 3000)"_s));
        CatalogueRequest effective;
        effective.mode = CatalogueMode::AddToEffectiveOrder;
        effective.orderNo = 1;
        m_window->ordering()->setRequest(effective);
        m_window->show();
        QTRY_VERIFY(m_window->isEnabled() && child<QPushButton>(u"btnsxdgl"_s)->isVisible());
        QVERIFY(!child<QPushButton>(u"btntxdd"_s)->isVisible());
        QCOMPARE(text(u"edtorderid"_s), u"1"_s);
        QCOMPARE(text(u"edtfyzj"_s), u"3000"_s);
        QCOMPARE(gridColumn(u"名称"_s), QStringList{u"舞台"_s});
        QSignalSpy finished(m_window->ordering(), &CatalogueOrdering::effectiveOrderFinished);
        press(u"btnsxdgl"_s);
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(finished.size(), 1);
        // effectiveOrderFinished carries the order number and the window closes.
        QCOMPARE(finished.first().at(0).toLongLong(), qint64(1));
    }

    // The main window's 服务展示 opens the catalogue for a new order, and the reservation window's
    // 增加服务 opens it for the open reservation, whose totals then follow.
    void openedFromTheMainAndReservationWindows()
    {
        // Order 5 exists with a placeholder and one line of 1000, so a new order from the main
        // window takes 6 and the reservation window starts at 1000.
        TDataModule1 &database = db();
        QVERIFY(RowEditor::append(database, u"dingdanbiao"_s)
                    .set(u"定单号"_s, 5)
                    .set(u"新郎"_s, u"张三"_s)
                    .set(u"新娘"_s, u"李四"_s)
                    .set(u"婚礼日期"_s, QDate(2026, 10, 1))
                    .set(u"典礼时间"_s, QTime(10, 0))
                    .set(u"费用总计"_s, 1000)
                    .set(u"折扣率"_s, 100)
                    .set(u"签单金额"_s, 1000)
                    .set(u"定金"_s, 0)
                    .set(u"门店编号"_s, u"001"_s)
                    .set(u"定单状态"_s, u"预定"_s)
                    .post());
        QVERIFY(execute(database, u"insert into dingdanshujubiao(定单号,编号) values (5, 0)"_s));
        QVERIFY(execute(database, u"insert into dingdanshujubiao(定单号,编号,服务分类,详细分类,名称,数量,签单单价,签单总价) "
                                  "values (5, 1, 'B鲜花', 'B鲜花', '百合', 1, 1000, 1000)"_s));
        m_window.reset();
        TMainForm form(m_ui->context);

        QString newOrder;
        onNextModal<TFrmShow>(this, [&](TFrmShow *catalogue) {
            // The handler runs while the catalogue is modal; it reads the number only once the
            // window is enabled and closes it either way so exec returns.
            if (QTest::qWaitFor([catalogue] { return catalogue->isEnabled(); }))
                newOrder = catalogue->findChild<QLineEdit *>(u"edtorderid"_s)->text();
            catalogue->close();
        });
        form.menu1Click();
        QCOMPARE(newOrder, u"6"_s);

        auto *reservation = form.windows().window<TFrmYudingOrder>(u"menuyddgl"_s);
        reservation->show();
        QVERIFY(QTest::qWaitForWindowExposed(reservation));
        auto *orders = reservation->findChild<QTableView *>(u"dbgrd1"_s);
        QTRY_COMPARE(orders->model()->rowCount(), 1);
        const QPoint centre = orders->visualRect(orders->model()->index(0, 0)).center();
        QTest::mouseClick(orders->viewport(), Qt::LeftButton, {}, centre);
        // Click then double-click on the first row opens order 5 in the reservation window, which
        // shows its total of 1000.
        QTest::mouseDClick(orders->viewport(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(reservation->findChild<QLineEdit *>(u"edtFYZJ"_s)->text(), u"1000"_s);

        bool finished = false;
        onNextModal<TFrmShow>(this, [&](TFrmShow *catalogue) {
            if (!QTest::qWaitFor([catalogue] { return catalogue->isEnabled(); })) {
                catalogue->close();
                return;
            }
            QVERIFY(catalogue->findChild<QPushButton *>(u"btnyddd"_s)->isVisible());
            QVERIFY(!catalogue->findChild<QPushButton *>(u"btntxdd"_s)->isVisible());
            // selectNode(0) picks the category without a thumbnail click, so the new line is named
            // after the category, B鲜花.
            catalogue->selectNode(0); // B鲜花: its first picture's price, 300
            QTRY_COMPARE(catalogue->priceText(), u"300"_s);
            catalogue->findChild<QPushButton *>(u"BtnOrder"_s)->click();
            catalogue->findChild<QPushButton *>(u"btnyddd"_s)->click();
            finished = !catalogue->isVisible();
        });
        // btn2 opens the catalogue modally, so the handler's bookings and btnyddd happen before
        // click returns.
        reservation->findChild<QPushButton *>(u"btn2"_s)->click();
        QVERIFY(finished);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"定单预定成功！"_s});
        // 1000 + 300 = 1300 both before and after the discount rate of 100.
        QCOMPARE(reservation->findChild<QLineEdit *>(u"edtFYZJ"_s)->text(), u"1300"_s);
        QCOMPARE(reservation->findChild<QLineEdit *>(u"edtQDJE"_s)->text(), u"1300"_s);
        QCOMPARE(rows(database, u"select 编号,名称,签单总价 from dingdanshujubiao where 定单号=5 and 编号>0 order by 编号"_s),
                 (QList<Row>{{{u"编号"_s, u"1"_s}, {u"名称"_s, u"百合"_s}, {u"签单总价"_s, u"1000"_s}},
                             {{u"编号"_s, u"2"_s}, {u"名称"_s, u"B鲜花"_s}, {u"签单总价"_s, u"300"_s}}}));
        reservation->hide();
    }
};

QTEST_MAIN(TestOrderingWindow)
#include "tst_ordering_window.moc"
