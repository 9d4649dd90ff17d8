#pragma once

#include "admin/Backup.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// "数据恢复": puts a backup back in place of the database in use. The chosen backup is described
// (date, shop, size) and checked before 恢复 can be pressed; restoring asks first, keeps the
// current data as a backup, closes the program's connection, replaces the data and opens the
// database again.
class TFrmRestore : public QDialog {
    Q_OBJECT

public:
    explicit TFrmRestore(AppContext &context, QWidget *parent = nullptr);

    void btnfileClick();    // 选择
    void btnrestoreClick(); // 恢复
    void btncloseClick();   // 关闭

    // Describes and checks `file`, as choosing it does.
    void inspectFile(const QString &file);

    static inline const QString RestoreQuestion =
        QStringLiteral("确定用这个备份替换当前数据吗？\n\n备份：%1\n备份时间：%2\n\n当前数据会先另存为一个备份，"
                       "然后被这个备份替换。恢复期间请不要在其他电脑上录入数据。");

Q_SIGNALS:
    // The data was replaced and the database opened again; the rows every window shows, and the
    // logged-on user, may no longer exist. `keptCopy` holds the data as it was before.
    void databaseRestored(const QString &keptCopy);

private:
    AppContext &m_context;
    QLineEdit *m_edtfile;
    QPushButton *m_btnfile;
    QLabel *m_lblinfo;
    QPushButton *m_btnrestore;
    QPushButton *m_btnclose;
    Backup::BackupInfo m_info;
};
