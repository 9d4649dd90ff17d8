/*
 * Walks one wedding order through the application by the main window's commands. The catalogue and
 * order entry create a reservation, the reservation window confirms it, and a reminder notice
 * leads to the processing window where the order is edited. The goods, staff, contract, payment
 * and expense windows follow, and each step is checked in the widgets and by SQL. Every window
 * opens modally, so each step queues its script with onNextModal before triggering the command,
 * and the script closes or rejects its window afterwards. The private steps run in order and build
 * on the state the previous ones leave.
 */
#include "ModalDriver.h"
#include "UiContext.h"

#include "admin/Settings.h"
#include "admin/ui/TFrmWorkerset.h"
#include "app/AppConfig.h"
#include "app/Reminders.h"
#include "app/TIniFile32.h"
#include "app/ui/ReminderRunner.h"
#include "app/ui/TFrmTip.h"
#include "app/ui/TMainForm.h"
#include "catalogue/ui/TFrmShow.h"
#include "contracts/ContractTemplates.h"
#include "contracts/ui/TFrmDingDanTiaoMu.h"
#include "contracts/ui/TFrmHetong.h"
#include "data/Money.h"
#include "data/Query.h"
#include "finance/ui/TFrmShouru.h"
#include "finance/ui/TFrmYongjin.h"
#include "finance/ui/TFrmshouzhizhonglan.h"
#include "finance/ui/TFrmzhichu.h"
#include "goods/Purchasing.h"
#include "goods/ui/TFrmAddgoods.h"
#include "goods/ui/TFrmKucunPandian.h"
#include "goods/ui/TFrmShujufenlei.h"
#include "orders/ReservationService.h"
#include "orders/ui/TFrmDingDanMingxi.h"
#include "orders/ui/TFrmOrder.h"
#include "orders/ui/TFrmShengXiaoDanChaxun.h"
#include "orders/ui/TFrmYudingOrder.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Used both in the flag ini and as state.shopId, so every stored 门店编号 reads 001.
const QString Shop = u"001"_s;
// The message order entry shows after btnyddd saves a reservation.
const QString ReservationSaved = u"定单录入完毕，您可以在预定单管理模块对定单信息再次修改。"_s;

// Returns one string per row with its fields joined by '|', so a multi-column query compares as
// one string such as "1|预定|001". A failing query aborts the run with qFatal.
QStringList column(TDataModule1 &db, const QString &sql)
{
    Query query(db, sql);
    if (!query.exec())
        qFatal("query failed: %s", qPrintable(query.errorText()));
    QStringList values;
    for (const QSqlRecord &record : query.rows()) {
        QStringList fields;
        for (int i = 0; i < record.count(); ++i)
            fields << Query::textOf(record.value(i));
        values << fields.join(u'|');
    }
    return values;
}

template <typename T> T *child(QWidget *window, const QString &name)
{
    T *widget = window->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Clicks a catalogue tree node given by its path ("H主持人\王刚￥1500").
void clickNode(QWidget *window, const QString &treeName, const QString &path)
{
    auto *tree = child<QTreeView>(window, treeName);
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
}

// Picks the category's first picture, which fills the selection box, and chooses it.
void chooseFirstPicture(TFrmShow *catalogue, const QString &expectedName)
{
    auto *view = child<QListView>(catalogue, u"ImageEnMView1"_s);
    QTRY_VERIFY(view->model()->rowCount() > 0);
    const QModelIndex index = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QTRY_COMPARE(child<QLineEdit>(catalogue, u"EdtFilename"_s)->text(), expectedName);
    QTest::mouseClick(child<QPushButton>(catalogue, u"BtnOrder"_s), Qt::LeftButton);
}

// A row of -1 from rowWith fails here. The row is clicked first to select it, then double-clicked
// at the centre of its first cell.
void doubleClickRow(QTableView *grid, int row)
{
    QVERIFY(row >= 0);
    const QPoint centre = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// Finds the first column whose header text equals header, then the first row whose display text
// equals text in that column; returns -1 when either is missing.
int rowWith(QTableView *grid, const QString &header, const QString &text)
{
    QAbstractItemModel *model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != header)
            continue;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, c).data().toString() == text)
                return r;
    }
    return -1;
}

} // namespace

// One order from the catalogue through order entry to its confirmation in the reservation
// window, driven as a shop assistant would, through the main window's commands.
class TestOrderRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TMainForm> m_main;

    TDataModule1 &db() { return m_ui->database.db(); }

    void makePicture(const QString &relative)
    {
        const QString path = m_ui->state.path(u"media/"_s + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 140));
        QVERIFY(image.save(path, "JPEG"));
    }

private Q_SLOTS:
    // The three pictures price the first order at 1500 + 300 + 1500 = 3300.
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(AppConfig::createDefaultFlagIni(m_ui->state.appFolder));
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, Shop));
        makePicture(u"A婚车/奔驰￥1500.jpg"_s);
        makePicture(u"B鲜花/玫瑰花门￥300.jpg"_s);
        makePicture(u"H主持人/王刚￥1500/台上.jpg"_s);
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::MediaSetIni))
                    .WriteString(u"mediafolder"_s, u"path"_s, m_ui->state.path(u"media"_s)));
        m_ui->state.shopId = Shop;
        // A data operator: ordinary users get no reminders.
        m_ui->state.userRole = u"1"_s;
        m_ui->state.isOperator = true;
        // The fixed clock gives the payment date 2026-05-01 checked later.
        m_ui->clock.set(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        m_main = std::make_unique<TMainForm>(m_ui->context);
    }
    void cleanup()
    {
        m_main.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void oneOrderFromTheCatalogueToItsProcessing()
    {
        // 服务展示: a wedding car, a flower arch and a host, then 填写定单信息.
        onNextModal<TFrmShow>(this, [](TFrmShow *catalogue) {
            // A failed check ends only the inner step, so the window is always closed again.
            [catalogue] {
                QTRY_VERIFY(catalogue->isEnabled()
                            && child<QTreeView>(catalogue, u"TreeView1"_s)->model()->rowCount() == 3);
                clickNode(catalogue, u"TreeView1"_s, u"A婚车"_s);
                chooseFirstPicture(catalogue, u"奔驰￥1500"_s);
                clickNode(catalogue, u"TreeView1"_s, u"B鲜花"_s);
                chooseFirstPicture(catalogue, u"玫瑰花门￥300"_s);
                clickNode(catalogue, u"TreeView1"_s, u"H主持人\\王刚￥1500"_s);
                chooseFirstPicture(catalogue, u"王刚"_s);
                QTest::mouseClick(child<QPushButton>(catalogue, u"btntxdd"_s), Qt::LeftButton);
            }();
            if (catalogue->isVisible())
                catalogue->close();
        });
        // menu1 opens the catalogue whose script is queued above.
        m_main->command(u"menu1"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages, QStringList());

        // The order entry window takes the customer and saves a reservation.
        auto *entry = m_main->findChild<TFrmOrder *>();
        QVERIFY(entry);
        QVERIFY(entry->isVisible());
        QCOMPARE(child<QLineEdit>(entry, u"edtFYZJ"_s)->text(), u"3300"_s);
        child<QLineEdit>(entry, u"EdtXL"_s)->setText(u"张三"_s);
        child<QLineEdit>(entry, u"EdtXN"_s)->setText(u"李四"_s);
        child<QLineEdit>(entry, u"EdtXLDH"_s)->setText(u"13800000000"_s);
        child<QDateEdit>(entry, u"dtpHLRQ"_s)->setDate(QDate(2026, 10, 1));
        // The ceremony time 10:30 set here is the one stored in zhuchibiao and in the staff
        // assignments.
        child<QTimeEdit>(entry, u"dtpDLSJ"_s)->setTime(QTime(10, 30));
        QTest::mouseClick(child<QPushButton>(entry, u"btnyddd"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages, QStringList{ReservationSaved});
        QVERIFY(!entry->isVisible());
        QCOMPARE(column(db(), u"select 定单号, 定单状态, 门店编号 from dingdanbiao"_s), QStringList{u"1|预定|001"_s});
        // Saving a reservation books the host as 预定.
        QCOMPARE(column(db(), u"select 状态 from zhuchibiao where 定单号=1"_s), QStringList{u"预定"_s});

        // 预定单管理: the reservation is found, opened, given a deposit and confirmed.
        onNextModal<TFrmYudingOrder>(this, [](TFrmYudingOrder *reservations) {
            [reservations] {
                auto *orders = child<QTableView>(reservations, u"dbgrd1"_s);
                // The reservation is opened by double-clicking the row of groom 张三.
                doubleClickRow(orders, rowWith(orders, u"新郎"_s, u"张三"_s));
                QCOMPARE(child<QLineEdit>(reservations, u"edtFYZJ"_s)->text(), u"3300"_s);
                QCOMPARE(child<QLineEdit>(reservations, u"edtQDJE"_s)->text(), u"3300"_s);
                QCOMPARE(child<QTableView>(reservations, u"dbgrd2"_s)->model()->rowCount(), 3);

                // 增加服务: one more flower arch through the catalogue, then 提交预定的服务.
                onNextModal<TFrmShow>(reservations, [](TFrmShow *catalogue) {
                    [catalogue] {
                        QTRY_VERIFY(catalogue->isEnabled() && child<QPushButton>(catalogue, u"btnyddd"_s)->isVisible());
                        clickNode(catalogue, u"TreeView1"_s, u"B鲜花"_s);
                        chooseFirstPicture(catalogue, u"玫瑰花门￥300"_s);
                        QTest::mouseClick(child<QPushButton>(catalogue, u"btnyddd"_s), Qt::LeftButton);
                    }();
                    if (catalogue->isVisible())
                        catalogue->close();
                });
                QTest::mouseClick(child<QPushButton>(reservations, u"btn2"_s), Qt::LeftButton);
                // One more 300 arch: 3300 + 300 = 3600. At rate 100 the signed amount follows the
                // total, and there are now 4 lines.
                QCOMPARE(child<QLineEdit>(reservations, u"edtFYZJ"_s)->text(), u"3600"_s);
                QCOMPARE(child<QLineEdit>(reservations, u"edtQDJE"_s)->text(), u"3600"_s);
                QCOMPARE(child<QTableView>(reservations, u"dbgrd2"_s)->model()->rowCount(), 4);

                child<QSpinBox>(reservations, u"edtYFJE"_s)->setValue(1000);
                // 3600 − 1000 deposit.
                QCOMPARE(child<QLineEdit>(reservations, u"edtWFJE"_s)->text(), u"2600"_s);
                QTest::mouseClick(child<QPushButton>(reservations, u"btnok"_s), Qt::LeftButton);
            }();
            if (reservations->isVisible())
                reservations->reject();
        });
        m_main->command(u"menuyddgl"_s)->trigger();
        // Messages accumulate: the earlier reservation message, the catalogue's message after
        // btnyddd, and the confirmation.
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{ReservationSaved, u"定单预定成功！"_s, ReservationService::Confirmed}));

        QCOMPARE(column(db(), u"select 定单状态, 状态, 定金, 签单金额, 费用总计 from dingdanbiao where 定单号=1"_s),
                 QStringList{u"生效|未查看|1000|3600|3600"_s});
        // The deposit payment carries the clock's date, the wedding date, the signed amount 3600
        // and the shop.
        QCOMPARE(column(db(), u"select 交款类型, 状态, 交款金额, 签单金额, 收款日期, 婚礼日期, 门店编号 "
                              "from huankuanbiao where 定单号=1"_s),
                 QStringList{u"定金|未结款|1000|3600|2026-05-01|2026-10-01|001"_s});
        QCOMPARE(column(db(), u"select 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, 婚庆合同 "
                              "from hetongbiao where 定单号=1"_s),
                 QStringList{u"未签|未签|未签|未签|未签|未签"_s});
        // A 10:30 ceremony counts as one morning slot, and the host's booking is now 生效.
        QCOMPARE(column(db(), u"select 名称, 状态, 上午场数, 下午场数, 婚礼日期, 典礼时间 from zhuchibiao"_s),
                 QStringList{u"王刚|生效|1|0|2026-10-01|10:30:00"_s});
        // The four service lines: car, host and two arches.
        QCOMPARE(column(db(), u"select count(*) from dingdanshujubiao where 定单号=1 and 编号>0"_s),
                 QStringList{u"4"_s});

        // Five seconds after logon the reminders find the new effective order.
        ReminderRunner &reminders = m_main->reminders();
        reminders.start(m_ui->state.userRole, Settings::readMsgSetSwitches(m_ui->state.appFolder));
        auto *newOrders = m_main->findChild<QTimer *>(u"tmrneworder"_s);
        QVERIFY(newOrders && newOrders->isActive());
        QVERIFY(QMetaObject::invokeMethod(newOrders, "timeout"));
        QCOMPARE(reminders.notices().size(), 1);
        TFrmTip *notice = reminders.notices().first();
        QCOMPARE(child<QTextEdit>(notice, u"redtmsg"_s)->toPlainText(), Reminders::noticeText(NoticeKind::NewOrders));
        QCOMPARE(Reminders::noticeText(NoticeKind::NewOrders), u"您有新的生效定单"_s);

        // 查看 opens the contract list; the order opens in the processing window, which marks it
        // viewed; a service is deleted and the signed amount changed there.
        onNextModal<TFrmDingDanTiaoMu>(this, [this](TFrmDingDanTiaoMu *contracts) {
            [this, contracts] {
                auto *grid = child<QTableView>(contracts, u"DBGrd1"_s);
                QTRY_COMPARE(grid->model()->rowCount(), 1);
                QTRY_COMPARE(child<QLabel>(contracts, u"Label2"_s)->text(), u"1"_s);
                onNextModal<TFrmDingDanMingxi>(contracts, [this](TFrmDingDanMingxi *processing) {
                    [this, processing] { workOnTheOrder(processing); }();
                    if (processing->isVisible())
                        processing->close();
                });
                QTest::mouseClick(child<QPushButton>(contracts, u"Button2"_s), Qt::LeftButton);
            }();
            if (contracts->isVisible())
                contracts->reject();
        });
        m_ui->prompter.messages.clear();
        // The answer is queued for the deletion question the processing window asks.
        m_ui->prompter.answers.enqueue(true); // 确认要删除所选的已经生效的服务项目么？
        QTest::mouseClick(child<QPushButton>(notice, u"btn1"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{u"确认要删除所选的已经生效的服务项目么？"_s, u"修改的信息提交成功。"_s}));
        // After the list closes, the acknowledgement marks every effective order viewed; this one
        // is a modified order now, unviewed since its amount changed.
        QCOMPARE(column(db(), u"select 定单状态, 状态, 签单金额, 费用总计 from dingdanbiao where 定单号=1"_s),
                 QStringList{u"修改|未查看|2800|3000"_s});
        QCOMPARE(column(db(), u"select 状态, 签单金额 from huankuanbiao where 定单号=1"_s),
                 QStringList{u"未结款|2800"_s});
        QCOMPARE(column(db(), u"select count(*) from dingdanshujubiao where 定单号=1 and 编号>0"_s),
                 QStringList{u"2"_s});

        // 生效单管理 finds it by the groom's phone.
        onNextModal<TFrmShengXiaoDanChaxun>(this, [](TFrmShengXiaoDanChaxun *list) {
            [list] {
                QTest::keyClicks(child<QLineEdit>(list, u"edtdh"_s), u"38000"_s);
                QTest::mouseClick(child<QPushButton>(list, u"btnselect"_s), Qt::LeftButton);
                auto *grid = child<QTableView>(list, u"dbgrd1"_s);
                QTRY_COMPARE(grid->model()->rowCount(), 1);
                QCOMPARE(rowWith(grid, u"定单号"_s, u"1"_s), 0);
            }();
            if (list->isVisible())
                list->reject();
        });
        m_main->command(u"menusxdgl"_s)->trigger();

        // Each step relies on the one before: the staff, contracts and payments read order 1 as it
        // stands now.
        goodsForTheWeddingCar();
        staffForTheWedding();
        contractsForTheCouple();
        paymentsUntilSettledAndWhatTheWeddingEarned();
    }

private:
    // The goods the wedding car needs: a record of them in 所需物品录入, a purchase into stock,
    // an allocation to the order in the processing window, and the stock the stocktaking window
    // shows.
    void goodsForTheWeddingCar()
    {
        m_ui->prompter.messages.clear();
        onNextModal<TFrmShujufenlei>(this, [](TFrmShujufenlei *records) {
            [records] {
                QTRY_VERIFY(child<QTreeView>(records, u"tv1"_s)->model()->rowCount() == 3);
                clickNode(records, u"tv1"_s, u"A婚车"_s);
                auto *pictures = child<QListView>(records, u"ImageEnMView1"_s);
                QTRY_VERIFY(pictures->model()->rowCount(pictures->rootIndex()) > 0);
                const QModelIndex car = pictures->model()->index(0, 0, pictures->rootIndex());
                QTest::mouseClick(pictures->viewport(), Qt::LeftButton, {}, pictures->visualRect(car).center());
                QTRY_COMPARE(child<QLineEdit>(records, u"edtmc"_s)->text(), u"奔驰￥1500"_s);
                child<QLineEdit>(records, u"edtsxwp"_s)->setText(u"车花"_s);
                child<QSpinBox>(records, u"edtsl"_s)->setValue(2);
                child<QDoubleSpinBox>(records, u"edtdj"_s)->setValue(50);
                QTest::mouseClick(child<QPushButton>(records, u"btn3"_s), Qt::LeftButton);
            }();
            records->reject();
        });
        m_main->command(u"menuwpfllr"_s)->trigger();
        // Two 车花 at 50 each make the 100 of goods the earnings check counts later.
        QCOMPARE(column(db(), u"select 所需物品, 数量, 单价 from fenleibiao where 名称='奔驰￥1500'"_s),
                 QStringList{u"车花|2|50"_s});

        onNextModal<TFrmAddgoods>(this, [](TFrmAddgoods *purchasing) {
            [purchasing] {
                child<QLineEdit>(purchasing, u"edtwpmc"_s)->setText(u"车花"_s);
                child<QLineEdit>(purchasing, u"edtdj"_s)->setText(u"50"_s);
                child<QSpinBox>(purchasing, u"edtsl"_s)->setValue(10);
                child<QSpinBox>(purchasing, u"edtxxsl"_s)->setValue(5);
                child<QSpinBox>(purchasing, u"edtsxxl"_s)->setValue(50);
                child<QLineEdit>(purchasing, u"edtzjfy"_s)->setText(u"500"_s);
                QTest::mouseClick(child<QPushButton>(purchasing, u"btn1"_s), Qt::LeftButton);
            }();
            purchasing->reject();
        });
        m_main->command(u"menucgrk"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages, QStringList{PurchasingService::Booked});
        // Purchasing books 10 into stock.
        QCOMPARE(column(db(), u"select 数量 from kucunbiao where 物品名称='车花'"_s), QStringList{u"10"_s});

        // The processing window: the car's line offers its goods; two go to the order.
        m_ui->state.selectedOrderNo = u"1"_s;
        onNextModal<TFrmDingDanMingxi>(this, [this](TFrmDingDanMingxi *processing) {
            [this, processing] {
                QTRY_COMPARE(child<QLineEdit>(processing, u"edtbeizhuorder"_s)->text(), u"1"_s);
                auto *lines = child<QTableView>(processing, u"dbgrd1"_s);
                const int car = rowWith(lines, u"名称"_s, u"奔驰￥1500"_s);
                QVERIFY(car >= 0);
                QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                                  lines->visualRect(lines->model()->index(car, 0)).center());
                auto *goods = child<QTreeWidget>(processing, u"tv1"_s);
                QTRY_COMPARE(goods->topLevelItemCount(), 1);
                QTest::mouseClick(goods->viewport(), Qt::LeftButton, {},
                                  goods->visualItemRect(goods->topLevelItem(0)).center());
                QCOMPARE(child<QLineEdit>(processing, u"edtwpmc"_s)->text(), u"车花"_s);
                // Selecting the car's line offers its recorded goods with quantity 2, and btn4
                // allocates them to the order without changing its state.
                QCOMPARE(child<QSpinBox>(processing, u"edtsxsl"_s)->value(), 2);
                QTest::mouseClick(child<QPushButton>(processing, u"btn4"_s), Qt::LeftButton);
                QCOMPARE(child<QTableView>(processing, u"dbgrd3"_s)->model()->rowCount(), 1);
                QCOMPARE(column(db(), u"select 定单状态 from dingdanbiao where 定单号=1"_s), QStringList{u"生效"_s});
            }();
            processing->reject();
        });
        m_ui->context.showEffectiveOrder(m_main.get(), WindowPlumbing::Showing::Modal);
        QCOMPARE(column(db(), u"select 物品名称, 数量 from dingdanwupinbiao where 定单号=1"_s),
                 QStringList{u"车花|2"_s});
        // 10 − 2 allocated = 8 left.
        QCOMPARE(column(db(), u"select 数量 from kucunbiao where 物品名称='车花'"_s), QStringList{u"8"_s});

        // 库存盘点 shows what is left.
        onNextModal<TFrmKucunPandian>(this, [](TFrmKucunPandian *stocktaking) {
            [stocktaking] {
                auto *grid = child<QTableView>(stocktaking, u"dbgrd2"_s);
                QTRY_VERIFY(rowWith(grid, u"物品名称"_s, u"车花"_s) >= 0);
                const int row = rowWith(grid, u"物品名称"_s, u"车花"_s);
                // rowWith returns the first match, so both lookups landing on the same row ties
                // the quantity 8 to 车花.
                QCOMPARE(rowWith(grid, u"数量"_s, u"8"_s), row);
            }();
            stocktaking->reject();
        });
        m_main->command(u"menukcpd"_s)->trigger();
    }

    // The host and a photographer entered in 添加工作人员, assigned to the order on the processing
    // window's staff tab, and their fees settled in 佣金管理.
    void staffForTheWedding()
    {
        m_ui->prompter.messages.clear();
        onNextModal<TFrmWorkerset>(this, [](TFrmWorkerset *staff) {
            [staff] {
                // The host and a photographer with fees 800 and 600.5; each btn1 press shows the
                // same saved message, hence two copies.
                const QStringList people[] = {{u"王刚"_s, u"主持人"_s, u"13900000001"_s, u"800"_s},
                                              {u"陈晨"_s, u"照相师"_s, u"13900000002"_s, u"600.5"_s}};
                for (const QStringList &person : people) {
                    const QStringList boxes{u"edtname"_s, u"edtzhiwu"_s, u"edtdianhua"_s, u"edtyongjin"_s};
                    for (int i = 0; i < boxes.size(); ++i)
                        child<QLineEdit>(staff, boxes.at(i))->setText(person.at(i));
                    QTest::mouseClick(child<QPushButton>(staff, u"btn1"_s), Qt::LeftButton);
                }
            }();
            staff->reject();
        });
        m_main->command(u"menuryxx"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages, QStringList(2, u"该用户信息已经录入"_s));

        onNextModal<TFrmDingDanMingxi>(this, [this](TFrmDingDanMingxi *processing) {
            [this, processing] {
                QTRY_COMPARE(child<QLineEdit>(processing, u"edtbeizhuorder"_s)->text(), u"1"_s);
                auto *positions = child<QComboBox>(processing, u"cbbzw"_s);
                // Choosing a position fills cbbxm with the matching person, and Button1 assigns
                // that person.
                for (const QString &position : {u"主持人"_s, u"照相师"_s}) {
                    positions->setCurrentIndex(positions->findText(position));
                    QCOMPARE(child<QComboBox>(processing, u"cbbxm"_s)->currentText(),
                             position == u"主持人"_s ? u"王刚"_s : u"陈晨"_s);
                    QTest::mouseClick(child<QPushButton>(processing, u"Button1"_s), Qt::LeftButton);
                }
                // The photographer now works at this wedding and leaves the list.
                positions->setCurrentIndex(positions->findText(u"照相师"_s));
                // An assigned photographer leaves the choice list; the staff tab shows both
                // assignments.
                QCOMPARE(child<QComboBox>(processing, u"cbbxm"_s)->count(), 0);
                QCOMPARE(child<QTableView>(processing, u"dbgrd4"_s)->model()->rowCount(), 2);
            }();
            processing->reject();
        });
        m_ui->context.showEffectiveOrder(m_main.get(), WindowPlumbing::Showing::Modal);
        // The assignments take the order's wedding date and 10:30 time; the empty 备注 leaves a
        // trailing '|'.
        QCOMPARE(column(db(), u"select 职务, 姓名, 费用, 工作日期, 工作时间, 备注 from renyuanfenpeibiao "
                              "where 定单号=1 order by 姓名"_s),
                 (QStringList{u"主持人|王刚|800|2026-10-01|10:30:00|"_s, u"照相师|陈晨|600.5|2026-10-01|10:30:00|"_s}));
        // The staff fees become 人员支出 costs of 800 + 600.5 = 1400.5.
        QCOMPARE(column(db(), u"select 分类, 名称, 金额, 门店编号 from dingdanzhichufeiyongbiao "
                              "where 定单号=1 and 支出类别='人员支出' order by 名称"_s),
                 (QStringList{u"主持人|王刚|800|001"_s, u"照相师|陈晨|600.5|001"_s}));

        // 佣金管理: the photographer's assignment is found and the order's staff are paid.
        onNextModal<TFrmYongjin>(this, [](TFrmYongjin *fees) {
            [fees] {
                auto *positions = child<QComboBox>(fees, u"cbbzhiwu"_s);
                positions->setCurrentIndex(positions->findText(u"照相师"_s));
                // setCurrentIndex does not emit activated, so it is emitted by hand to run the
                // window's handler.
                Q_EMIT positions->activated(positions->currentIndex());
                QCOMPARE(child<QComboBox>(fees, u"cbbxingming"_s)->currentText(), u"陈晨"_s);
                QTest::mouseClick(child<QPushButton>(fees, u"Button2"_s), Qt::LeftButton);
                auto *grid = child<QTableView>(fees, u"dbgrd1"_s);
                QTRY_COMPARE(grid->model()->rowCount(), 1);
                QTest::mouseClick(
                    grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(rowWith(grid, u"定单号"_s, u"1"_s), 0)).center());
                QCOMPARE(child<QLineEdit>(fees, u"edtyj"_s)->text(), u"600.5"_s);
                QTest::mouseClick(child<QPushButton>(fees, u"btnok"_s), Qt::LeftButton);
                // btnok is disabled once the fees are paid, and both assignments become 已结款.
                QVERIFY(!child<QPushButton>(fees, u"btnok"_s)->isEnabled());
            }();
            fees->reject();
        });
        m_main->command(u"menuyjgl"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages.last(), u"结款信息提交成功"_s);
        QCOMPARE(column(db(), u"select 姓名, 状态 from renyuanfenpeibiao where 定单号=1 order by 姓名"_s),
                 (QStringList{u"王刚|已结款"_s, u"陈晨|已结款"_s}));
    }

    // The six contracts of the order generated on the processing window's contract tab, each shown
    // in the preview; the ceremony contract is printed there, which marks it signed.
    void contractsForTheCouple()
    {
        // The contract templates are written before the processing window generates contracts from
        // them.
        QVERIFY(ContractTemplates::writeAll(m_ui->state.path(u"template"_s), u"Zuva婚礼策划有限公司"_s));
        m_ui->prompter.messages.clear();
        onNextModal<TFrmDingDanMingxi>(this, [this](TFrmDingDanMingxi *processing) {
            [this, processing] {
                QTRY_COMPARE(child<QLineEdit>(processing, u"edthtddh"_s)->text(), u"1"_s);
                for (const QString &kind :
                     {u"btnhzht"_s, u"btnsxht"_s, u"btnsyht"_s, u"btnhcht"_s, u"btnqtht"_s, u"btnqdht"_s}) {
                    const bool ceremony = kind == u"btnqdht"_s;
                    QString shown;
                    onNextModal<TFrmHetong>(processing, [&shown, ceremony](TFrmHetong *preview) {
                        shown = child<QTextBrowser>(preview, u"office1"_s)->toPlainText();
                        if (ceremony) {
                            // A printer stub that reports success stands in for printing, so
                            // pressing btn1 marks the contract signed.
                            preview->setPrinter([](QTextDocument &, QWidget *) { return true; });
                            child<QPushButton>(preview, u"btn1"_s)->click();
                        }
                        preview->reject();
                    });
                    QTest::mouseClick(child<QPushButton>(processing, kind), Qt::LeftButton);
                    // Each preview must show text with the [服务年] placeholder filled in.
                    QVERIFY2(!shown.isEmpty() && !shown.contains(u"[服务年]"_s), qPrintable(kind));
                    if (ceremony) {
                        QVERIFY(shown.contains(u"贰千捌佰元"_s)); // the signed amount in capitals
                        // The ceremony contract's button is disabled once it is signed.
                        QVERIFY(!child<QPushButton>(processing, kind)->isEnabled());
                    }
                }
            }();
            processing->reject();
        });
        m_ui->context.showEffectiveOrder(m_main.get(), WindowPlumbing::Showing::Modal);
        QCOMPARE(m_ui->prompter.messages, QStringList());
        // The six generated contracts are saved in a folder named after the wedding date.
        QCOMPARE(QDir(m_ui->state.path(u"pact/2026-10-01"_s)).entryList(QDir::Files).size(), 6);
        QCOMPARE(column(db(), u"select 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, 婚庆合同 "
                              "from hetongbiao where 定单号=1"_s),
                 QStringList{u"未签|未签|未签|未签|未签|已签"_s});
    }

    // The rest of the signed amount is paid in two payments in 收入登记, which settles the order;
    // a transport cost is added in 支出明细; 收支明细 and the processing window's 定单费用 tab show
    // what the wedding earned: 2800 signed against 100 of goods, 1400.5 of staff and 200 of other.
    void paymentsUntilSettledAndWhatTheWeddingEarned()
    {
        m_ui->prompter.messages.clear();
        // owed = 2800 − the 1000 deposit already paid = 1800. The sum covers every huankuanbiao
        // row, and order 1 is the only order. Requiring more than 1000 keeps the second part (800)
        // positive.
        const Money owed =
            Money::fromCents(280000)
            - Money::fromNumber(column(db(), u"select sum(交款金额) from huankuanbiao"_s).value(0).toDouble());
        QVERIFY2(owed > Money::fromCents(100000), qPrintable(owed.toString()));
        onNextModal<TFrmShouru>(this, [owed](TFrmShouru *income) {
            [income, owed] {
                auto *orders = child<QTableView>(income, u"dbgrd2"_s);
                QTRY_COMPARE(orders->model()->rowCount(), 1);
                doubleClickRow(orders, 0);
                QCOMPARE(child<QLineEdit>(income, u"edtqk"_s)->text(), owed.toString());
                auto *amount = child<QLineEdit>(income, u"edthkje"_s);
                // Two payments, 1000 and the remaining 800, each typed and submitted with Return.
                for (const Money part : {Money::fromCents(100000), owed - Money::fromCents(100000)}) {
                    QTest::keyClicks(amount, part.toString());
                    QTest::keyClick(amount, Qt::Key_Return);
                }
                QCOMPARE(child<QLineEdit>(income, u"edtqk"_s)->text(), u"0"_s);
                // With nothing owed, edtqk reads 0 and btn1 is disabled.
                QVERIFY(!child<QPushButton>(income, u"btn1"_s)->isEnabled());
            }();
            income->reject();
        });
        m_main->command(u"menusrdj"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages, QStringList(2, u"还款信息已经录入"_s));
        // The deposit and the two payments make three settled rows.
        QCOMPARE(column(db(), u"select 状态, count(*) from huankuanbiao where 定单号=1 group by 状态"_s),
                 QStringList{u"已结款|3"_s});

        onNextModal<TFrmzhichu>(this, [](TFrmzhichu *expenses) {
            [expenses] {
                auto *orders = child<QTableView>(expenses, u"dbgrd1"_s);
                QTRY_VERIFY(rowWith(orders, u"定单号"_s, u"1"_s) >= 0);
                QTest::mouseClick(
                    orders->viewport(), Qt::LeftButton, {},
                    orders->visualRect(orders->model()->index(rowWith(orders, u"定单号"_s, u"1"_s), 0)).center());
                // 100 of goods + 1400.5 of staff = 1500.5; btn4 adds the 200 transport cost,
                // giving 1700.5.
                QCOMPARE(child<QLabel>(expenses, u"lbl12"_s)->text(), u"费用总计：1500.5 元"_s);
                child<QLineEdit>(expenses, u"edtlx"_s)->setText(u"场地运费"_s);
                child<QLineEdit>(expenses, u"edtje"_s)->setText(u"200"_s);
                QTest::mouseClick(child<QPushButton>(expenses, u"btn4"_s), Qt::LeftButton);
                QCOMPARE(child<QLabel>(expenses, u"lbl12"_s)->text(), u"费用总计：1700.5 元"_s);
            }();
            expenses->reject();
        });
        m_main->command(u"menuzcdj"_s)->trigger();
        QCOMPARE(m_ui->prompter.messages.size(), 2);

        // 2800 − 1700.5 = 1099.5 profit, and 1099.5 / 2800 ≈ 39.27%, shown as 39.3%.
        const QStringList earned{u"2800 元"_s, u"1700.5 元"_s, u"1099.5 元"_s, u"39.3%"_s};
        // Both the overview and the processing window's amounts page use these four label names.
        const auto profitShown = [](QWidget *window) {
            QStringList out;
            for (const QString &name : {u"lblqdje"_s, u"lblzczj"_s, u"lbllr"_s, u"lbllrl"_s})
                out << child<QLabel>(window, name)->text();
            return out;
        };
        onNextModal<TFrmshouzhizhonglan>(this, [&earned, &profitShown](TFrmshouzhizhonglan *overview) {
            [&] {
                auto *states = child<QComboBox>(overview, u"cbbhkzt"_s);
                // Filtering on 已结款 finds order 1, now fully paid at 2800.
                states->setCurrentIndex(states->findText(u"已结款"_s));
                QTest::mouseClick(child<QPushButton>(overview, u"btn1"_s), Qt::LeftButton);
                auto *grid = child<QTableView>(overview, u"dbgrd1"_s);
                QCOMPARE(rowWith(grid, u"已付金额"_s, u"2800"_s), 0);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(0, 0)).center());
                QCOMPARE(profitShown(overview), earned);
            }();
            overview->reject();
        });
        m_main->command(u"menuszzl"_s)->trigger();

        onNextModal<TFrmDingDanMingxi>(this, [&earned, &profitShown](TFrmDingDanMingxi *processing) {
            [&] {
                QTRY_COMPARE(child<QLineEdit>(processing, u"edtbeizhuorder"_s)->text(), u"1"_s);
                auto *pages = child<QTabWidget>(processing, u"pgc1"_s);
                // amountsPage is the tab that shows the profit labels.
                pages->setCurrentWidget(processing->amountsPage());
                QCOMPARE(profitShown(processing), earned);
            }();
            processing->reject();
        });
        m_ui->context.showEffectiveOrder(m_main.get(), WindowPlumbing::Showing::Modal);
        // Still two messages: the processing window adds none.
        QCOMPARE(m_ui->prompter.messages.size(), 2);
    }

    // In the processing window opened for order 1: the order shows and is marked viewed; the
    // flower arches (two lines of one service) go; the signed amount becomes 2800.
    void workOnTheOrder(TFrmDingDanMingxi *processing)
    {
        QTRY_COMPARE(child<QLineEdit>(processing, u"edtbeizhuorder"_s)->text(), u"1"_s);
        QCOMPARE(child<QLineEdit>(processing, u"edthtddh"_s)->text(), u"1"_s);
        QCOMPARE(child<QLineEdit>(processing, u"EdtXL"_s)->text(), u"张三"_s);
        QCOMPARE(column(db(), u"select 状态 from dingdanbiao where 定单号=1"_s), QStringList{u"已查看"_s});
        auto *lines = child<QTableView>(processing, u"dbgrd1"_s);
        QCOMPARE(lines->model()->rowCount(), 4);
        const int arch = rowWith(lines, u"名称"_s, u"玫瑰花门￥300"_s);
        QVERIFY(arch >= 0);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualRect(lines->model()->index(arch, 0)).center());
        // btnsc deletes the selected arch after the queued yes answer. Both arch lines go because
        // they belong to one service: 3600 − 600 = 3000.
        QTest::mouseClick(child<QPushButton>(processing, u"btnsc"_s), Qt::LeftButton);
        QTRY_COMPARE(lines->model()->rowCount(), 2);
        QCOMPARE(child<QLineEdit>(processing, u"edtFYZJ"_s)->text(), u"3000"_s);
        QCOMPARE(child<QLineEdit>(processing, u"edtQDJE"_s)->text(), u"3000"_s);

        auto *signedAmount = child<QLineEdit>(processing, u"edtQDJE"_s);
        // The box is cleared, then the new amount is typed as key events; btn3 submits it, which
        // the caller sees as 修改的信息提交成功。.
        signedAmount->clear();
        QTest::keyClicks(signedAmount, u"2800"_s);
        QTest::mouseClick(child<QPushButton>(processing, u"btn3"_s), Qt::LeftButton);
    }
};

QTEST_MAIN(TestOrderRoad)
#include "tst_orderroad.moc"
