/*
 * Runs the catalogue window TFrmShow and the order entry window TFrmOrder through a real
 * TMainForm. init writes a flag ini with shop 001, three priced pictures under media and the media
 * path, and fixes the clock at 2026-05-01 09:00. The single case opens the catalogue, chooses
 * services, fills in the order and confirms it, checking the amounts after each step and finally
 * the dingdanbiao and dingdanshujubiao rows. The catalogue opens modally, so each visit is
 * scripted ahead with inCatalogue before the action that opens it.
 */
#include "DbRows.h"
#include "ModalDriver.h"
#include "UiContext.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "app/ui/TMainForm.h"
#include "catalogue/ui/TFrmShow.h"
#include "data/Query.h"
#include "orders/OrderEntry.h"
#include "orders/ui/TFrmOrder.h"

#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {


// A missing control aborts the whole run with qFatal instead of failing one check, so a renamed
// control stops the run at once.
template <typename T> T *child(QWidget *window, const QString &name)
{
    T *widget = window->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Clicks a catalogue tree node given by its path ("H主持人\王刚￥1500").
void clickNode(TFrmShow *catalogue, const QString &path)
{
    QTreeView *tree = child<QTreeView>(catalogue, u"TreeView1"_s);
    QModelIndex index;
    for (const QString &text : path.split(u'\\')) {
        const QModelIndexList found =
            tree->model()->match(tree->model()->index(0, 0, index), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        // A failed QVERIFY here returns from this helper only; the calling step goes on.
        QVERIFY2(!found.isEmpty(), qPrintable(path));
        index = found.first();
        tree->expand(index.parent());
    }
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// QTRY_VERIFY polls with the event loop running until the picture list has rows, then clicks the
// first one.
void clickFirstThumbnail(TFrmShow *catalogue)
{
    auto *view = child<QListView>(catalogue, u"ImageEnMView1"_s);
    QTRY_VERIFY(view->model()->rowCount() > 0);
    const QModelIndex index = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

// The catalogue and the order entry window together, as the main window wires them.
class TestOrderEntryFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Reset first in cleanup, before the context it was built from.
    std::unique_ptr<TMainForm> m_main;

    TDataModule1 &db() { return m_ui->database.db(); }
    // The order entry window is the one the main form registers under btntxdd.
    TFrmOrder *entry() { return m_main->windows().window<TFrmOrder>(u"btntxdd"_s); }
    QString text(const QString &name) { return child<QLineEdit>(entry(), name)->text(); }

    // The folder and file names carry the price after ￥; the catalogue shows 300 for 玫瑰花门￥300.
    // Each picture is a 160×120 single-colour JPEG.
    void makePicture(const QString &relative)
    {
        const QString path = m_ui->state.path(u"media/"_s + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 140));
        QVERIFY(image.save(path, "JPEG"));
    }

    // Acts in the catalogue once it is shown modally and ready.
    void inCatalogue(std::function<void(TFrmShow *)> action)
    {
        onNextModal<TFrmShow>(this, [action](TFrmShow *catalogue) {
            QTRY_VERIFY(catalogue->isEnabled()
                        && child<QTreeView>(catalogue, u"TreeView1"_s)->model()->rowCount() == 3);
            action(catalogue);
            if (catalogue->isVisible())
                catalogue->close();
        });
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        // The flag ini is created with defaults, then its shop id is set to 001, which later
        // appears as 门店编号.
        QVERIFY(AppConfig::createDefaultFlagIni(m_ui->state.appFolder));
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::FlagIni)).WriteString(u"shop"_s, u"id"_s, u"001"_s));
        makePicture(u"B鲜花/玫瑰花门￥300.jpg"_s);
        makePicture(u"C会场￥3000/舞台.jpg"_s);
        makePicture(u"H主持人/王刚￥1500/台上.jpg"_s);
        QVERIFY(TIniFile32(m_ui->state.path(AppConfig::MediaSetIni))
                    .WriteString(u"mediafolder"_s, u"path"_s, m_ui->state.path(u"media"_s)));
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

    // Adds the venue C会场￥3000 and the 300 bouquet, then opens order entry with btntxdd.
    void newOrderThroughCatalogueAndOrderEntry()
    {
        // 服务展示: a venue and a bouquet, then 填写定单信息.
        inCatalogue([](TFrmShow *catalogue) {
            clickNode(catalogue, u"C会场￥3000"_s);
            QTest::mouseClick(child<QPushButton>(catalogue, u"BtnOrder"_s), Qt::LeftButton);
            clickNode(catalogue, u"B鲜花"_s);
            clickFirstThumbnail(catalogue);
            QTRY_COMPARE(child<QLineEdit>(catalogue, u"EdtFileprice"_s)->text(), u"300"_s);
            QTest::mouseClick(child<QPushButton>(catalogue, u"BtnOrder"_s), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(catalogue, u"btntxdd"_s), Qt::LeftButton);
        });
        // This call opens the catalogue modally; the script queued above runs inside it.
        m_main->menu1Click();
        QCOMPARE(m_ui->prompter.messages, QStringList());
        QVERIFY(entry()->isVisible());
        QCOMPARE(text(u"edtDDBH"_s), u"1"_s);
        // 3000 + 300 = 3300. edtxcfy holds only the venue's 3000, and at the starting rate of 100
        // the signed amount equals the total.
        QCOMPARE(text(u"edtFYZJ"_s), u"3300"_s);
        QCOMPARE(text(u"edtxcfy"_s), u"3000"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"3300"_s);
        QCOMPARE(child<QTableView>(entry(), u"dbgrd1"_s)->model()->rowCount(), 2);

        // While the order is being entered the main window stays as it is.
        QVERIFY(!m_main->close());
        QVERIFY(m_ui->prompter.messages.isEmpty());

        // 增加服务: a host, and the catalogue closed with its close box; the amounts follow.
        child<QSpinBox>(entry(), u"edtZKL"_s)->setValue(90);
        // At rate 90 only the venue is discounted: 3300 − 3000 × (100 − 90) / 100 = 3000.
        QCOMPARE(text(u"edtQDJE"_s), u"3000"_s);
        inCatalogue([](TFrmShow *catalogue) {
            QVERIFY(child<QPushButton>(catalogue, u"btntxdd"_s)->isVisible());
            clickNode(catalogue, u"H主持人\\王刚￥1500"_s);
            clickFirstThumbnail(catalogue);
            QTRY_COMPARE(child<QLineEdit>(catalogue, u"EdtFilename"_s)->text(), u"王刚"_s);
            QTest::mouseClick(child<QPushButton>(catalogue, u"BtnOrder"_s), Qt::LeftButton);
        });
        // btn1 opens the catalogue scripted just above.
        QTest::mouseClick(child<QPushButton>(entry(), u"btn1"_s), Qt::LeftButton);
        QCOMPARE(text(u"edtFYZJ"_s), u"4800"_s);
        // 3300 + 1500 = 4800, less the same 300 venue discount, gives 4500.
        QCOMPARE(text(u"edtQDJE"_s), u"4500"_s);
        auto *grid = child<QTableView>(entry(), u"dbgrd1"_s);
        // QTRY_COMPARE gives the grid time to show the third line.
        QTRY_COMPARE(grid->model()->rowCount(), 3);

        // A double-click on the host line replaces it by the bouquet; the catalogue closes itself.
        int hostRow = -1;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, 4).data().toString() == u"王刚"_s)
                hostRow = row;
        }
        QVERIFY(hostRow >= 0);
        // For a replacement the catalogue opens on the host's category and shows btnyddd. BtnOrder
        // closes it without the script's help.
        inCatalogue([](TFrmShow *catalogue) {
            QVERIFY(child<QPushButton>(catalogue, u"btnyddd"_s)->isVisible());
            QCOMPARE(child<QTreeView>(catalogue, u"TreeView1"_s)->currentIndex().data().toString(), u"H主持人"_s);
            clickNode(catalogue, u"B鲜花"_s);
            clickFirstThumbnail(catalogue);
            QTRY_COMPARE(child<QLineEdit>(catalogue, u"EdtFileprice"_s)->text(), u"300"_s);
            QTest::mouseClick(child<QPushButton>(catalogue, u"BtnOrder"_s), Qt::LeftButton);
            QVERIFY(!catalogue->isVisible());
        });
        // The click selects the host row and the double-click at the same point opens the
        // replacement.
        const QModelIndex hostCell = grid->model()->index(hostRow, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(hostCell).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(hostCell).center());
        // 4800 − 1500 + 300 = 3600, and 3600 − 300 venue discount = 3300. No host booking exists
        // because the host line is gone.
        QCOMPARE(text(u"edtFYZJ"_s), u"3600"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"3300"_s);
        QCOMPARE(rows(db(), u"select count(*) as n from zhuchibiao"_s).first().value(u"n"_s).toString(), u"0"_s);

        // The customer, a deposit, and the order is effective.
        child<QLineEdit>(entry(), u"EdtXL"_s)->setText(u"张伟"_s);
        child<QLineEdit>(entry(), u"EdtXN"_s)->setText(u"李娜"_s);
        child<QLineEdit>(entry(), u"EdtXNDH"_s)->setText(u"13900000002"_s);
        child<QDateEdit>(entry(), u"dtpHLRQ"_s)->setDate(QDate(2026, 10, 1));
        child<QSpinBox>(entry(), u"edtYFJE"_s)->setValue(1000);
        QTest::mouseClick(child<QPushButton>(entry(), u"btnqrdd"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages, QStringList{OrderEntryService::EffectiveSaved});
        QVERIFY(!entry()->isVisible());
        // The stored row keeps the amounts shown, the deposit, rate 90 and shop 001 from the flag
        // ini.
        QCOMPARE(rows(db(), u"select 定单号, 费用总计, 签单金额, 定金, 折扣率, 门店编号, 定单状态 from dingdanbiao"_s),
                 (QList<Row>{{{u"定单号"_s, u"1"_s},
                              {u"费用总计"_s, u"3600"_s},
                              {u"签单金额"_s, u"3300"_s},
                              {u"定金"_s, u"1000"_s},
                              {u"折扣率"_s, u"90"_s},
                              {u"门店编号"_s, u"001"_s},
                              {u"定单状态"_s, u"生效"_s}}}));
        // The distinct query returns one row, so each line received the wedding date set in
        // dtpHLRQ.
        QCOMPARE(rows(db(), u"select distinct 婚礼日期 from dingdanshujubiao where 定单号=1"_s),
                 (QList<Row>{{{u"婚礼日期"_s, u"2026-10-01"_s}}}));
    }
};

QTEST_MAIN(TestOrderEntryFlow)
#include "tst_orderentryflow.moc"
