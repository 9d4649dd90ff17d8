#include "DbRows.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "catalogue/HostScheduleCheck.h"
#include "catalogue/OrderingService.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "orders/OrderEntry.h"
#include "orders/ui/TFrmOrder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

const QString Shop = u"002"_s;
const QDate Today(2026, 5, 1);
const QDate Wedding(2026, 10, 1);
const qint64 OrderNo = 21;

// What the catalogue wrote into the order's lines.
const LineRow CatalogueLine{.orderNo = OrderNo, .wedding = Today, .time = QTime(10, 0), .shop = Shop};

} // namespace

class TestFrmOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmOrder> m_form;

    TDataModule1 &db() { return m_ui->db(); }
    QStringList &messages() { return m_ui->prompter.messages; }

    // A missing control ends the whole test run through qFatal, not just the current test.
    template <typename T> T *control(const QString &name)
    {
        T *found = m_form->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit *edit(const QString &name) { return control<QLineEdit>(name); }
    void click(const QString &button) { control<QPushButton>(button)->click(); }

    // The catalogue in a new order: three lines of 10000 (a venue line of 4000 and host 王刚),
    // then "填写定单信息".
    void comeFromCatalogue()
    {
        // The lines are loaded before the form takes over, so its grid shows all three.
        OrderingService ordering(db(), Shop, m_ui->clock);
        QVERIFY(ordering.loadLines(OrderingService::LinesSql::Ordered, OrderNo));
        CatalogueRequest context;
        context.mode = CatalogueMode::NewOrder;
        context.orderNo = OrderNo;
        // The catalogue's date 2026-04-20 is not used (the date box starts at today), while its
        // ceremony time 10:30 is.
        context.weddingDate = QDate(2026, 4, 20);
        context.ceremonyTime = QTime(10, 30);
        CatalogueResult totals;
        totals.newOrderNo = OrderNo;
        totals.runningTotal = u"10000"_s;
        totals.venueTotal = Money::fromNumber(4000.0);
        m_form->goOnFromCatalogue(context, totals);
    }

    void fillCustomer()
    {
        edit(u"EdtXL"_s)->setText(u"张伟"_s);
        edit(u"EdtXN"_s)->setText(u"李娜"_s);
        edit(u"EdtXLDH"_s)->setText(u"13800000001"_s);
        edit(u"EdtXNDH"_s)->setText(u"13900000002"_s);
        control<QDateEdit>(u"dtpHLRQ"_s)->setDate(Wedding);
        edit(u"edtJDMC"_s)->setText(u"华天大酒店"_s);
        edit(u"edtDLWZ"_s)->setText(u"二楼宴会厅"_s);
        edit(u"edtXFDZ"_s)->setText(u"星沙小区3栋"_s);
        edit(u"edtNJDZ"_s)->setText(u"河西路5号"_s);
        edit(u"edtJD"_s)->setText(u"王芳"_s);
        edit(u"edtJDDH"_s)->setText(u"0731-1234"_s);
        control<QComboBox>(u"cbbLDFS"_s)->setCurrentText(u"朋友介绍"_s);
        control<QPlainTextEdit>(u"mmo1"_s)->setPlainText(u"要红色地毯"_s);
        // Discount 90 turns the signed amount into 9600 (see showingTakesOverFromTheCatalogue).
        control<QSpinBox>(u"edtZKL"_s)->setValue(90);
    }

    // The boxes a user typed into, as text.
    QStringList typedValues()
    {
        // Collects every box a user can type into, amounts included, so a refused save can be
        // shown to change none of them.
        QStringList values;
        for (const QString &name : {u"EdtXL"_s, u"EdtXN"_s, u"EdtXLDH"_s, u"EdtXNDH"_s, u"edtJDMC"_s, u"edtDLWZ"_s,
                                    u"edtXFDZ"_s, u"edtNJDZ"_s, u"edtJD"_s, u"edtJDDH"_s, u"edtQDJE"_s, u"edtWFJE"_s})
            values << edit(name)->text();
        values << control<QDateEdit>(u"dtpHLRQ"_s)->date().toString(Qt::ISODate)
               << control<QTimeEdit>(u"dtpDLSJ"_s)->time().toString() << control<QSpinBox>(u"edtYFJE"_s)->text()
               << control<QSpinBox>(u"edtZKL"_s)->text() << control<QComboBox>(u"cbbLDFS"_s)->currentText()
               << control<QPlainTextEdit>(u"mmo1"_s)->toPlainText();
        return values;
    }

    // Counts all order rows, the placeholder included, so a refused save is seen to add none.
    int orderRows() { return rows(db(), u"select count(*) as n from dingdanbiao"_s).first().value(u"n"_s).toInt(); }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        // The connection check reads the shop from flag.ini.
        QVERIFY(AppConfig::createDefaultFlagIni(m_ui->state.appFolder));
        // Writes the shop under section "shop", key "id", the place the connection check reads it
        // from.
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, Shop));
        m_ui->clock.set(QDateTime(Today, QTime(9, 0)));
        addPlaceholder(db(), OrderNo);
        addLine(db(),
                {.lineNo = 1, .category = u"C场地布置"_s, .detail = u"主舞台"_s, .name = u"主舞台"_s, .total = 4000},
                CatalogueLine);
        addLine(db(), {.lineNo = 2, .category = u"B鲜花"_s, .detail = u"手捧花"_s, .name = u"手捧花"_s, .total = 1000},
                CatalogueLine);
        addLine(db(), {.lineNo = 3, .category = u"H主持人"_s, .detail = u"王刚"_s, .name = u"王刚"_s, .total = 5000},
                CatalogueLine);
        // Both session counts start at 0. An effective save at 14:00 later counts one afternoon
        // session.
        addBooking(db(), {.orderNo = OrderNo,
                          .host = u"王刚"_s,
                          .wedding = Today,
                          .time = QTime(10, 0),
                          .state = u"预定"_s,
                          .morning = 0,
                          .afternoon = 0});
        // The form is built after the data exists, and cleanup destroys it before reading the
        // prompter's script problems.
        m_form = std::make_unique<TFrmOrder>(m_ui->context, nullptr);
    }
    void cleanup()
    {
        m_form.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingTakesOverFromTheCatalogue()
    {
        comeFromCatalogue();
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->windowTitle(), u"定单信息录入"_s);
        QVERIFY(m_form->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(edit(u"edtDDBH"_s)->text(), u"21"_s);
        QCOMPARE(edit(u"edtFYZJ"_s)->text(), u"10000"_s);
        // The venue total is filled in although its box is hidden.
        QCOMPARE(edit(u"edtxcfy"_s)->text(), u"4000"_s);
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"10000"_s);
        QCOMPARE(edit(u"edtWFJE"_s)->text(), u"10000"_s);
        // The wedding date starts at today; the ceremony time is the catalogue's.
        QCOMPARE(control<QDateEdit>(u"dtpHLRQ"_s)->date(), Today);
        QCOMPARE(control<QDateEdit>(u"dtpYD"_s)->date(), Today);
        QCOMPARE(control<QTimeEdit>(u"dtpDLSJ"_s)->time(), QTime(10, 30));
        QCOMPARE(control<QTableView>(u"dbgrd1"_s)->model()->rowCount(), 3);
        QCOMPARE(control<QComboBox>(u"cbbLDFS"_s)->currentText(), u"网络搜索"_s);
        QCOMPARE(edit(u"EdtXLDH"_s)->maxLength(), 12);
        QCOMPARE(edit(u"EdtXNDH"_s)->maxLength(), 12);
        for (const QString &hidden : {u"edtWTR"_s, u"edtWTDH"_s, u"edtSQR"_s, u"edtxcfy"_s, u"edtDDBH"_s})
            QVERIFY2(!edit(hidden)->isVisible(), qPrintable(hidden));
        QVERIFY(!control<QSpinBox>(u"edtZKL"_s)->isVisible());
        QVERIFY(!control<QPushButton>(u"btnscht"_s)->isVisible());
        QVERIFY(!control<QPushButton>(u"btn3"_s)->isVisible());

        // The amounts follow every change; a half-typed amount leaves the unpaid amount alone.
        control<QSpinBox>(u"edtZKL"_s)->setValue(90);
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"9600"_s);
        control<QSpinBox>(u"edtYFJE"_s)->setValue(2000);
        // Unpaid = signed − paid: 9600 − 2000 = 7600; after signed is typed as 9000, 9000 − 2000 =
        // 7000.
        QCOMPARE(edit(u"edtWFJE"_s)->text(), u"7600"_s);
        edit(u"edtQDJE"_s)->setText(u"9000"_s);
        QCOMPARE(edit(u"edtWFJE"_s)->text(), u"7000"_s);
        // "9000.5." does not parse, so the unpaid amount keeps 7000.
        edit(u"edtQDJE"_s)->setText(u"9000.5."_s);
        QCOMPARE(edit(u"edtWFJE"_s)->text(), u"7000"_s);
    }

    void savingAReservation()
    {
        comeFromCatalogue();
        fillCustomer();
        // The 500 typed here is dropped: the saved 定金 is "0".
        control<QSpinBox>(u"edtYFJE"_s)->setValue(500);
        click(u"btnyddd"_s);

        QCOMPARE(messages(), QStringList{OrderEntryService::ReservationSaved});
        QVERIFY(!m_form->isVisible());
        const QList<Row> orders = rows(db(), u"select 定单号, 新郎, 新娘, 婚礼日期, 典礼时间, 签单金额, 定金, 折扣率, "
                                             "来店方式, 备注, 门店编号, 定单状态 from dingdanbiao"_s);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first(), (Row{{u"定单号"_s, u"21"_s},
                                      {u"新郎"_s, u"张伟"_s},
                                      {u"新娘"_s, u"李娜"_s},
                                      {u"婚礼日期"_s, u"2026-10-01"_s},
                                      {u"典礼时间"_s, u"10:30:00"_s},
                                      {u"签单金额"_s, u"9600"_s},
                                      {u"定金"_s, u"0"_s},
                                      {u"折扣率"_s, u"90"_s},
                                      {u"来店方式"_s, u"朋友介绍"_s},
                                      {u"备注"_s, u"要红色地毯"_s},
                                      {u"门店编号"_s, Shop},
                                      {u"定单状态"_s, u"预定"_s}}));
        // The host booking stays 预定 when the order is only reserved.
        QCOMPARE(rows(db(), u"select 状态 from zhuchibiao"_s).first().value(u"状态"_s).toString(), u"预定"_s);

        // Ready for the next order.
        for (const QString &name : {u"EdtXL"_s, u"EdtXN"_s, u"EdtXLDH"_s, u"EdtXNDH"_s, u"edtJDMC"_s, u"edtDLWZ"_s,
                                    u"edtXFDZ"_s, u"edtNJDZ"_s, u"edtJD"_s, u"edtJDDH"_s})
            QVERIFY2(edit(name)->text().isEmpty(), qPrintable(name));
        // After saving, the form resets: paid 0, discount 100, wedding back to today.
        QCOMPARE(control<QSpinBox>(u"edtYFJE"_s)->value(), 0);
        QCOMPARE(control<QSpinBox>(u"edtZKL"_s)->value(), 100);
        QCOMPARE(control<QDateEdit>(u"dtpHLRQ"_s)->date(), Today);
    }

    void savingAnEffectiveOrder()
    {
        comeFromCatalogue();
        fillCustomer();
        control<QDateEdit>(u"dtpHLRQ"_s)->setDate(Wedding);
        control<QTimeEdit>(u"dtpDLSJ"_s)->setTime(QTime(14, 0));
        control<QSpinBox>(u"edtYFJE"_s)->setValue(2000);
        // The confirmation saves the order as 生效 and 未查看, writes a deposit row dated by the clock,
        // creates a contract row with both contracts 未签, and moves the host booking to the new
        // date and time.
        click(u"btnqrdd"_s);

        QCOMPARE(messages(), QStringList{OrderEntryService::EffectiveSaved});
        QVERIFY(!m_form->isVisible());
        QCOMPARE(rows(db(), u"select 定单状态, 状态, 定金 from dingdanbiao"_s),
                 (QList<Row>{{{u"定单状态"_s, u"生效"_s}, {u"状态"_s, u"未查看"_s}, {u"定金"_s, u"2000"_s}}}));
        QCOMPARE(rows(db(), u"select 定单号, 交款类型, 交款金额, 签单金额, 收款日期, 状态 from huankuanbiao"_s),
                 (QList<Row>{{{u"定单号"_s, u"21"_s},
                              {u"交款类型"_s, u"定金"_s},
                              {u"交款金额"_s, u"2000"_s},
                              {u"签单金额"_s, u"9600"_s},
                              {u"收款日期"_s, u"2026-05-01"_s},
                              {u"状态"_s, u"未结款"_s}}}));
        QCOMPARE(rows(db(), u"select 化妆合同, 婚庆合同 from hetongbiao where 定单号=21"_s),
                 (QList<Row>{{{u"化妆合同"_s, u"未签"_s}, {u"婚庆合同"_s, u"未签"_s}}}));
        QCOMPARE(rows(db(), u"select 状态, 婚礼日期, 典礼时间, 上午场数, 下午场数 from zhuchibiao"_s),
                 (QList<Row>{{{u"状态"_s, u"生效"_s},
                              {u"婚礼日期"_s, u"2026-10-01"_s},
                              {u"典礼时间"_s, u"14:00:00"_s},
                              {u"上午场数"_s, u"0"_s},
                              {u"下午场数"_s, u"1"_s}}}));
    }

    void refusalKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("message");
        QTest::newRow("no phone") << u"btnyddd"_s << u"phones"_s << OrderEntryService::PhoneMissing;
        QTest::newRow("no deposit") << u"btnqrdd"_s << u"deposit"_s << OrderEntryService::DepositMissing;
        QTest::newRow("signed amount not a number")
            << u"btnqrdd"_s << u"signed"_s << OrderEntryService::SignedAmountNotNumber;
        QTest::newRow("customer recorded") << u"btnyddd"_s << u"customer"_s << OrderEntryService::CustomerRecorded;
        QTest::newRow("host fully booked") << u"btnqrdd"_s << u"host"_s << HostScheduleCheck::MorningFull;
        QTest::newRow("database error") << u"btnqrdd"_s << u"database"_s << OrderEntryService::SaveFailed;
    }
    void refusalKeepsWhatWasTyped()
    {
        QFETCH(QString, button);
        QFETCH(QString, cause);
        QFETCH(QString, message);
        comeFromCatalogue();
        fillCustomer();
        // A reservation's deposit box is emptied by the save itself (see reservationCarriesNoDeposit).
        control<QSpinBox>(u"edtYFJE"_s)->setValue(cause == "deposit"_L1 || button == "btnyddd"_L1 ? 0 : 2000);
        if (cause == "phones"_L1) {
            edit(u"EdtXLDH"_s)->clear();
            edit(u"EdtXNDH"_s)->clear();
        } else if (cause == "signed"_L1) {
            edit(u"edtQDJE"_s)->setText(u"1.2.3"_s);
        } else if (cause == "customer"_L1) {
            // An existing order with the same groom and bride is found although its state is 过期
            // and the typed groom's phone is stored in its 新娘电话.
            QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s)
                        .set(u"定单号"_s, 3)
                        .set(u"新郎"_s, u"张伟"_s)
                        .set(u"新娘"_s, u"李娜"_s)
                        .set(u"新娘电话"_s, u"13800000001"_s)
                        .set(u"定单状态"_s, u"过期"_s)
                        .post());
        } else if (cause == "host"_L1) {
            // Two effective morning bookings of 王刚 on the wedding date refuse the 10:30 ceremony
            // with MorningFull.
            addBooking(db(), {.orderNo = 100,
                              .host = u"王刚"_s,
                              .wedding = Wedding,
                              .time = QTime(8, 0),
                              .state = u"生效"_s,
                              .morning = 1,
                              .afternoon = 0});
            addBooking(db(), {.orderNo = 101,
                              .host = u"王刚"_s,
                              .wedding = Wedding,
                              .time = QTime(9, 0),
                              .state = u"生效"_s,
                              .morning = 1,
                              .afternoon = 0});
        } else if (cause == "database"_L1) {
            // Without the contract table the effective save fails midway and reports SaveFailed.
            QVERIFY(execute(db(), u"drop table hetongbiao"_s));
        }
        const int ordersBefore = orderRows();
        const QStringList before = typedValues();

        click(button);
        QCOMPARE(messages(), QStringList{message});
        QVERIFY(m_form->isVisible());
        QCOMPARE(typedValues(), before);
        QCOMPARE(orderRows(), ordersBefore);
        if (cause == "host"_L1) {
            // The booking waits as a tentative one, at the order's new date.
            QCOMPARE(rows(db(), u"select 状态, 婚礼日期 from zhuchibiao where 定单号=21"_s),
                     (QList<Row>{{{u"状态"_s, u"预定"_s}, {u"婚礼日期"_s, u"2026-10-01"_s}}}));
        }
    }

    // Saving as a reservation empties the deposit box first, so a deposit typed for a refused
    // save is never carried into a later confirmation.
    void reservationCarriesNoDeposit()
    {
        comeFromCatalogue();
        fillCustomer();
        control<QSpinBox>(u"edtYFJE"_s)->setValue(2000);
        edit(u"EdtXLDH"_s)->clear();
        edit(u"EdtXNDH"_s)->clear();
        click(u"btnyddd"_s);
        QCOMPARE(messages(), QStringList{OrderEntryService::PhoneMissing});
        // The deposit is emptied even though the save was refused, so unpaid equals signed again.
        QCOMPARE(control<QSpinBox>(u"edtYFJE"_s)->value(), 0);
        QCOMPARE(edit(u"edtWFJE"_s)->text(), edit(u"edtQDJE"_s)->text());
    }

    void removingALine()
    {
        comeFromCatalogue();
        control<QSpinBox>(u"edtZKL"_s)->setValue(90);
        auto *grid = control<QTableView>(u"dbgrd1"_s);
        grid->setCurrentIndex(grid->model()->index(2, 2)); // the host line
        QCOMPARE(m_form->currentLine().lineNo, 3);
        // Removing the host line also deletes his booking. Total 10000 − 5000 = 5000, venue 4000,
        // signed 4000 × 0.9 + 1000 = 4600.
        click(u"btnsc"_s);

        QVERIFY(messages().isEmpty());
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(rows(db(), u"select count(*) as n from zhuchibiao"_s).first().value(u"n"_s).toString(), u"0"_s);
        QCOMPARE(edit(u"edtFYZJ"_s)->text(), u"5000"_s);
        QCOMPARE(edit(u"edtxcfy"_s)->text(), u"4000"_s);
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"4600"_s);
        QCOMPARE(edit(u"edtWFJE"_s)->text(), u"4600"_s);
        // No line is current after a removal: a second click removes nothing.
        QCOMPARE(m_form->currentLine().lineNo, 0);
        // No line is current any more, so this click changes nothing.
        click(u"btnsc"_s);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(edit(u"edtFYZJ"_s)->text(), u"5000"_s);
    }

    void openingTheCatalogue()
    {
        comeFromCatalogue();
        control<QDateEdit>(u"dtpHLRQ"_s)->setDate(Wedding);
        QList<CatalogueRequest> requests;
        // The host category appears at positions 1 and 3; the replace request below preselects 3.
        m_form->setCatalogueNodes([] { return QStringList{u"B鲜花"_s, u"H主持人"_s, u"C场地布置"_s, u"H主持人"_s}; });
        // The hook receives each catalogue request and answers at once through
        // catalogueLinesChanged with a total of 12000 and a venue total of 6000.
        m_ui->plumbing.onCatalogue = [this, &requests](const CatalogueRequest &request) {
            requests << request;
            // The catalogue adds a venue service of 2000 and is closed with its close box.
            CatalogueResult result;
            result.runningTotal = u"12000"_s;
            result.venueTotal = Money::fromNumber(6000.0);
            m_form->catalogueLinesChanged(request.mode, result);
        };

        click(u"btn1"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().mode, CatalogueMode::AddToOrderEntry);
        QCOMPARE(requests.first().orderNo, OrderNo);
        QCOMPARE(requests.first().runningTotal, u"10000"_s);
        QCOMPARE(requests.first().weddingDate, Wedding);
        QCOMPARE(requests.first().ceremonyTime, QTime(10, 30));
        QCOMPARE(edit(u"edtFYZJ"_s)->text(), u"12000"_s);
        // At discount 100 the signed amount equals the new total, 12000.
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"12000"_s);

        control<QSpinBox>(u"edtZKL"_s)->setValue(50);
        // 6000 × 50 / 100 + (12000 − 6000) = 9000.
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"9000"_s);
        auto *grid = control<QTableView>(u"dbgrd1"_s);
        // The doubleClicked signal is emitted directly on row 2, the host line.
        QMetaObject::invokeMethod(grid, "doubleClicked", Q_ARG(QModelIndex, grid->model()->index(2, 0)));
        QCOMPARE(requests.size(), 2);
        const CatalogueRequest &replace = requests.last();
        QCOMPARE(replace.mode, CatalogueMode::ReplaceOrderEntryLine);
        QCOMPARE(replace.orderNo, OrderNo);
        QCOMPARE(replace.replacedLine.category, u"H主持人"_s);
        QCOMPARE(replace.replacedLine.detail, u"王刚"_s);
        QCOMPARE(replace.replacedLine.name, u"王刚"_s);
        QCOMPARE(replace.replacedLine.lineNo, 3);
        QCOMPARE(replace.preselectNode, 3);
        QCOMPARE(replace.weddingDate, Wedding);
        // The hook returns the same totals, so the discounted 9000 is kept.
        QCOMPARE(edit(u"edtQDJE"_s)->text(), u"9000"_s);
        // Back from the catalogue no line is current: 取消服务 cannot remove the new service.
        QCOMPARE(m_form->currentLine().lineNo, 0);
        const int linesBefore = grid->model()->rowCount();
        click(u"btnsc"_s);
        QCOMPARE(grid->model()->rowCount(), linesBefore);
    }

    void exportingTheLines()
    {
        comeFromCatalogue();
        const QString file = m_ui->state.path(u"lines.xlsx"_s);
        m_ui->prompter.files.enqueue(file);
        click(u"btn2"_s);
        // The suggested file name carries the order number.
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单号21-服务明细.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"预定服务"_s);
        // Cells are read as (row, column): the title at (1, 3), the 定单号 header at (3, 2) and the
        // host's name in the third line at (6, 6).
        QCOMPARE(book.text(1, 3), u"预定服务"_s);
        QCOMPARE(book.text(3, 2), u"定单号"_s);
        QCOMPARE(book.text(6, 6), u"王刚"_s);
    }

    void columnLayoutIsKept()
    {
        comeFromCatalogue();
        auto *grid = control<QTableView>(u"dbgrd1"_s);
        QHeaderView *header = grid->horizontalHeader();
        // The layout file lives in the application folder and must not exist before the user
        // changes a column.
        const QString file = TFrmOrder::layoutFile(m_ui->state.appFolder);
        QVERIFY(!QFile::exists(file));

        // The user widens 名称 and drags it to the front.
        header->resizeSection(4, 333);
        header->moveSection(4, 0);
        // The layout is saved when the mouse is released on the header; QTRY_VERIFY polls until
        // the file appears.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &release);
        QTRY_VERIFY(QFile::exists(file));
        m_form->close();

        // Another run of the program shows the lines the same way, also after the grid reloads.
        m_form = std::make_unique<TFrmOrder>(m_ui->context, nullptr);
        comeFromCatalogue();
        header = control<QTableView>(u"dbgrd1"_s)->horizontalHeader();
        QCOMPARE(header->sectionSize(4), 333);
        QCOMPARE(header->visualIndex(4), 0);
        // Reloading the lines keeps the restored width.
        OrderingService(db(), Shop, m_ui->clock).loadLines(OrderingService::LinesSql::Ordered, OrderNo);
        QCOMPARE(header->sectionSize(4), 333);

        // A file that is no layout leaves the default columns.
        m_form->close();
        // A file that cannot be read as a layout leaves the default column order and width.
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a layout");
        broken.close();
        m_form = std::make_unique<TFrmOrder>(m_ui->context, nullptr);
        comeFromCatalogue();
        header = control<QTableView>(u"dbgrd1"_s)->horizontalHeader();
        QCOMPARE(header->visualIndex(4), 4);
        QVERIFY(header->sectionSize(4) < 333);
    }

    void closeButtonEmptiesTheNames()
    {
        comeFromCatalogue();
        fillCustomer();
        // The close button hides the form and empties only the groom's and bride's names; other
        // boxes, such as 酒店名称, keep their text.
        click(u"btn3"_s);
        QVERIFY(!m_form->isVisible());
        QVERIFY(edit(u"EdtXL"_s)->text().isEmpty());
        QVERIFY(edit(u"EdtXN"_s)->text().isEmpty());
        QCOMPARE(edit(u"edtJDMC"_s)->text(), u"华天大酒店"_s);
    }
};

QTEST_MAIN(TestFrmOrder)
#include "tst_frmorder.moc"
