#pragma once

#include "data/DatabaseLocation.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "数据备份": copies the database in use into a chosen folder while the program runs, with a
// progress bar and a way to cancel. The folder is remembered for the next backup.
class TFrmBackup : public QDialog {
    Q_OBJECT

public:
    explicit TFrmBackup(AppContext &context, QWidget *parent = nullptr);

    void btnfolderClick(); // 选择
    void btnstartClick();  // 开始备份
    void btncancelClick(); // 取消 (the backup under way)
    void btncloseClick();  // 关闭

    bool isRunning() const { return m_running; }

    // The backup the program takes when it closes, if 关闭时自动备份 is on in the settings: into the
    // configured folder, keeping the configured number of these backups. Shows a progress window
    // that can cancel it; a failure is told through the Prompter. True when nothing went wrong
    // (also when automatic backups are off or the user cancelled).
    static bool backupOnClose(AppContext &context, QWidget *parent);
    // The database the program works on; before the first connection, the one mediaset.ini names.
    static DatabaseLocation databaseInUse(AppContext &context);

Q_SIGNALS:
    // A step of the running backup: `done` of `total` (total 0 while unknown).
    void progressed(qint64 done, qint64 total);
    // A backup was written to `file`.
    void backedUp(const QString &file);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    bool step(qint64 done, qint64 total);
    void setRunning(bool running);

    AppContext &m_context;
    QLineEdit *m_edtfolder;
    QPushButton *m_btnfolder;
    QProgressBar *m_pbprogress;
    QLabel *m_lblstatus;
    QPushButton *m_btnstart;
    QPushButton *m_btncancel;
    QPushButton *m_btnclose;
    bool m_running = false;
    bool m_cancelRequested = false;
};
