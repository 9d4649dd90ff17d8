#pragma once

#include "app/Reminders.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

struct AppContext;
struct MsgSetSwitches;
class QTimer;
class QWidget;
class TFrmTip;

// The main window's reminders: after logon, one single-shot timer per check the user gets; each
// check runs once, and a finding shows a notice (a child of the main window). 查看 on a notice
// opens the window where the matter is handled and marks the orders as seen.
class ReminderRunner : public QObject {
    Q_OBJECT

public:
    // Opens a window of the main window's registry by command name (modally for a dialog).
    using OpenWindow = std::function<void(const QString &command)>;
    // How long after logon the checks run.
    static constexpr int DelayMilliseconds = 5000;
    // The windows 查看 opens: the contract list by its registry name, today's weddings (the order
    // statistics shown modelessly, searching today) by its own name, the others by menu command.
    static inline const QString ContractListWindow = QStringLiteral("TFrmDingDanTiaoMu");
    static inline const QString TodaysWeddingsWindow = QStringLiteral("TodaysWeddings");
    static inline const QString StocktakingCommand = QStringLiteral("menukcpd");
    static inline const QString LostOrdersCommand = QStringLiteral("menulsdd");

    ReminderRunner(AppContext &context, QWidget *window, OpenWindow openWindow);

    // Starts the timers of the checks `userRole` gets with these switches. Once per logon: a
    // later call starts nothing until stop().
    void start(const QString &userRole, const MsgSetSwitches &switches);
    // Stops the timers and closes the notices, for the next logon.
    void stop();
    // The timers started, named "tmr" + the switch's key ("tmrneworder" ...).
    const QList<QTimer *> &timers() const { return m_timers; }
    // The notices still open, the latest last.
    QList<TFrmTip *> notices() const;

    // A timer's handler: runs the check; a finding shows a notice. A failed check shows nothing
    // (it is logged).
    void runCheck(NoticeKind kind);
    // A notice's 查看: opens the matter's window, then acknowledges it; a failed acknowledgement
    // says "数据处理错误，请重试".
    void view(NoticeKind kind);

Q_SIGNALS:
    void noticeShown(TFrmTip *notice);

private:
    AppContext &m_context;
    QWidget *m_window;
    OpenWindow m_openWindow;
    QList<QTimer *> m_timers;
    QList<QPointer<TFrmTip>> m_notices;
    bool m_started = false;
};
