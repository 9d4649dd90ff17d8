/*
 * Drives the TFrmConDB connection window on a UiContext. It covers the window's labels and
 * starting edits, input filtering, Enter navigation, a connect to a SQLite fallback file, a failed
 * connect, Escape, the exit button, and checkConnectionOrAsk showing the window when flag.ini is
 * missing. init sets the server address and port texts that the window shows in its edits. cleanup
 * reads the prompter's script problems before destroying the context and verifies them afterwards.
 * makeFallback creates data/kel.db under the app folder, which is the file the successful connects
 * end up using.
 */
#include "UiContext.h"

#include "admin/DatabaseSetup.h"
#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "app/ui/TFrmConDB.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestFrmConDB : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;

    void makeFallback()
    {
        QDir(m_ui->state.appFolder).mkpath(u"data"_s);
        // Initialises a SQLite database at data/kel.db with a password, so a connect attempt has
        // something to open.
        QVERIFY(DatabaseSetup::initialise(DatabaseLocation::sqliteFile(m_ui->state.path(u"data/kel.db"_s)),
                                          {.password = u"x"_s}));
    }
    template <typename T> static T *child(QWidget &window, const char *name)
    {
        // A missing control stops the run with qFatal, so a renamed widget fails loudly instead of
        // being dereferenced as null.
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        m_ui->state.serverIpText = u"10.0.0.1"_s;
        m_ui->state.serverPortText = u"1433"_s;
    }
    void cleanup()
    {
        // The script is read before reset, because the prompter is owned by m_ui.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControls()
    {
        TFrmConDB window(m_ui->context);
        window.show();
        QCOMPARE(window.windowTitle(), u"连接服务器"_s);
        QCOMPARE(child<QLabel>(window, "Label2")->text(), u"服务器IP"_s);
        QCOMPARE(child<QLabel>(window, "lbl1")->text(), u"端口号"_s);
        QCOMPARE(child<QPushButton>(window, "btnCon")->text(), u"连接"_s);
        QCOMPARE(child<QPushButton>(window, "btnClose")->text(), u"退出"_s);
        QCOMPARE(child<QLineEdit>(window, "edtserverip")->text(), u"10.0.0.1"_s);
        QCOMPARE(child<QLineEdit>(window, "edtport")->text(), u"1433"_s);
        // The window offers no close button, so it can only be left through its own buttons.
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void editsTakeOnlyDigitsAndPoints()
    {
        TFrmConDB window(m_ui->context);
        window.show();
        auto *ip = child<QLineEdit>(window, "edtserverip");
        ip->clear();
        QTest::keyClicks(ip, u"ab192.16x8.1.5 -"_s);
        QCOMPARE(ip->text(), u"192.168.1.5"_s);
        QTest::keyClick(ip, Qt::Key_Backspace);
        QCOMPARE(ip->text(), u"192.168.1."_s);
    }

    void enterMovesOnThenConnects()
    {
        makeFallback();
        TFrmConDB window(m_ui->context);
        window.show();
        // The key clicks below need the window to be active so that focus changes take effect.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *ip = child<QLineEdit>(window, "edtserverip");
        auto *port = child<QLineEdit>(window, "edtport");
        ip->setFocus();
        ip->setText(u" 192.168.0.9 "_s);
        // Enter in the address edit moves focus to the port edit; Enter in the port edit then
        // connects.
        QTest::keyClick(ip, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), port);
        port->setText(u"8000"_s);
        QTest::keyClick(port, Qt::Key_Return);

        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QVERIFY(m_ui->database.db().location().filePath.endsWith(u"data/kel.db"_s));
        const TIniFile32 flag(m_ui->state.path(u"flag.ini"_s));
        QCOMPARE(flag.ReadString(u"Server"_s, u"ip"_s, QString()), u"192.168.0.9"_s);
        QCOMPARE(flag.ReadString(u"Server"_s, u"port"_s, QString()), u"8000"_s);
    }

    void failedConnectKeepsWindowOpen()
    {
        // Without kel.db the connect fails: the window stays open, lbl2 stays empty and flag.ini
        // is not written, so the address is saved only after a successful connect.
        TFrmConDB window(m_ui->context); // no data/kel.db
        window.show();
        child<QPushButton>(window, "btnCon")->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"连接数据失败."_s});
        QVERIFY(window.isVisible());
        QCOMPARE(child<QLabel>(window, "lbl2")->text(), QString());
        QVERIFY(!QFile::exists(m_ui->state.path(u"flag.ini"_s)));
    }

    void escapeDoesNotClose()
    {
        TFrmConDB window(m_ui->context);
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void exitButtonRequestsTheEnd()
    {
        TFrmConDB window(m_ui->context);
        window.show();
        child<QPushButton>(window, "btnClose")->click();
        QVERIFY(m_ui->state.exitRequested);
        // The exit button both sets exitRequested and ends the program exactly once.
        QCOMPARE(m_ui->programEnded, 1);
        QVERIFY(!window.isVisible());
    }

    // The preamble of a data operation: no flag.ini → "连接数据失败" → the window connects to the fallback.
    void preambleShowsTheWindowWhenTheCheckFails()
    {
        makeFallback();
        // The connection window is modal and would block checkConnectionOrAsk, so a timer clicks
        // 连接 on it after 50 ms; the qobject_cast leaves any other modal window alone.
        QTimer::singleShot(50, this, [] {
            auto *window = qobject_cast<TFrmConDB *>(QApplication::activeModalWidget());
            if (window)
                window->findChild<QPushButton *>(u"btnCon"_s)->click();
        });
        QVERIFY(checkConnectionOrAsk(m_ui->context, nullptr));
        // This message has no trailing full stop, unlike the one the window itself shows when a
        // connect fails.
        QCOMPARE(m_ui->prompter.messages, QStringList{u"连接数据失败"_s});
        QVERIFY(QFile::exists(m_ui->state.path(u"flag.ini"_s)));
        QVERIFY(m_ui->database.db().location().filePath.endsWith(u"data/kel.db"_s));
    }
};

QTEST_MAIN(TestFrmConDB)
#include "tst_frmcondb.moc"
