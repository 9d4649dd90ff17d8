/*
 * Runs the backup window and the backup taken when the program closes, both through Backup with
 * the database from databaseInUse, the shop id and the clock's current time. In the window,
 * btnstartClick remembers the folder, disables the controls with setRunning and passes step as the
 * progress callback. step moves the bar, pumps events so 取消 or reject can set m_cancelRequested,
 * and returns false to stop the copy. backupOnClose reads the backup settings and, when automatic
 * backup is on, runs backupAndPrune behind a QProgressDialog.
 */
#include "TFrmBackup.h"

#include "admin/Backup.h"
#include "admin/Settings.h"
#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/RunState.h"
#include "data/TDataModule1.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

} // namespace

DatabaseLocation TFrmBackup::databaseInUse(AppContext &context)
{
    // The connected location wins; only when it is not valid is the dbpath read from the settings
    // parsed against the program folder.
    if (context.db.location().isValid())
        return context.db.location();
    const QString appFolder = context.state.appFolder;
    return DatabaseLocation::parse(AppConfig::readDbPath(appFolder), appFolder);
}

TFrmBackup::TFrmBackup(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_edtfolder(WindowKit::makeLineEdit(u"edtfolder"_s, this))
    , m_btnfolder(WindowKit::makeButton(u"btnfolder"_s, u"选择"_s, this))
    , m_pbprogress(new QProgressBar(this))
    , m_lblstatus(new QLabel(this))
    , m_btnstart(WindowKit::makeButton(u"btnstart"_s, u"开始备份"_s, this))
    , m_btncancel(WindowKit::makeButton(u"btncancel"_s, u"取消"_s, this))
    , m_btnclose(WindowKit::makeButton(u"btnclose"_s, u"关闭"_s, this))
{
    setObjectName(u"TFrmBackup"_s);
    setWindowTitle(u"数据备份"_s);
    setModal(true);
    m_pbprogress->setObjectName(u"pbprogress"_s);
    m_pbprogress->setRange(0, 100);
    m_pbprogress->setValue(0);
    m_lblstatus->setObjectName(u"lblstatus"_s);
    m_lblstatus->setWordWrap(true);
    m_lblstatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *lblFolder = new QLabel(u"备份到文件夹"_s, this);
    lblFolder->setBuddy(m_edtfolder);
    auto *grid = new QGridLayout;
    grid->addWidget(lblFolder, 0, 0);
    grid->addWidget(m_edtfolder, 0, 1);
    grid->addWidget(m_btnfolder, 0, 2);
    grid->addWidget(m_pbprogress, 1, 0, 1, 3);
    grid->addWidget(m_lblstatus, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnstart);
    buttons->addWidget(m_btncancel);
    buttons->addWidget(m_btnclose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_btnfolder, &QPushButton::clicked, this, &TFrmBackup::btnfolderClick);
    connect(m_btnstart, &QPushButton::clicked, this, &TFrmBackup::btnstartClick);
    connect(m_btncancel, &QPushButton::clicked, this, &TFrmBackup::btncancelClick);
    connect(m_btnclose, &QPushButton::clicked, this, &TFrmBackup::btncloseClick);
    setRunning(false);
}

void TFrmBackup::showEvent(QShowEvent *event)
{
    // Only a show the program requests, and not one during a backup, reloads the folder and resets
    // bar and status, so a running copy keeps its progress.
    if (!event->spontaneous() && !m_running) {
        m_edtfolder->setText(QDir::toNativeSeparators(Settings::readBackupSettings(m_context.state.appFolder).folder));
        m_pbprogress->setValue(0);
        m_lblstatus->setText(u"数据库：%1"_s.arg(TFrmBackup::databaseInUse(m_context).displayName()));
    }
    QDialog::showEvent(event);
}

void TFrmBackup::setRunning(bool running)
{
    m_running = running;
    // 取消 is enabled exactly while the other controls are disabled; the constructor calls this with
    // false so it starts disabled.
    m_edtfolder->setEnabled(!running);
    m_btnfolder->setEnabled(!running);
    m_btnstart->setEnabled(!running);
    m_btnclose->setEnabled(!running);
    m_btncancel->setEnabled(running);
}

void TFrmBackup::btnfolderClick()
{
    const QString folder = m_context.prompter.folder(this, u"请选择存放备份的文件夹"_s, m_edtfolder->text());
    // A cancelled folder choice returns empty and leaves the typed text alone.
    if (!folder.isEmpty())
        m_edtfolder->setText(QDir::toNativeSeparators(folder));
}

bool TFrmBackup::step(qint64 done, qint64 total)
{
    // With a known total the bar shows a percentage, e.g. 3 MB of 12 MB gives 25. The range is set
    // again each time because an earlier unknown-size step may have left it at 0..0.
    if (total > 0) {
        m_pbprogress->setRange(0, 100);
        m_pbprogress->setValue(int(done * 100 / total));
    } else {
        m_pbprogress->setRange(0, 0); // size unknown: a moving bar
        m_lblstatus->setText(u"正在备份… 已写入 %1 KB"_s.arg(done / 1024));
    }
    Q_EMIT progressed(done, total);
    QApplication::processEvents(); // the cancel button answers
    // False tells Backup to stop once cancel was requested through 取消, Escape or the close box.
    return !m_cancelRequested;
}

void TFrmBackup::btnstartClick()
{
    // step pumps events while a copy runs; this guard keeps a second start from beginning inside
    // it.
    if (m_running)
        return;
    // The field shows native separators, so they are turned back before the folder is used or
    // saved.
    const QString folder = QDir::fromNativeSeparators(m_edtfolder->text().trimmed());
    if (folder.isEmpty()) {
        m_context.prompter.message(this, u"请选择存放备份的文件夹。"_s, QString(), Prompter::Icon::Warning);
        m_edtfolder->setFocus();
        return;
    }
    const QString appFolder = m_context.state.appFolder;
    // A failure to remember the folder is shown but does not stop the backup.
    if (const Status remembered = Settings::rememberBackupFolder(appFolder, folder); !remembered)
        m_context.prompter.message(this, remembered.message(), QString(), Prompter::Icon::Warning);

    // The cancel flag is cleared before each run so an earlier cancel does not stop this one.
    m_cancelRequested = false;
    setRunning(true);
    m_pbprogress->setValue(0);
    m_lblstatus->setText(u"正在备份…"_s);
    const Result<QString> made =
        Backup::backup(TFrmBackup::databaseInUse(m_context), folder, m_context.state.shopId, m_context.clock.now(),
                       [this](qint64 done, qint64 total) { return step(done, total); });
    setRunning(false);
    // Puts the bar back to 0..100, since step may have left it in its moving 0..0 state.
    m_pbprogress->setRange(0, 100);
    if (!made) {
        m_pbprogress->setValue(0);
        m_lblstatus->setText(made.message());
        // A cancelled copy is reported as information and any other failure as critical, both with
        // Backup's message.
        const bool wasCancelled = m_cancelRequested;
        m_context.prompter.message(this, made.message(), QString(),
                                   wasCancelled ? Prompter::Icon::Information : Prompter::Icon::Critical);
        return;
    }
    m_pbprogress->setValue(100);
    const QString file = QDir::toNativeSeparators(*made);
    m_lblstatus->setText(u"备份完成：%1"_s.arg(file));
    // The signal carries the path as Backup returned it, not the native form shown to the user.
    Q_EMIT backedUp(*made);
    m_context.prompter.message(this, u"备份完成，备份文件：%1"_s.arg(file));
}

void TFrmBackup::btncancelClick()
{
    if (m_running)
        m_cancelRequested = true;
}

void TFrmBackup::btncloseClick() { reject(); }

void TFrmBackup::reject()
{
    // Escape or the close box while copying cancels the copy first; the window stays until it ends.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

bool TFrmBackup::backupOnClose(AppContext &context, QWidget *parent)
{
    const BackupSettings settings = Settings::readBackupSettings(context.state.appFolder);
    // With automatic backup off, closing goes on without a backup.
    if (!settings.autoBackup)
        return true;
    QProgressDialog progress(u"正在自动备份数据…"_s, u"取消"_s, 0, 100, parent);
    progress.setObjectName(u"dlgautobackup"_s);
    progress.setWindowTitle(u"数据备份"_s);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the backup lasts longer than half a second.
    progress.setMinimumDuration(500);
    const Result<QString> made =
        Backup::backupAndPrune(TFrmBackup::databaseInUse(context), settings.folder, context.state.shopId,
                               context.clock.now(), settings.keep, [&progress](qint64 done, qint64 total) {
                                   // The maximum is held to INT_MAX for QProgressDialog's int
                                   // range; an unknown total gives 0 and 0, a busy indicator.
                                   progress.setMaximum(total > 0 ? int(std::min<qint64>(total, INT_MAX)) : 0);
                                   progress.setValue(total > 0 ? int(done) : 0);
                                   QApplication::processEvents();
                                   return !progress.wasCanceled();
                               });
    // Taken before reset(), which clears QProgressDialog's cancelled flag.
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    // A cancel counts as success so closing goes on; only a real failure is told and returns
    // false.
    if (made || cancelled)
        return true;
    context.prompter.message(parent, u"关闭时自动备份没有完成：%1"_s.arg(made.message()), QString(),
                             Prompter::Icon::Warning);
    return false;
}
