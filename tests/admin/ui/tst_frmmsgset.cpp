#include "UiContext.h"

#include "admin/ui/TFrmMsgset.h"
#include "app/TIniFile32.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Done = u"操作完成！"_s;
const QString Rejected = u"所选择的媒体文件路径不存在或文件夹内无相关文件，请重新选择"_s;
const QString DbChanged = u"数据库路径发生改动，将在下一次启动软件后使用新路径数据库"_s;

const QStringList MsgKeys{u"neworder"_s,  u"todayorder"_s,   u"updateorder"_s,  u"goodsmore"_s,
                          u"goodsless"_s, u"overdueorder"_s, u"acceptmessage"_s};

} // namespace

class TestFrmMsgset : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    QString m_media;    // a folder holding a picture
    QString m_oldMedia; // the media folder configured before the test
    QString m_oldDb;    // the database configured before the test

    template <typename T> static T *child(QWidget &window, const QString &name)
    {
        T *widget = window.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QString read(const QString &file, const QString &section, const QString &key) const
    {
        return TIniFile32(m_ui->state.path(file)).ReadString(section, key, u"<absent>"_s);
    }
    QString msg(const QString &key) const { return read(u"msgset.ini"_s, u"msg"_s, key); }
    QString mediaPath() const { return read(u"mediaset.ini"_s, u"mediafolder"_s, u"path"_s); }
    QString dbPath() const { return read(u"mediaset.ini"_s, u"mediafolder"_s, u"dbpath"_s); }
    QString localPath() const { return read(u"Config.ini"_s, u"Load"_s, u"LocalPath"_s); }
    QString makeFile(const QString &relative) const
    {
        const QString path = m_ui->state.path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        m_ui->state.userRole = u"2"_s;
        m_media = m_ui->state.path(u"媒体"_s);
        makeFile(u"媒体/A鲜花/玫瑰拱门[880].jpg"_s);
        m_oldMedia = m_ui->state.path(u"旧媒体"_s);
        m_oldDb = m_ui->state.path(u"data/old.db"_s);
        TIniFile32 mediaset(m_ui->state.path(u"mediaset.ini"_s));
        QVERIFY(mediaset.WriteString(u"mediafolder"_s, u"dbpath"_s, m_oldDb));
        QVERIFY(mediaset.WriteString(u"mediafolder"_s, u"path"_s, m_oldMedia));
    }
    void cleanup()
    {
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControlsAndTheConfiguredPaths()
    {
        TFrmMsgset window(m_ui->context);
        window.show();
        QCOMPARE(window.windowTitle(), u"设置"_s);
        const QList<std::pair<QString, QString>> boxes{
            {u"chkmsgneworder"_s, u"自动提示新定单"_s},     {u"chkmsgtodayorder"_s, u"自动提示当天结婚订单"_s},
            {u"chkmsgupdateorder"_s, u"自动提示修改定单"_s}, {u"chkmsggoodsmore"_s, u"自动提示缺货物品"_s},
            {u"chkmsggoodsless"_s, u"自动提示超储物品"_s},   {u"chkmsgoverdueorder"_s, u"自动提示过期订单"_s},
            {u"chkacceptmessage"_s, u"接受总店消息"_s}};
        for (const auto &[name, caption] : boxes) {
            auto *box = child<QCheckBox>(window, name);
            QCOMPARE(box->text(), caption);
            QVERIFY(!box->isChecked());
        }
        QVERIFY(window.findChild<QCheckBox *>(u"chkmsgneworder"_s)->isVisible());
        for (const char *hidden : {"chkmsggoodsmore", "chkmsggoodsless", "chkmsgoverdueorder", "chkacceptmessage"})
            QVERIFY2(!child<QCheckBox>(window, QString::fromLatin1(hidden))->isVisible(), hidden);

        QStringList groups;
        for (auto *group : window.findChildren<QGroupBox *>())
            groups << group->title();
        QCOMPARE(groups, (QStringList{u"系统提示设置"_s, u"选择路径"_s}));
        QStringList labels;
        for (auto *label : window.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains(u"相关媒体目录"_s) && labels.contains(u"数据库位置"_s));
        QCOMPARE(child<QPushButton>(window, u"btn3"_s)->text(), u"选择"_s);
        QCOMPARE(child<QPushButton>(window, u"Button2"_s)->text(), u"打开"_s);
        QCOMPARE(child<QPushButton>(window, u"Button1"_s)->text(), u"选择"_s);
        QCOMPARE(child<QPushButton>(window, u"btn1"_s)->text(), u"确定"_s);
        QCOMPARE(child<QPushButton>(window, u"btn2"_s)->text(), u"关闭"_s);

        QCOMPARE(child<QLineEdit>(window, u"edtmediafolder"_s)->text(), m_oldMedia);
        auto *edit1 = child<QLineEdit>(window, u"Edit1"_s);
        QCOMPARE(edit1->text(), m_oldDb);
        QVERIFY(!edit1->isReadOnly());
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Enter in a path edit moves on as Tab would; it never presses 确定 or closes the window.
    void enterMovesOnAndTabFollowsTheRows()
    {
        TFrmMsgset window(m_ui->context);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *media = child<QLineEdit>(window, u"edtmediafolder"_s);
        media->setFocus();
        QTest::keyClick(media, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(window, u"btn3"_s));
        auto *edit1 = child<QLineEdit>(window, u"Edit1"_s);
        edit1->setFocus();
        QTest::keyClick(edit1, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(window, u"Button1"_s));
        QVERIFY(window.isVisible());
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QVERIFY(!QFile::exists(m_ui->state.path(u"msgset.ini"_s)));

        QStringList order;
        QWidget *widget = child<QCheckBox>(window, u"chkmsgneworder"_s);
        for (int guard = 0; order.size() < 15 && guard < 100; ++guard, widget = widget->nextInFocusChain()) {
            if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus))
                order << widget->objectName();
        }
        QCOMPARE(order.join(u' '), u"chkmsgneworder chkmsgtodayorder chkmsgupdateorder edtmediafolder btn3 "
                                               u"Button2 Edit1 Button1 edtbackupfolder btnbackupfolder chkautobackup "
                                               u"spnbackupkeep qt_spinbox_lineedit btn1 btn2"_s);
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("media");    // text of edtmediafolder; "{app}" is the program folder
        QTest::addColumn<QString>("database"); // text of Edit1
        QTest::addColumn<bool>("pathsSaved");
        QTest::addColumn<QString>("expectedDb"); // dbpath afterwards

        const QString app = u"{app}"_s;
        QTest::newRow("folder with files, database file") << app + u"媒体"_s << app + u"data/new.db"_s << true
                                                          << app + u"data/new.db"_s;
        QTest::newRow("folder with files, trailing blanks trimmed")
            << app + u"媒体  "_s << u" "_s + app + u"data/new.db "_s << true << app + u"data/new.db"_s;
        QTest::newRow("relative database file") << app + u"媒体"_s << u"data/new.db"_s << true << u"data/new.db"_s;
        QTest::newRow("server url") << app + u"媒体"_s << u"postgresql://zuva@192.168.1.10:5433/shop"_s << true
                                    << u"postgresql://zuva@192.168.1.10:5433/shop"_s;
        QTest::newRow("url without a server") << app + u"媒体"_s << u"postgresql://"_s << true << app + u"data/old.db"_s;
        QTest::newRow("database file missing") << app + u"媒体"_s << app + u"data/gone.db"_s << true
                                               << app + u"data/old.db"_s;
        QTest::newRow("database blank") << app + u"媒体"_s << QString() << true << app + u"data/old.db"_s;
        QTest::newRow("database is a folder") << app + u"媒体"_s << app + u"data"_s << true << app + u"data/old.db"_s;
        QTest::newRow("empty folder") << app + u"空"_s << app + u"data/new.db"_s << false << app + u"data/old.db"_s;
        QTest::newRow("missing folder") << app + u"不存在"_s << app + u"data/new.db"_s << false
                                        << app + u"data/old.db"_s;
        QTest::newRow("file instead of folder")
            << app + u"媒体/A鲜花/玫瑰拱门[880].jpg"_s << app + u"data/new.db"_s << false << app + u"data/old.db"_s;
        // Blank must not be taken for the current folder.
        QTest::newRow("blank") << u"  "_s << app + u"data/new.db"_s << false << app + u"data/old.db"_s;
    }
    void saveRules()
    {
        QFETCH(QString, media);
        QFETCH(QString, database);
        QFETCH(bool, pathsSaved);
        QFETCH(QString, expectedDb);
        const QString app = m_ui->state.appFolder;
        media.replace(u"{app}"_s, app);
        database.replace(u"{app}"_s, app);
        expectedDb.replace(u"{app}"_s, app);
        makeFile(u"data/new.db"_s);
        QDir().mkpath(app + u"空"_s);
        QVERIFY(QDir::setCurrent(m_media)); // a blank path taken as "." would find files here

        TFrmMsgset window(m_ui->context);
        window.show();
        child<QCheckBox>(window, u"chkmsgneworder"_s)->setChecked(true);
        child<QCheckBox>(window, u"chkmsgupdateorder"_s)->setChecked(true);
        auto *edtMedia = child<QLineEdit>(window, u"edtmediafolder"_s);
        edtMedia->setText(media);
        child<QLineEdit>(window, u"Edit1"_s)->setText(database);
        child<QPushButton>(window, u"btn1"_s)->click();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));

        // The switches are saved whatever becomes of the paths.
        QStringList stored;
        for (const QString &key : MsgKeys)
            stored << msg(key);
        QCOMPARE(stored, (QStringList{u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(dbPath(), expectedDb);
        if (pathsSaved) {
            QCOMPARE(m_ui->prompter.messages, QStringList{Done});
            QCOMPARE(mediaPath(), media.trimmed());
            QCOMPARE(localPath(), media.trimmed());
            QVERIFY(!window.isVisible());
            QCOMPARE(window.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(m_ui->prompter.messages, QStringList{Rejected});
            QCOMPARE(mediaPath(), m_oldMedia);
            QCOMPARE(localPath(), u"<absent>"_s);
            QCOMPARE(edtMedia->text(), QString());
            QVERIFY(window.isVisible());
        }
    }

    // 选择 buttons: the folder browser and the file dialog; cancelling either changes nothing.
    void choosersFillTheEditsAndAFileDeletedBeforeSavingIsNotUsed()
    {
        TFrmMsgset window(m_ui->context);
        window.show();
        auto *edtMedia = child<QLineEdit>(window, u"edtmediafolder"_s);
        auto *edit1 = child<QLineEdit>(window, u"Edit1"_s);

        m_ui->prompter.files.enqueue(QString());
        child<QPushButton>(window, u"btn3"_s)->click(); // cancelled
        QCOMPARE(m_ui->prompter.dialogs, QStringList{u"请选择存放媒体文件的文件夹"_s});
        QCOMPARE(edtMedia->text(), m_oldMedia);
        m_ui->prompter.files.enqueue(m_media);
        child<QPushButton>(window, u"btn3"_s)->click();
        QCOMPARE(QDir::fromNativeSeparators(edtMedia->text()), m_media);

        m_ui->prompter.files.enqueue(QString());
        child<QPushButton>(window, u"Button1"_s)->click(); // cancelled
        QCOMPARE(edit1->text(), m_oldDb);
        QVERIFY(m_ui->prompter.messages.isEmpty());
        const QString chosen = makeFile(u"备份/新库.db"_s);
        m_ui->prompter.files.enqueue(chosen);
        child<QPushButton>(window, u"Button1"_s)->click();
        QCOMPARE(QDir::fromNativeSeparators(edit1->text()), chosen);
        QCOMPARE(m_ui->prompter.messages, QStringList{DbChanged});

        QVERIFY(QFile::remove(chosen));
        child<QPushButton>(window, u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, (QStringList{DbChanged, Done}));
        QCOMPARE(dbPath(), m_oldDb);
        QCOMPARE(QDir::fromNativeSeparators(mediaPath()), m_media);
        // The database in use stays as it is until the next start.
        QCOMPARE(m_ui->state.dbPath, QString());
    }

    void ordinaryUserLosesTheOrderReminders_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("ordinary");
        QTest::newRow("0") << u"0"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("1") << u"1"_s << false;
        QTest::newRow("3") << u"3"_s << false;
    }
    void ordinaryUserLosesTheOrderReminders()
    {
        QFETCH(QString, role);
        QFETCH(bool, ordinary);
        m_ui->state.userRole = role;
        TFrmMsgset window(m_ui->context);
        const QStringList names{u"chkmsgneworder"_s, u"chkmsgtodayorder"_s, u"chkmsgupdateorder"_s,
                                u"chkmsggoodsmore"_s};
        // Ticked as a previous user of the run left them.
        for (const QString &name : names)
            child<QCheckBox>(window, name)->setChecked(true);
        window.show();
        for (const QString &name : names) {
            auto *box = child<QCheckBox>(window, name);
            QCOMPARE(box->isChecked(), !ordinary);
            QCOMPARE(box->isEnabled(), !ordinary);
        }
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(m_media);
        child<QPushButton>(window, u"btn1"_s)->click();
        const QString expected = ordinary ? u"0"_s : u"1"_s;
        QCOMPARE(msg(u"neworder"_s), expected);
        QCOMPARE(msg(u"todayorder"_s), expected);
        QCOMPARE(msg(u"updateorder"_s), expected);
        QCOMPARE(msg(u"goodsmore"_s), expected);
        QCOMPARE(msg(u"acceptmessage"_s), u"0"_s);
    }

    // The switches are not read from msgset.ini: they keep what was set earlier in the run.
    void switchesLiveForTheRun()
    {
        TIniFile32 msgset(m_ui->state.path(u"msgset.ini"_s));
        for (const QString &key : MsgKeys)
            QVERIFY(msgset.WriteString(u"msg"_s, key, u"1"_s));
        TFrmMsgset window(m_ui->context);
        window.show();
        QVERIFY(!child<QCheckBox>(window, u"chkmsgneworder"_s)->isChecked());
        child<QCheckBox>(window, u"chkmsgtodayorder"_s)->setChecked(true);
        child<QPushButton>(window, u"btn2"_s)->click();
        window.show();
        QVERIFY(child<QCheckBox>(window, u"chkmsgtodayorder"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(window, u"chkmsgneworder"_s)->isChecked());
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(m_media);
        child<QPushButton>(window, u"btn1"_s)->click();
        QStringList stored;
        for (const QString &key : MsgKeys)
            stored << msg(key);
        QCOMPARE(stored, (QStringList{u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    }

    void openShowsTheFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("desktopAnswers");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << u"{media}"_s << true << true << QString();
        QTest::newRow("desktop fails") << u"{media}"_s << false << true << u"无法在文件管理器中打开文件夹："_s;
        QTest::newRow("missing") << u"{app}不存在"_s << true << false << u"媒体文件夹不存在，无法打开："_s;
        QTest::newRow("blank") << QString() << true << false << u"媒体文件夹不存在，无法打开："_s;
    }
    void openShowsTheFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, desktopAnswers);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        folder.replace(u"{media}"_s, m_media).replace(u"{app}"_s, m_ui->state.appFolder);
        m_ui->desktop.openResult = desktopAnswers;
        TFrmMsgset window(m_ui->context);
        window.show();
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(folder);
        child<QPushButton>(window, u"Button2"_s)->click();
        QCOMPARE(m_ui->desktop.opened, opened ? QStringList{folder} : QStringList{});
        if (message.isEmpty()) {
            QVERIFY(m_ui->prompter.messages.isEmpty());
        } else {
            QCOMPARE(m_ui->prompter.messages.size(), 1);
            QVERIFY2(m_ui->prompter.messages.first().startsWith(message), qPrintable(m_ui->prompter.messages.first()));
        }
        QVERIFY(window.isVisible());
    }

    void closeWritesNothing()
    {
        QFile::remove(m_ui->state.path(u"mediaset.ini"_s));
        TFrmMsgset window(m_ui->context);
        window.show();
        child<QCheckBox>(window, u"chkmsgneworder"_s)->setChecked(true);
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(m_media);
        child<QLineEdit>(window, u"Edit1"_s)->setText(makeFile(u"data/new.db"_s));
        child<QPushButton>(window, u"btn2"_s)->click();
        QVERIFY(!window.isVisible());
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        for (const char *file : {"msgset.ini", "mediaset.ini", "Config.ini"})
            QVERIFY2(!QFile::exists(m_ui->state.path(QString::fromLatin1(file))), file);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // A folder standing where the file should be cannot be replaced, even by root, who ignores
    // read-only permissions.
    void unwritableFileIsReportedNotDone_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("switchesSaved");
        QTest::newRow("msgset.ini") << u"msgset.ini"_s << false;
        QTest::newRow("mediaset.ini") << u"mediaset.ini"_s << true;
        QTest::newRow("Config.ini") << u"Config.ini"_s << true;
    }
    void unwritableFileIsReportedNotDone()
    {
        QFETCH(QString, file);
        QFETCH(bool, switchesSaved);
        const QString path = m_ui->state.path(file);
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        TFrmMsgset window(m_ui->context);
        window.show();
        child<QCheckBox>(window, u"chkmsgneworder"_s)->setChecked(true);
        auto *edtMedia = child<QLineEdit>(window, u"edtmediafolder"_s);
        edtMedia->setText(m_media);
        child<QPushButton>(window, u"btn1"_s)->click();

        QCOMPARE(m_ui->prompter.messages.size(), 1);
        const QString shown = m_ui->prompter.messages.first();
        QVERIFY2(shown.contains(u"不能写入"_s) && shown.contains(QDir::toNativeSeparators(path)), qPrintable(shown));
        QVERIFY(!m_ui->prompter.messages.contains(Done));
        QVERIFY(window.isVisible());
        QCOMPARE(edtMedia->text(), m_media);
        QVERIFY(QFileInfo(path).isDir());
        if (switchesSaved)
            QCOMPARE(msg(u"neworder"_s), u"1"_s);
        else
            QCOMPARE(mediaPath(), m_oldMedia);
    }

    // A server password typed into the address is neither stored nor left on screen, and one
    // written into the file by hand is not shown.
    void serverPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("user:password@") << u"postgresql://zuva:geheim@192.168.1.10:5432/shop"_s
                                        << u"postgresql://zuva@192.168.1.10:5432/shop"_s;
        QTest::newRow("password parameter") << u"postgres://zuva@db.local/shop?password=geheim&sslmode=require"_s
                                            << u"postgres://zuva@db.local/shop?sslmode=require"_s;
    }
    void serverPasswordIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownAfter);
        TFrmMsgset window(m_ui->context);
        window.show();
        child<QCheckBox>(window, u"chkmsgneworder"_s)->setChecked(true);
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(m_media);
        auto *edit1 = child<QLineEdit>(window, u"Edit1"_s);
        edit1->setText(typed);
        child<QPushButton>(window, u"btn1"_s)->click();

        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY2(m_ui->prompter.messages.first().contains(u"pgpass"_s), qPrintable(m_ui->prompter.messages.first()));
        QVERIFY(window.isVisible());
        QCOMPARE(edit1->text(), shownAfter);
        QCOMPARE(dbPath(), m_oldDb);
        QCOMPARE(mediaPath(), m_oldMedia);
        QCOMPARE(msg(u"neworder"_s), u"<absent>"_s);
        for (const char *file : {"msgset.ini", "mediaset.ini", "Config.ini"}) {
            QFile ini(m_ui->state.path(QString::fromLatin1(file)));
            QVERIFY(!ini.open(QIODevice::ReadOnly) || !ini.readAll().contains("geheim"));
        }

        window.hide();
        QVERIFY(TIniFile32(m_ui->state.path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"dbpath"_s, typed));
        window.show();
        QCOMPARE(edit1->text(), shownAfter);
    }
};

QTEST_MAIN(TestFrmMsgset)
#include "tst_frmmsgset.moc"
