#include "DbRows.h"
#include "UiContext.h"

#include "admin/Backup.h"
#include "admin/Settings.h"
#include "admin/ui/TFrmBackup.h"
#include "admin/ui/TFrmMsgset.h"
#include "admin/ui/TFrmRestore.h"
#include "app/TIniFile32.h"
#include "data/Transaction.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime Now(QDate(2026, 12, 13), QTime(18, 0, 0));

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

int tempRows(TDataModule1 &db, const QString &text)
{
    return value(db, u"select count(*) from tempconnection where 测试连接 = :t"_s, {{u"t"_s, text}}).toInt();
}

} // namespace

class TestFrmBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;

    template <typename T> static T *child(QWidget &window, const QString &name)
    {
        T *widget = window.findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    TDataModule1 &db() { return m_ui->db(); }
    QString ini(const QString &key) const
    {
        return TIniFile32(m_ui->path(u"mediaset.ini"_s)).ReadString(u"backup"_s, key, u"<absent>"_s);
    }
    QString suffix() const { return Backup::suffixFor(m_ui->database.location().kind); }
    // Enough rows for a SQLite copy of several steps.
    void addRows(const QString &text, int count)
    {
        Transaction tx(db(), Transaction::Mode::Write);
        for (int i = 0; i < count; ++i)
            QVERIFY(execute(db(), u"insert into tempconnection (测试连接) values (:t)"_s, {{u"t"_s, text}}));
        QVERIFY(tx.commit());
    }
    QString backupNow(const QString &folder)
    {
        const Result<QString> made = Backup::backup(db().location(), folder, u"01"_s, Now);
        if (!made)
            qFatal("backup failed: %s", qPrintable(made.message()));
        return *made;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        if (!m_ui->database.isReady())
            return;
        m_ui->state.shopId = u"01"_s;
        m_ui->clock.set(Now);
        execute(db(), u"insert into userbiao (门店编号, 用户名, 密码, 权限) values ('01', 'admin', 'x', '3')"_s);
    }
    void cleanup()
    {
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // The backup window offers the program's backup folder, takes a chosen one, remembers it, and
    // reports the file it wrote.
    void backupWritesIntoTheChosenFolder()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        TFrmBackup window(m_ui->context);
        window.show();
        QCOMPARE(window.windowTitle(), u"数据备份"_s);
        auto *folderEdit = child<QLineEdit>(window, u"edtfolder"_s);
        QCOMPARE(QDir::fromNativeSeparators(folderEdit->text()), m_ui->path(u"backup"_s));
        QVERIFY(!child<QPushButton>(window, u"btncancel"_s)->isEnabled());

        const QString chosen = m_ui->path(u"备份/每日"_s);
        m_ui->prompter.files.enqueue(chosen);
        child<QPushButton>(window, u"btnfolder"_s)->click();
        QCOMPARE(QDir::fromNativeSeparators(folderEdit->text()), chosen);
        QSignalSpy written(&window, &TFrmBackup::backedUp);
        child<QPushButton>(window, u"btnstart"_s)->click();

        const QString file = QDir(chosen).filePath(u"zuva-01-20261213-180000"_s + suffix());
        QCOMPARE(filesIn(chosen), QStringList{QFileInfo(file).fileName()});
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().first().toString(), file);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"备份完成，备份文件：%1"_s.arg(QDir::toNativeSeparators(file))});
        QCOMPARE(child<QProgressBar>(window, u"pbprogress"_s)->value(), 100);
        QCOMPARE(ini(u"folder"_s), chosen);
        QVERIFY(Backup::inspect(file, db().location()).usable);
        QVERIFY(window.isVisible());
        QVERIFY(child<QPushButton>(window, u"btnstart"_s)->isEnabled());

        // The remembered folder is offered the next time.
        window.hide();
        TFrmBackup again(m_ui->context);
        again.show();
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(again, u"edtfolder"_s)->text()), chosen);
    }

    void backupWithoutFolderAsksForOne()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        TFrmBackup window(m_ui->context);
        window.show();
        child<QLineEdit>(window, u"edtfolder"_s)->setText(u"  "_s);
        child<QPushButton>(window, u"btnstart"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"请选择存放备份的文件夹。"_s});
        QCOMPARE(ini(u"folder"_s), u"<absent>"_s);
        QVERIFY(!QFileInfo::exists(m_ui->path(u"backup"_s)));
    }

    // 取消 during the copy, and Escape, end it with no file left; the window stays open.
    void cancelDuringTheCopyLeavesNoFile_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelDuringTheCopyLeavesNoFile()
    {
        QFETCH(bool, escape);
        ZUVA_REQUIRE_DB(m_ui->database);
        if (m_ui->database.isPostgres())
            QSKIP("pg_dump may end before it is first asked; the copy's steps are SQLite's");
        addRows(QString(400, u'填'), 300);
        TFrmBackup window(m_ui->context);
        window.show();
        const QString folder = m_ui->path(u"backup"_s);
        QList<int> shown;
        connect(&window, &TFrmBackup::progressed, &window, [&] {
            shown << child<QProgressBar>(window, u"pbprogress"_s)->value();
            QVERIFY(window.isRunning());
            QVERIFY(!child<QPushButton>(window, u"btnstart"_s)->isEnabled());
            if (shown.size() == 2) {
                if (escape)
                    QTest::keyClick(&window, Qt::Key_Escape);
                else
                    child<QPushButton>(window, u"btncancel"_s)->click();
            }
        });
        child<QPushButton>(window, u"btnstart"_s)->click();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0) > 0 && shown.at(0) <= shown.at(1) && shown.at(1) < 100);
        QCOMPARE(m_ui->prompter.messages, QStringList{Backup::CancelledMessage});
        QCOMPARE(filesIn(folder), QStringList{});
        QVERIFY(window.isVisible());
        QVERIFY(!window.isRunning());
        QVERIFY(child<QPushButton>(window, u"btnstart"_s)->isEnabled());
    }

    // A backup that cannot be used is described, refused with its reason, and 恢复 stays off.
    void restoreWindowRefusesAnUnusableBackup()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        const QString file = m_ui->path(u"zuva-01-20261201-080000"_s + suffix());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(QByteArray(5000, 'x')) == 5000);
        damaged.close();
        TFrmRestore window(m_ui->context);
        window.show();
        QCOMPARE(window.windowTitle(), u"数据恢复"_s);
        m_ui->prompter.files.enqueue(file);
        child<QPushButton>(window, u"btnfile"_s)->click();

        const QString info = child<QLabel>(window, u"lblinfo"_s)->text();
        QVERIFY2(info.contains(u"备份时间：2026-12-01 08:00:00"_s) && info.contains(u"门店：01"_s)
                     && info.contains(u"检查结果：这个文件不是本系统的备份"_s),
                 qPrintable(info));
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY2(m_ui->prompter.messages.first().startsWith(u"不能用这个备份恢复：这个文件不是本系统的备份"_s),
                 qPrintable(m_ui->prompter.messages.first()));
        QVERIFY(!child<QPushButton>(window, u"btnrestore"_s)->isEnabled());
    }

    // A good backup: described, checked, asked about; "no" changes nothing, "yes" puts it back,
    // keeps the replaced data, opens the database again and tells the main window.
    void restoreWindowPutsABackupBack()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        addRows(u"at backup"_s, 1);
        const QString backups = m_ui->path(u"backup"_s);
        const QString file = backupNow(backups);
        addRows(u"later"_s, 1);

        TFrmRestore window(m_ui->context);
        window.show();
        QSignalSpy restored(&window, &TFrmRestore::databaseRestored);
        m_ui->prompter.files.enqueue(file);
        child<QPushButton>(window, u"btnfile"_s)->click();
        const QString info = child<QLabel>(window, u"lblinfo"_s)->text();
        QVERIFY2(info.contains(u"备份时间：2026-12-13 18:00:00"_s) && info.contains(u"门店：01"_s)
                     && info.contains(u"大小："_s) && info.contains(u"检查结果：通过，数据完整"_s),
                 qPrintable(info));
        auto *btnrestore = child<QPushButton>(window, u"btnrestore"_s);
        QVERIFY(btnrestore->isEnabled());
        QVERIFY(m_ui->prompter.messages.isEmpty());

        m_ui->prompter.answers.enqueue(false);
        btnrestore->click();
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().startsWith(u"确定用这个备份替换当前数据吗？"_s));
        QCOMPARE(tempRows(db(), u"later"_s), 1);
        QCOMPARE(restored.size(), 0);
        QCOMPARE(filesIn(backups).size(), 1);

        m_ui->clock.set(Now.addSecs(120));
        m_ui->prompter.answers.enqueue(true);
        btnrestore->click();
        QVERIFY(db().isOpen());
        QCOMPARE(tempRows(db(), u"later"_s), 0);
        QCOMPARE(tempRows(db(), u"at backup"_s), 1);
        const QString kept = QDir(backups).filePath(u"zuva-01-20261213-180200-before-restore"_s + suffix());
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().first().toString(), kept);
        QCOMPARE(m_ui->prompter.messages.size(), 3);
        QCOMPARE(m_ui->prompter.messages.last(),
                 u"数据已恢复。恢复前的数据已另存为：%1"_s.arg(QDir::toNativeSeparators(kept)));
        QVERIFY(!window.isVisible());
        QVERIFY(Backup::inspect(kept, db().location()).usable);
    }

    // 设置 shows and saves the backup settings in mediaset.ini.
    void settingsWindowKeepsTheBackupSettings()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        const QString media = m_ui->path(u"媒体"_s);
        QVERIFY(QDir().mkpath(media + u"/A鲜花"_s));
        TFrmMsgset window(m_ui->context);
        window.show();
        auto *folder = child<QLineEdit>(window, u"edtbackupfolder"_s);
        auto *automatic = child<QCheckBox>(window, u"chkautobackup"_s);
        auto *keep = child<QSpinBox>(window, u"spnbackupkeep"_s);
        QCOMPARE(QDir::fromNativeSeparators(folder->text()), m_ui->path(u"backup"_s));
        QCOMPARE(automatic->text(), u"关闭时自动备份"_s);
        QVERIFY(!automatic->isChecked());
        QCOMPARE(keep->value(), 7);

        const QString chosen = m_ui->path(u"夜间备份"_s);
        m_ui->prompter.files.enqueue(chosen);
        child<QPushButton>(window, u"btnbackupfolder"_s)->click();
        automatic->setChecked(true);
        keep->setValue(3);
        child<QLineEdit>(window, u"edtmediafolder"_s)->setText(media);
        child<QPushButton>(window, u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Settings::DoneMessage});
        QCOMPARE(ini(u"folder"_s), chosen);
        QCOMPARE(ini(u"autobackup"_s), u"1"_s);
        QCOMPARE(ini(u"keep"_s), u"3"_s);

        window.show();
        QCOMPARE(QDir::fromNativeSeparators(folder->text()), chosen);
        QVERIFY(automatic->isChecked());
        QCOMPARE(keep->value(), 3);
    }

    // At close: nothing when automatic backups are off; else one more backup and only the newest N
    // kept; a failure is told.
    void backupOnCloseKeepsTheNewest()
    {
        ZUVA_REQUIRE_DB(m_ui->database);
        const QString folder = m_ui->path(u"自动"_s);
        QVERIFY(Settings::writeBackupSettings(m_ui->state.appFolder, {folder, false, 2}).ok());
        QVERIFY(TFrmBackup::backupOnClose(m_ui->context, nullptr));
        QVERIFY(!QFileInfo::exists(folder));

        QVERIFY(Settings::writeBackupSettings(m_ui->state.appFolder, {folder, true, 2}).ok());
        QStringList made;
        for (int day = 0; day < 3; ++day) {
            m_ui->clock.set(Now.addDays(day));
            QVERIFY(TFrmBackup::backupOnClose(m_ui->context, nullptr));
            made << u"zuva-01-%1"_s.arg(Now.addDays(day).toString(u"yyyyMMdd-HHmmss"_s)) + suffix();
        }
        QCOMPARE(filesIn(folder), made.mid(1));
        QVERIFY(m_ui->prompter.messages.isEmpty());

        // A file standing where the folder should be.
        const QString blocked = m_ui->path(u"blocked"_s);
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(Settings::writeBackupSettings(m_ui->state.appFolder, {blocked, true, 2}).ok());
        QVERIFY(!TFrmBackup::backupOnClose(m_ui->context, nullptr));
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY2(m_ui->prompter.messages.first().startsWith(u"关闭时自动备份没有完成："_s),
                 qPrintable(m_ui->prompter.messages.first()));
    }
};

QTEST_MAIN(TestFrmBackup)
#include "tst_frmbackup.moc"
