#pragma once

#include "admin/Settings.h"
#include "widgets/AppContext.h"
#include "widgets/WindowRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class ReminderRunner;
class TFrmDingDanMingxi;

// The program's home: background picture, three large buttons, the menu enabled by the user's
// rights, the status bar with user, clock and the database in use, and the tray icon. Its first
// showing runs the start-up sequence (skin, database, logon, rights, media folder check).
// It is the program's window plumbing (the connection check, the one settings window, the
// catalogue) and keeps the registry of the windows its commands open.
class TMainForm : public QMainWindow, public WindowPlumbing {
    Q_OBJECT

public:
    explicit TMainForm(AppContext &context, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The show handler: re-reads flag.ini; until start-up has completed, also the skin, the
    // database, the logon, the rights and the media folder check.
    void FormShow();
    // Enables the menu items the user's role and rights allow.
    void ApplyRights();
    void DisableAllCommands();
    // The catalogue command (服务展示) and the service information command (所需物品录入).
    void menu1Click();
    void menuwpfllrClick();
    // Shows a registered command's window: a dialog modally, any other window without blocking.
    void openWindow(const QString &command);
    // The windows made once for the run, by command name: menuyddgl (预定单管理), menu1 (the
    // catalogue), menuxtcs (the settings window), btntxdd (the order entry window), menusxdgl
    // (生效单管理), menulsdd (失效定单), menucgrk (采购入库), menukcpd (库存盘点), TFrmDingDanTiaoMu
    // (the contract list) and TFrmDingDanMingxi (the effective-order processing window, shown by
    // showEffectiveOrder).
    WindowRegistry &windows() { return m_windows; }
    void Timer1Timer();

    // WindowPlumbing.
    bool ensureConnection(AppContext &context, QWidget *parent) override;
    void showSettings(QWidget *parent) override;
    void openCatalogue(const CatalogueRequest &request) override;
    void showEffectiveOrder(QWidget *parent, Showing how) override;
    void runCommand(const QString &command) override;

    // While this window (the order entry window) shows, the main window can be neither
    // minimised, maximised, restored nor closed.
    void setOrderEntryWindow(QWidget *window) { m_orderEntryWindow = window; }

    QAction *command(const QString &objectName) const { return m_commands.value(objectName); }
    const MsgSetSwitches &reminderSwitches() const { return m_reminders; }
    // The reminder timers started after logon and the notices they show.
    ReminderRunner &reminders() { return *m_reminderRunner; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerWindows();
    void buildMenu();
    void buildButtons(QWidget *central);
    void buildStatusBar();
    void buildTray();
    bool runStartup();
    // After a restore: every window closes and the logon runs again on the restored data.
    void logOnAgain();
    void applySkin();
    bool openDatabase();
    void setTrayCommandsEnabled(bool enabled);
    void followMenuWithButtons();
    void showDatabaseInUse(const QString &displayName);
    bool orderEntryShowing() const;
    bool trayShowing() const;
    // Hides the window; 打开主窗口 shows it again in `shownState` (maximised or normal).
    void hideToTray(Qt::WindowStates shownState);
    // The media folder check of the catalogue and service information commands.
    bool ensureMediaFolder();
    QWidget *makeCatalogue();
    TFrmDingDanMingxi *makeEffectiveOrderWindow();
    void showTodaysWeddings();
    void placeButtons();

    AppContext &m_context;
    WindowPlumbing *m_previousPlumbing = nullptr;
    WindowRegistry m_windows;
    bool m_logOnAgain = false;
    QHash<QString, QAction *> m_commands;
    QWidget *m_background = nullptr;
    QPixmap m_backgroundPicture;
    QPushButton *m_spbtnfwzs = nullptr;
    QPushButton *m_spbtnyygl = nullptr;
    QPushButton *m_spbtnsxgl = nullptr;
    QLabel *m_panelUser = nullptr;
    QLabel *m_panelClock = nullptr;
    QLabel *m_panelDatabase = nullptr;
    QTimer *m_clock = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_N1 = nullptr;
    QAction *m_N2 = nullptr;
    QAction *m_N3 = nullptr;
    QPointer<QWidget> m_orderEntryWindow;
    MsgSetSwitches m_reminders;
    ReminderRunner *m_reminderRunner = nullptr;
    bool m_startupQueued = false;
    bool m_revertingState = false;
    Qt::WindowStates m_stateToRestore = Qt::WindowMaximized;
};
