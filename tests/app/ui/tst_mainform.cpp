/*
 * Drives TMainForm through a UiContext that has a fake clock and a scripted prompter. It covers
 * the startup path in FormShow (opening the database, logon through TFrmLogon, applying role
 * rights to menu commands and buttons, reading msgset.ini, checking the media folder), closing and
 * minimising during order entry, the tray actions, the status clock, the reminder timers and
 * notices, each menu command's window, and a restore followed by a new logon. init adds a role-1
 * user with one right, writes the shop id to flag.ini, points dbPath at the fixture database and
 * builds the form. Tests queue a modal handler with onNextModal before the call that shows that
 * window, since the call blocks until it closes.
 */
#include "DbRows.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "admin/Backup.h"
#include "admin/ui/TFrmMsgset.h"
#include "admin/ui/TFrmRestore.h"
#include "app/PasswordHash.h"
#include "app/Rights.h"
#include "app/TIniFile32.h"
#include "app/ui/ReminderRunner.h"
#include "app/ui/TFrmLogon.h"
#include "app/ui/TFrmTip.h"
#include "app/ui/TMainForm.h"
#include "data/RowEditor.h"
#include "goods/ui/TFrmAddgoods.h"
#include "goods/ui/TFrmKucunPandian.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMainForm : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Destroyed before m_ui in cleanup, because the form is built on the context m_ui owns.
    std::unique_ptr<TMainForm> m_form;

    RunState &state() { return m_ui->state; }
    // Expects the named label to exist; a missing one would be dereferenced as null.
    QString label(const char *name) { return m_form->findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    void writeIni(const QString &file, const QString &section, const QString &key, const QString &value)
    {
        // Each call writes one key straight into the named file under the app folder, so repeated
        // calls for the same file add keys to it.
        TIniFile32(state().path(file)).WriteString(section, key, value);
    }

    // Answers the logon window with a name and password; it closes on success.
    void logOnAs(const QString &name, const QString &password)
    {
        // Must be queued before FormShow, which shows the logon window modally and waits inside
        // it.
        onNextModal<TFrmLogon>(this, [name, password](TFrmLogon *logon) {
            logon->findChild<QLineEdit *>(u"edtusername"_s)->setText(name);
            logon->findChild<QLineEdit *>(u"edtpwd"_s)->setText(password);
            logon->findChild<QPushButton *>(u"BtnLogon"_s)->click();
        });
    }

    void makeMediaFolder()
    {
        // The subfolder makes the media folder non-empty; catalogueCommandChecksTheMediaFolder
        // shows that an empty one fails the check.
        QDir(state().appFolder).mkpath(u"media/C场地布置"_s);
        writeIni(u"mediaset.ini"_s, u"mediafolder"_s, u"path"_s, state().path(u"media"_s));
    }

    // The window each item of the menu opens, by the item's name.
    static QList<std::array<QString, 3>> menuItems()
    {
        // Each row holds a command's object name, the object name of the window it opens, and that
        // window's title; everyMenuItemHasARow requires the first column to match the menu bar
        // exactly.
        return {
            {u"menu1"_s, u"TFrmShow"_s, u"服务展示"_s},
            {u"menuyddgl"_s, u"TFrmYudingOrder"_s, u"预定定单处理"_s},
            {u"menusxdgl"_s, u"TFrmShengXiaoDanChaxun"_s, u"生效单管理"_s},
            {u"menuyjgl"_s, u"TFrmYongjin"_s, u"工作人员费用管理"_s},
            {u"menuszzl"_s, u"TFrmshouzhizhonglan"_s, u"收支查询"_s},
            {u"menusrdj"_s, u"TFrmShouru"_s, u"收入登记"_s},
            {u"menuzcdj"_s, u"TFrmzhichu"_s, u"支出明细"_s},
            {u"menulsdd"_s, u"TFrmLiushidingdan"_s, u"失效定单"_s},
            {u"menucgrk"_s, u"TFrmAddgoods"_s, u"采购物品"_s},
            {u"menukcpd"_s, u"TFrmKucunPandian"_s, u"库存盘点"_s},
            {u"menujrtj"_s, u"TFrmtodayorderinfo"_s, u"当日定单信息"_s},
            {u"menuddtj"_s, u"TFrmSearchOrder"_s, u"定单统计"_s},
            {u"menuryfp"_s, u"TFrmSearchWorker"_s, u"工作人员查询"_s},
            {u"menuddwp"_s, u"TFrmSearchordergoods"_s, u"定单所需耗材"_s},
            {u"menuddhc"_s, u"TFrmSearchorderhuacai"_s, u"定单所需花材"_s},
            {u"menuhlrl"_s, u"TFrmWeddingCalendar"_s, u"婚礼日历"_s},
            {u"menusjbf"_s, u"TFrmBackup"_s, u"数据备份"_s},
            {u"menusjhf"_s, u"TFrmRestore"_s, u"数据恢复"_s},
            {u"menuyhgl"_s, u"TFrmUserset"_s, u"添加用户"_s},
            {u"menuryxx"_s, u"TFrmWorkerset"_s, u"工作人员录入"_s},
            {u"menucompanyinfo"_s, u"TFrmCompanyInfo"_s, u"公司信息录入"_s},
            {u"menuwpfllr"_s, u"TFrmShujufenlei"_s, u"服务信息录入"_s},
            {u"menuxtcs"_s, u"TFrmMsgset"_s, u"设置"_s},
            {u"menuabout"_s, u"TFrmAbout"_s, u"关于"_s},
        };
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        TDataModule1 &db = m_ui->database.db();
        // A role-1 user whose only right is 预定管理, so after logon menuyddgl is the only right-based
        // command turned on.
        QVERIFY(RowEditor::append(db, u"userbiao"_s)
                    .set(u"门店编号"_s, u"01"_s)
                    .set(u"用户名"_s, u"王芳"_s)
                    .set(u"密码"_s, PasswordHash::hash(u"secret"_s))
                    .set(u"权限"_s, u"1"_s)
                    .set(u"预定管理"_s, u"是"_s)
                    .post());
        writeIni(u"flag.ini"_s, u"Shop"_s, u"id"_s, u"01"_s);
        // A server database is recorded by its display name, a file database by its path.
        state().dbPath = m_ui->database.location().isServer() ? m_ui->database.location().displayName()
                                                              : m_ui->database.location().filePath;
        m_form = std::make_unique<TMainForm>(m_ui->context);
    }
    void cleanup()
    {
        m_form.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void startupLogsOnAndAppliesRights()
    {
        makeMediaFolder();
        // neworder is on and todayorder is off, so the two switches read after logon can be told
        // apart.
        writeIni(u"msgset.ini"_s, u"msg"_s, u"neworder"_s, u"1"_s);
        writeIni(u"msgset.ini"_s, u"msg"_s, u"todayorder"_s, u"0"_s);
        logOnAs(u"王芳"_s, u"secret"_s);
        m_form->FormShow();
        QVERIFY(state().startupDone);
        QCOMPARE(m_form->windowTitle(), u"Zuva婚庆管理系统[单机正式版]"_s);
        QCOMPARE(label("StatusPanel1"), u"数据操作员：王芳"_s);
        QVERIFY(state().isOperator && !state().isAdmin);
        // With only 预定管理, menuyddgl is on and menusxdgl is off; menuyjgl is off for any role-1
        // user, and menuxtcs and menuabout stay on.
        QVERIFY(m_form->command(u"menuyddgl"_s)->isEnabled());
        QVERIFY(!m_form->command(u"menusxdgl"_s)->isEnabled());
        QVERIFY(!m_form->command(u"menuyjgl"_s)->isEnabled());
        QVERIFY(m_form->command(u"menuxtcs"_s)->isEnabled());
        QVERIFY(m_form->command(u"menuabout"_s)->isEnabled());
        // The large buttons follow their menu items.
        QVERIFY(m_form->findChild<QPushButton *>(u"spbtnyygl"_s)->isEnabled());
        QVERIFY(!m_form->findChild<QPushButton *>(u"spbtnsxgl"_s)->isEnabled());
        QCOMPARE(m_form->findChild<QPushButton *>(u"spbtnfwzs"_s)->size(), QSize(129, 65));
        QVERIFY(m_form->findChild<QAction *>(u"N2"_s)->isEnabled());
        QVERIFY(label("StatusDatabase").startsWith(u"数据库："_s));
        // The key is read under the lower-case section "shop", while init wrote it under "Shop",
        // and it still returns "01".
        QCOMPARE(TIniFile32(state().path(u"flag.ini"_s)).ReadString(u"shop"_s, u"id"_s, QString()), u"01"_s);
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QCOMPARE(m_ui->programEnded, 0);
        QVERIFY(m_form->reminderSwitches().newOrder); // read for every role but "0"
        QVERIFY(!m_form->reminderSwitches().todayOrder);

        // A second showing re-reads flag.ini but does not log on again.
        writeIni(u"flag.ini"_s, u"Server"_s, u"ip"_s, u"10.1.1.1"_s);
        bool loggedOnAgain = false;
        // If a logon window appeared, this handler would record it and close it after 300 ms; the
        // driver is deleted once FormShow returns so it cannot catch a window in a later step.
        const QPointer<QTimer> logonDriver = onNextModal<TFrmLogon>(
            this,
            [&loggedOnAgain](TFrmLogon *logon) {
                loggedOnAgain = true;
                logon->findChild<QPushButton *>(u"BtnClose"_s)->click();
            },
            300);
        m_form->FormShow(); // a logon window would be modal, inside this call
        // data() is null if the timer is already gone, and deleting a null pointer does nothing.
        delete logonDriver.data();
        QVERIFY(!loggedOnAgain);
        QCOMPARE(state().serverIpText, u"10.1.1.1"_s);
    }

    void wrongPasswordKeepsTheLogonWindow()
    {
        makeMediaFolder();
        // The wrong password leaves the logon window open with the name kept and the shop id shown
        // from flag.ini in a disabled edit; the retry with the right password then closes it.
        onNextModal<TFrmLogon>(this, [this](TFrmLogon *logon) {
            logon->findChild<QLineEdit *>(u"edtusername"_s)->setText(u"王芳"_s);
            logon->findChild<QLineEdit *>(u"edtpwd"_s)->setText(u"wrong"_s);
            logon->findChild<QPushButton *>(u"BtnLogon"_s)->click();
            QVERIFY(logon->isVisible());
            QCOMPARE(logon->findChild<QLineEdit *>(u"edtusername"_s)->text(), u"王芳"_s);
            QVERIFY(!logon->findChild<QLineEdit *>(u"edtshopid"_s)->isEnabled());
            QCOMPARE(logon->findChild<QLineEdit *>(u"edtshopid"_s)->text(), u"01"_s);
            logon->findChild<QLineEdit *>(u"edtpwd"_s)->setText(u"secret"_s);
            // Enter in the password presses 登陆.
            QTest::keyClick(logon->findChild<QLineEdit *>(u"edtpwd"_s), Qt::Key_Return);
        });
        m_form->FormShow();
        // There is exactly one error message, so the retry through Enter succeeded without a
        // second one.
        QCOMPARE(m_ui->prompter.messages, QStringList{u"用户名或密码错误，请重新填写登陆信息。"_s});
        QVERIFY(state().logonOk);
    }

    void cancelledLogonEndsTheProgram()
    {
        // Closing the logon window ends the program: programEnded counts one and startup never
        // completes.
        onNextModal<TFrmLogon>(this, [](TFrmLogon *logon) { logon->findChild<QPushButton *>(u"BtnClose"_s)->click(); });
        m_form->FormShow();
        QCOMPARE(m_ui->programEnded, 1);
        QVERIFY(!state().startupDone);
        QVERIFY(!state().logonOk);
    }

    void databaseThatCannotOpenStopsStartup()
    {
        // A relative path to a file that does not exist: one message naming it, and startup stops
        // before any rights are applied.
        state().dbPath = u"data/missing.db"_s;
        m_form->FormShow();
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().contains(u"missing.db"_s));
        QVERIFY(!state().startupDone);
        QVERIFY(!m_form->findChild<QAction *>(u"N2"_s)->isEnabled());
        for (const QString &command : RoleRules::controlledCommands())
            QVERIFY(m_form->command(command)->isEnabled()); // the designed state
        QCOMPARE(m_ui->programEnded, 0);
    }

    // A new, empty database file chosen in the settings: the program says so, leaves the file
    // untouched and shows the settings again, instead of a logon that refuses everyone.
    void databaseWithoutUserSendsTheUserToTheSettings()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(u"new.db"_s);
        // A zero-byte file stands for a newly chosen, empty database.
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        state().dbPath = empty;
        bool settingsShown = false;
        onNextModal<TFrmMsgset>(this, [&settingsShown](TFrmMsgset *settings) {
            settingsShown = true;
            settings->reject();
        });
        m_form->FormShow();
        QVERIFY(settingsShown);
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().contains(u"zuvactl init-db"_s));
        QVERIFY(!state().startupDone);
        // The file stays at zero bytes, so the startup path writes nothing into it.
        QCOMPARE(QFileInfo(empty).size(), 0);
        QCOMPARE(m_ui->programEnded, 0);
    }

    void missingMediaFolderSendsTheUserToTheSettings()
    {
        // No media folder is made here, so after a good logon the media check sends the user to
        // the settings, yet startup still counts as done.
        logOnAs(u"王芳"_s, u"secret"_s);
        bool settingsShown = false;
        onNextModal<TFrmMsgset>(this, [&settingsShown](TFrmMsgset *settings) {
            settingsShown = true;
            settings->reject();
        });
        m_form->FormShow();
        QVERIFY(state().startupDone);
        QVERIFY(settingsShown);
        QCOMPARE(m_ui->prompter.messages,
                 QStringList{u"读取服务项目资料路径错误，请在系统参数设置中重新选择存放服务项目资料的路径"_s});
    }

    void catalogueCommandChecksTheMediaFolder()
    {
        // The folder exists but is empty; menu1Click reports the failure, shows the settings, and
        // after they are rejected reports that the catalogue cannot be used.
        QDir(state().appFolder).mkpath(u"media"_s); // exists but holds nothing
        writeIni(u"mediaset.ini"_s, u"mediafolder"_s, u"path"_s, state().path(u"media"_s));
        onNextModal<TFrmMsgset>(this, [](TFrmMsgset *settings) { settings->reject(); });
        m_form->menu1Click();
        QCOMPARE(
            m_ui->prompter.messages,
            (QStringList{u"服务展示失败，请在系统参数设置中选择服务项目资料存放的路径"_s,
                         u"系统参数设置中没有选择存放服务项目资料的路径或路径不正确，服务展示预定功能暂时不能使用"_s}));
    }

    void closeAsksAndIsRefusedDuringOrderEntry()
    {
        m_form->show();
        // While a visible order-entry window is registered, close is refused without asking.
        QWidget orderEntry;
        orderEntry.show();
        m_form->setOrderEntryWindow(&orderEntry);
        QVERIFY(!m_form->close());
        QVERIFY(m_ui->prompter.messages.isEmpty()); // refused silently

        orderEntry.hide();
        // Answers are used in order: false keeps the form open after the question, and true lets
        // the next close succeed.
        m_ui->prompter.answers.enqueue(false);
        QVERIFY(!m_form->close());
        QCOMPARE(m_ui->prompter.messages.last(), u"确认要退出Zuva婚庆管理系统么？"_s);
        m_ui->prompter.answers.enqueue(true);
        QVERIFY(m_form->close());
    }

    void minimiseIsRefusedDuringOrderEntry()
    {
        m_form->showNormal();
        QWidget orderEntry;
        orderEntry.show();
        m_form->setOrderEntryWindow(&orderEntry);
        // State changes arrive through events, hence QTRY_VERIFY; both maximising and minimising
        // are undone while order entry is open.
        m_form->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(!(m_form->windowState() & Qt::WindowMaximized));
        m_form->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!(m_form->windowState() & Qt::WindowMinimized));
        QVERIFY(m_form->isVisible());
    }

    // Without a tray to come back from (offscreen has none), minimising keeps the window where
    // the task bar can restore it; the tray's 隐藏 and 打开主窗口 bring a maximised window back
    // maximised.
    void trayKeepsTheWindowReachableAndItsState()
    {
        makeMediaFolder();
        logOnAs(u"王芳"_s, u"secret"_s);
        m_form->showMaximized();
        QTRY_VERIFY(state().startupDone);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        m_form->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents(); // a hide into the tray would be queued
        QCoreApplication::processEvents();
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->windowState() & Qt::WindowMinimized);

        m_form->showMaximized();
        // N1 hides the window and N3 shows it again in the maximised state it had; the later lines
        // show that a normal window comes back normal.
        m_form->findChild<QAction *>(u"N1"_s)->trigger();
        QVERIFY(!m_form->isVisible());
        m_form->findChild<QAction *>(u"N3"_s)->trigger();
        QVERIFY(m_form->isVisible());
        QTRY_VERIFY(m_form->windowState() & Qt::WindowMaximized);

        m_form->showNormal();
        m_form->findChild<QAction *>(u"N1"_s)->trigger();
        m_form->findChild<QAction *>(u"N3"_s)->trigger();
        QVERIFY(m_form->isVisible());
        QVERIFY(!(m_form->windowState() & Qt::WindowMaximized));
    }

    void clockNamesTheWeekday_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        // Each row has its own weekday; midnight and one second before midnight check that the
        // weekday follows the date exactly.
        QTest::newRow("Sunday") << QDateTime(QDate(2026, 12, 13), QTime(9, 30))
                                << u"当前日期：2026-12-13 09:30:00  星期日"_s;
        QTest::newRow("Monday") << QDateTime(QDate(2026, 12, 14), QTime(0, 0))
                                << u"当前日期：2026-12-14 00:00:00  星期一"_s;
        QTest::newRow("Saturday") << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59))
                                  << u"当前日期：2026-12-12 23:59:59  星期六"_s;
    }
    void clockNamesTheWeekday()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        m_ui->clock.set(now);
        // Called directly, so the label is refreshed from the fake clock without waiting for the
        // real timer.
        m_form->Timer1Timer();
        QCOMPARE(label("StatusPanel2"), text);
    }

    // After logon each reminder switch that is on gets a timer that runs its check once, five
    // seconds later; a finding shows a notice over the main window.
    void remindersRunOnceAfterLogon()
    {
        makeMediaFolder();
        // updateorder is off, so five timers are expected rather than six; the one order is
        // effective and unviewed with a wedding three days ahead, which matches NewOrders only.
        writeIni(u"msgset.ini"_s, u"msg"_s, u"updateorder"_s, u"0"_s);
        addOrder(m_ui->database.db(),
                 {.orderNo = 1, .shop = u"01"_s, .state = u"生效"_s, .wedding = m_ui->clock.today().addDays(3)});
        QVERIFY(execute(m_ui->database.db(), u"update dingdanbiao set 状态='未查看'"_s));
        logOnAs(u"王芳"_s, u"secret"_s);
        m_form->FormShow();

        ReminderRunner &reminders = m_form->reminders();
        QStringList names;
        for (QTimer *timer : reminders.timers()) {
            names << timer->objectName();
            QVERIFY(timer->isActive());
            QVERIFY(timer->isSingleShot());
            QCOMPARE(timer->interval(), 5000);
        }
        QCOMPARE(names, (QStringList{u"tmrneworder"_s, u"tmrtodayorder"_s, u"tmrgoodsmore"_s, u"tmrgoodsless"_s,
                                     u"tmroverdueorder"_s}));
        QVERIFY(reminders.notices().isEmpty());

        for (QTimer *timer : reminders.timers()) {
            // Emitting timeout by hand runs each check at once instead of waiting five seconds;
            // afterwards each timer must be inactive so it never runs twice.
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QVERIFY(!timer->isActive()); // it does not fire again
        }
        const QList<TFrmTip *> notices = reminders.notices();
        QCOMPARE(notices.size(), 1);
        // Only the new order is found, and its notice is a child of the main window.
        QCOMPARE(notices.first()->kind(), NoticeKind::NewOrders);
        QCOMPARE(notices.first()->parentWidget(), m_form.get());

        // A second showing of the main window starts nothing more.
        m_form->FormShow();
        // The second showing leaves exactly the five timers from the first, adding none.
        QCOMPARE(reminders.timers().size(), 5);
    }

    // The notice of today's weddings shows the order statistics beside the main window, without
    // blocking it, listing today's weddings.
    void todaysWeddingsShowTheOrderStatistics()
    {
        const QDate today = m_ui->clock.today();
        // The wedding today is in shop 01 and the one tomorrow in shop 02; the grid must list only
        // the first.
        addOrder(m_ui->database.db(), {.orderNo = 1, .shop = u"01"_s, .state = u"生效"_s, .wedding = today});
        addOrder(m_ui->database.db(), {.orderNo = 2, .shop = u"02"_s, .state = u"生效"_s, .wedding = today.addDays(1)});
        m_form->reminders().view(NoticeKind::TodaysWeddings);
        auto *statistics = m_form->findChild<QDialog *>(u"TFrmSearchOrder"_s);
        QVERIFY(statistics);
        QVERIFY(statistics->isVisible());
        // The statistics window is not modal, so view returns and the test continues while it is
        // shown.
        QVERIFY(!statistics->isModal());
        auto *grid = statistics->findChild<QTableView *>(u"dbgrd1"_s);
        QCOMPARE(grid->model()->rowCount(), 1);
        statistics->hide();
    }

    // The stock notices' "view" runs 库存盘点 as its menu item does; 采购入库 opens the purchasing window.
    void stockCommandsOpenTheStockWindows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shortage notice") << u"shortage"_s;
        QTest::newRow("over-stock notice") << u"overstock"_s;
        QTest::newRow("stocktaking menu item") << u"menukcpd"_s;
        QTest::newRow("purchasing menu item") << u"menucgrk"_s;
    }
    void stockCommandsOpenTheStockWindows()
    {
        QFETCH(QString, how);
        // Only the purchasing command expects TFrmAddgoods; both notices and the stocktaking item
        // expect TFrmKucunPandian.
        const bool purchasing = how == u"menucgrk"_s;
        QString opened;
        auto closeIt = [&opened](QDialog *window) {
            opened = window->objectName();
            // Rejecting the window ends its modal loop so that the triggering call returns.
            window->reject();
        };
        if (purchasing)
            onNextModal<TFrmAddgoods>(this, closeIt);
        else
            onNextModal<TFrmKucunPandian>(this, closeIt);
        if (how == u"shortage"_s)
            m_form->reminders().view(NoticeKind::Shortage);
        else if (how == u"overstock"_s)
            m_form->reminders().view(NoticeKind::OverStock);
        else
            m_form->findChild<QAction *>(how)->trigger();
        QCOMPARE(opened, purchasing ? u"TFrmAddgoods"_s : u"TFrmKucunPandian"_s);
    }

    // Every item of the menu opens its window; the walk below fails on an item without a row,
    // so a new item cannot go untried.
    void everyMenuItemOpensItsWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        for (const auto &[command, window, title] : menuItems())
            QTest::newRow(qPrintable(command)) << command << window << title;
    }
    void everyMenuItemHasARow()
    {
        QStringList inMenu;
        // Collects every non-separator entry under each menu on the bar, plus any bar action
        // without a menu, by object name.
        for (QAction *item : m_form->menuBar()->actions()) {
            if (QMenu *menu = item->menu()) {
                for (QAction *entry : menu->actions())
                    if (!entry->isSeparator())
                        inMenu << entry->objectName();
            } else {
                inMenu << item->objectName();
            }
        }
        QStringList named;
        for (const auto &item : menuItems())
            named << item[0];
        inMenu.sort();
        named.sort();
        QCOMPARE(inMenu, named);
    }
    void everyMenuItemOpensItsWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, title);
        makeMediaFolder();
        // An empty image file in the media subfolder, so the catalogue command finds an entry and
        // opens its window instead of sending the user to the settings.
        QFile(state().path(u"media/C场地布置/花门 800元.jpg"_s)).open(QIODevice::WriteOnly);
        // Lists every visible top-level widget, so a window opened without a modal loop can be
        // found afterwards.
        const auto openWindows = [] {
            QSet<QWidget *> shown;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->isVisible())
                    shown.insert(widget);
            return shown;
        };
        const QSet<QWidget *> before = openWindows();
        QString opened;
        // A modal window is caught here while trigger() waits; a modeless one is found below as a
        // new visible top-level. Either way exactly one window may open.
        const QPointer<QTimer> driver = onNextModal<QWidget>(this, [&opened](QWidget *shown) {
            opened = shown->objectName() + u'|' + shown->windowTitle();
            shown->close();
        });
        m_form->command(command)->trigger();
        // Deleted so that a driver which never fired cannot catch a window in a later test.
        delete driver.data();
        for (QWidget *shown : openWindows() - before) {
            QVERIFY2(opened.isEmpty(), qPrintable(u"a second window: "_s + shown->objectName()));
            opened = shown->objectName() + u'|' + shown->windowTitle();
            shown->close();
        }
        QCOMPARE(opened, window + u'|' + title);
    }

    // A restore replaces the rows under every window and perhaps the user: the windows made so
    // far go, and the logon runs again, on the restored data, without ending the program.
    void restoreLogsOnAgainToTheRestoredData()
    {
        makeMediaFolder();
        TDataModule1 &db = m_ui->database.db();
        QVERIFY(RowEditor::append(db, u"userbiao"_s)
                    .set(u"门店编号"_s, u"01"_s)
                    .set(u"用户名"_s, u"管理员"_s)
                    .set(u"密码"_s, PasswordHash::hash(u"admin"_s))
                    .set(u"权限"_s, u"3"_s)
                    .post());
        logOnAs(u"管理员"_s, u"admin"_s);
        m_form->FormShow();
        QVERIFY(state().isAdmin);
        // The backup is taken before the extra user is added, so after the restore that user must
        // be gone.
        const QString backup = *Backup::backup(db.location(), state().path(u"backup"_s), u"01"_s, m_ui->clock.now());
        QVERIFY(execute(db, u"insert into userbiao (门店编号, 用户名, 权限) values ('01', '后来的用户', '0')"_s));
        // A stocktaking window is made before the restore; afterwards windows().made must report
        // that it is gone.
        QVERIFY(m_form->windows().window(u"menukcpd"_s));

        onNextModal<TFrmRestore>(this, [this, backup](TFrmRestore *restore) {
            // The prompter supplies the backup file for btnfile and then answers yes to the
            // confirmation of btnrestore.
            m_ui->prompter.files.enqueue(backup);
            restore->findChild<QPushButton *>(u"btnfile"_s)->click();
            m_ui->prompter.answers.enqueue(true);
            restore->findChild<QPushButton *>(u"btnrestore"_s)->click();
        });
        // The logon that runs after the restore is answered as the role-1 user, which is why the
        // final state is operator and not administrator.
        logOnAs(u"王芳"_s, u"secret"_s);
        m_form->command(u"menusjhf"_s)->trigger();

        QCOMPARE(m_ui->prompter.messages.last(), u"请用恢复的数据重新登录。"_s);
        QCOMPARE(m_ui->programEnded, 0);
        QVERIFY(state().startupDone && state().logonOk);
        QVERIFY(state().isOperator && !state().isAdmin);
        QCOMPARE(label("StatusPanel1"), u"数据操作员：王芳"_s);
        QVERIFY(!m_form->windows().made(u"menukcpd"_s));
        // The row added after the backup is absent, which shows that the restored data replaced
        // the current rows.
        QCOMPARE(value(db, u"select count(*) from userbiao where 用户名 = '后来的用户'"_s).toInt(), 0);
    }

    void ordinaryUserGetsNoReminders()
    {
        makeMediaFolder();
        QVERIFY(RowEditor::append(m_ui->database.db(), u"userbiao"_s)
                    .set(u"门店编号"_s, u"01"_s)
                    .set(u"用户名"_s, u"李明"_s)
                    .set(u"密码"_s, PasswordHash::hash(u"secret"_s))
                    .set(u"权限"_s, u"0"_s)
                    .post());
        // Even with neworder switched on, a role-0 user gets no reminder timers, because the role
        // is checked before the switches.
        writeIni(u"msgset.ini"_s, u"msg"_s, u"neworder"_s, u"1"_s);
        logOnAs(u"李明"_s, u"secret"_s);
        m_form->FormShow();
        QVERIFY(state().startupDone);
        QVERIFY(m_form->reminders().timers().isEmpty());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
