/*
 * Schedules the logon checks and manages the notices they raise. start creates one single-shot
 * timer per check from Reminders::checksFor, all with the same delay, and each timeout calls
 * runCheck. runCheck shows a TFrmTip on a finding and keeps it through a QPointer, so a notice
 * deleted elsewhere reads as null. A notice's viewRequested leads to view, which opens the
 * matter's window or menu command and then acknowledges the kind.
 */
#include "ReminderRunner.h"

#include "TFrmTip.h"
#include "admin/Settings.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QTimer>

using namespace Qt::StringLiterals;

ReminderRunner::ReminderRunner(AppContext &context, QWidget *window, OpenWindow openWindow)
    : QObject(window)
    , m_context(context)
    , m_window(window)
    , m_openWindow(std::move(openWindow))
{
}

void ReminderRunner::start(const QString &userRole, const MsgSetSwitches &switches)
{
    // A second start before stop() starts nothing, so checks never run twice per logon.
    if (m_started)
        return;
    m_started = true;
    for (NoticeKind kind : Reminders::checksFor(userRole, switches)) {
        auto *timer = new QTimer(this);
        timer->setObjectName(u"tmr"_s + Reminders::switchKey(kind));
        timer->setSingleShot(true);
        timer->setInterval(DelayMilliseconds);
        connect(timer, &QTimer::timeout, this, [this, timer, kind] {
            timer->stop(); // each check runs once per run
            runCheck(kind);
        });
        m_timers << timer;
        timer->start();
    }
}

void ReminderRunner::stop()
{
    // Deleting a timer also drops its connection, so a check still pending never runs after stop.
    qDeleteAll(m_timers);
    m_timers.clear();
    for (const QPointer<TFrmTip> &notice : std::as_const(m_notices)) {
        if (notice)
            notice->close();
    }
    m_notices.clear();
    m_started = false;
}

QList<TFrmTip *> ReminderRunner::notices() const
{
    QList<TFrmTip *> open;
    for (const QPointer<TFrmTip> &notice : m_notices) {
        if (notice && notice->isVisible())
            open << notice.data();
    }
    return open;
}

void ReminderRunner::runCheck(NoticeKind kind)
{
    const Result<bool> found = Reminders(m_context.db, m_context.clock).finds(kind);
    // A failed check and a check that found nothing both end here without a notice.
    if (!found || !*found)
        return;
    auto *notice = new TFrmTip(m_context, kind, m_window);
    connect(notice, &TFrmTip::viewRequested, this, &ReminderRunner::view);
    // Drops entries whose notice was already deleted, so the list does not keep growing across
    // findings.
    m_notices.removeAll(nullptr);
    m_notices << notice;
    notice->showNotice();
    Q_EMIT noticeShown(notice);
}

void ReminderRunner::view(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::NewOrders:
    case NoticeKind::ModifiedOrders:
        m_openWindow(ContractListWindow);
        break;
    case NoticeKind::TodaysWeddings:
        m_openWindow(TodaysWeddingsWindow);
        break;
    case NoticeKind::OverStock:
    case NoticeKind::Shortage:
        m_context.runCommand(StocktakingCommand);
        break;
    case NoticeKind::OverdueOrders:
        // The lost-order list sweeps the overdue orders into 过期 and lists them.
        m_context.runCommand(LostOrdersCommand);
        break;
    }
    // Acknowledging comes after the window is opened. If it fails, its error text is shown as a
    // warning over the main window.
    if (const Status acknowledged = Reminders(m_context.db, m_context.clock).acknowledge(kind); !acknowledged)
        m_context.prompter.message(m_window, acknowledged.message(), QString(), Prompter::Icon::Warning);
}
