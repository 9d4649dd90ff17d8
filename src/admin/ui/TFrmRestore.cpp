/*
 * Restores the database in use from a backup file in two steps. Choosing a file runs
 * Backup::inspect and shows the backup's time, shop, size and verdict; only a usable verdict
 * enables 恢复. Restoring asks first, closes the shared connection, calls Backup::restore with the
 * configured backup folder as the place to keep the current data, reopens the database and reports
 * both outcomes. m_info carries the inspected backup from inspectFile to btnrestoreClick. It is
 * reset after every restore attempt, so each restore needs a new inspection.
 */
#include "TFrmRestore.h"

#include "TFrmBackup.h"

#include "admin/Settings.h"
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
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows a wait cursor while long work runs on the window's thread.
struct WaitCursor {
    // The constructor pushes an override cursor, and the destructor pops it on every exit from the
    // scope. The cursor therefore returns as soon as the work inside the braces ends.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmRestore::TFrmRestore(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_edtfile(WindowKit::makeLineEdit(u"edtfile"_s, this, true))
    , m_btnfile(WindowKit::makeButton(u"btnfile"_s, u"选择"_s, this))
    , m_lblinfo(new QLabel(this))
    , m_btnrestore(WindowKit::makeButton(u"btnrestore"_s, u"恢复"_s, this))
    , m_btnclose(WindowKit::makeButton(u"btnclose"_s, u"关闭"_s, this))
{
    setObjectName(u"TFrmRestore"_s);
    setWindowTitle(u"数据恢复"_s);
    setModal(true);
    m_lblinfo->setObjectName(u"lblinfo"_s);
    m_lblinfo->setWordWrap(true);
    m_lblinfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblinfo->setMinimumHeight(100);
    m_lblinfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblinfo->setText(u"请选择一个备份文件。"_s);
    m_btnrestore->setEnabled(false);

    auto *lblFile = new QLabel(u"备份文件"_s, this);
    lblFile->setBuddy(m_edtfile);
    auto *grid = new QGridLayout;
    grid->addWidget(lblFile, 0, 0);
    grid->addWidget(m_edtfile, 0, 1);
    grid->addWidget(m_btnfile, 0, 2);
    grid->addWidget(m_lblinfo, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnrestore);
    buttons->addWidget(m_btnclose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(m_btnfile, &QPushButton::clicked, this, &TFrmRestore::btnfileClick);
    connect(m_btnrestore, &QPushButton::clicked, this, &TFrmRestore::btnrestoreClick);
    connect(m_btnclose, &QPushButton::clicked, this, &TFrmRestore::btncloseClick);
}

void TFrmRestore::btnfileClick()
{
    // With no file chosen yet, the browser starts in the configured backup folder; otherwise it
    // starts in the folder of the current file.
    const QString start = m_edtfile->text().isEmpty() ? Settings::readBackupSettings(m_context.state.appFolder).folder
                                                      : QFileInfo(m_edtfile->text()).absolutePath();
    const QString file = m_context.prompter.openFileName(this, u"请选择备份文件"_s, start,
                                                         u"备份文件 (*.sqlite *.dump);;所有文件 (*)"_s);
    if (!file.isEmpty())
        inspectFile(file);
}

void TFrmRestore::inspectFile(const QString &file)
{
    // The path is shown before the check, so it stays visible even if the verdict is negative.
    m_edtfile->setText(QDir::toNativeSeparators(file));
    m_lblinfo->setText(u"正在检查备份…"_s);
    // 恢复 is disabled before inspecting, so an earlier usable result cannot be restored while the
    // box names the new file.
    m_btnrestore->setEnabled(false);
    {
        const WaitCursor wait;
        // The check is made against the database location in use, so the verdict can depend on
        // which database is open.
        m_info = Backup::inspect(file, TFrmBackup::databaseInUse(m_context));
    }
    QStringList lines;
    // An invalid time formats as an empty string, leaving the line blank after the colon.
    lines << u"备份时间：%1"_s.arg(m_info.taken.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    lines << u"门店：%1"_s.arg(m_info.shop.isEmpty() ? u"（文件名中没有）"_s : m_info.shop);
    lines << u"大小：%1"_s.arg(
        QLocale(QLocale::Chinese).formattedDataSize(m_info.size, 1, QLocale::DataSizeTraditionalFormat));
    lines << u"检查结果：%1"_s.arg(m_info.verdict);
    m_lblinfo->setText(lines.join(u'\n'));
    // The verdict text is shown whether or not the backup is usable; only usable enables the
    // button.
    m_btnrestore->setEnabled(m_info.usable);
    if (!m_info.usable)
        m_context.prompter.message(this, u"不能用这个备份恢复：%1"_s.arg(m_info.verdict), QString(),
                                   Prompter::Icon::Warning);
}

void TFrmRestore::btnrestoreClick()
{
    // After any restore attempt m_info is empty, so a second click does nothing until a file is
    // inspected again.
    if (!m_info.usable)
        return;
    const QString question =
        RestoreQuestion.arg(QDir::toNativeSeparators(m_info.file), m_info.taken.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    if (!m_context.prompter.question(this, question))
        return;

    const DatabaseLocation location = TFrmBackup::databaseInUse(m_context);
    const QString keepFolder = Settings::readBackupSettings(m_context.state.appFolder).folder;
    // Both results are declared outside the wait-cursor scope so they outlive it and the messages
    // appear with the normal cursor.
    Result<QString> restored = Error{};
    Status reopened;
    {
        const WaitCursor wait;
        // No statement of the program may hold the old data open while it is replaced.
        m_context.db.close();
        restored = Backup::restore(m_info.file, location, keepFolder, m_context.state.shopId, m_context.clock.now(),
                                   [](qint64, qint64) {
                                       QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                       return true;
                                   });
        // The database is reopened whether or not the restore succeeded, so a failed restore still
        // leaves the program connected to the same location.
        reopened = m_context.db.open(location, TDataModule1::ForLogon);
    }
    m_btnrestore->setEnabled(false);
    // The restore button and the inspected backup are cleared on success and failure alike.
    m_info = {};
    if (!restored) {
        m_lblinfo->setText(restored.message());
        m_context.prompter.message(this, restored.message(), QString(), Prompter::Icon::Critical);
    } else {
        // An empty kept path gives the short message without the "saved as" part.
        const QString kept = restored->isEmpty() ? QString() : QDir::toNativeSeparators(*restored);
        const QString done = kept.isEmpty() ? u"数据已恢复。"_s : u"数据已恢复。恢复前的数据已另存为：%1"_s.arg(kept);
        m_lblinfo->setText(done);
        m_context.prompter.message(this, done);
    }
    // A reopen failure is reported on its own after the restore outcome, so the user can see both.
    if (!reopened)
        m_context.prompter.message(this, reopened.message(), QString(), Prompter::Icon::Critical);
    // Only a successful restore emits databaseRestored and closes with Accepted. On failure the
    // dialog stays open with the error in the label.
    if (restored) {
        Q_EMIT databaseRestored(*restored);
        accept();
    }
}

// 关闭 only closes, and the restore state is not touched.
void TFrmRestore::btncloseClick() { reject(); }
