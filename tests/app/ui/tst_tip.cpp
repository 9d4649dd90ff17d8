/*
 * Exercises the pop-up notice TFrmTip and the ReminderRunner that starts check timers, raises
 * notices and handles their view button. Each test gets a fresh UiContext in init, which cleanup
 * tears down. Tests assert on what the context gathers: the sounds played, the commands run
 * through plumbing, the connection checks and the prompter messages. Order rows are seeded with
 * order() and read back as 定单状态/状态 pairs with orderState(). Notices are parented to m_mainWindow,
 * shown with showNotice(), and have their slide forced to its end wherever the final position
 * matters.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "admin/Settings.h"
#include "app/ui/ReminderRunner.h"
#include "app/ui/TFrmTip.h"
#include "data/Failure.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

// Registers NoticeKind with the meta-type system so it can be a QTest data column and be read back
// from a QSignalSpy argument with value<NoticeKind>().
Q_DECLARE_METATYPE(NoticeKind)

namespace {

// Searches all descendants of the window by object name and aborts the whole run with qFatal when
// nothing matches, so callers may dereference the result without a check.
template <typename T> T *child(QWidget *window, const QString &name)
{
    T *widget = window->findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Lets the notice's slide run to its end at once.
void finishSliding(TFrmTip *notice)
{
    // QVERIFY in this void helper only records a failure and returns from the helper; the calling
    // test then carries on.
    auto *slide = child<QObject>(notice, u"slide"_s);
    auto *animation = qobject_cast<QPropertyAnimation *>(slide);
    QVERIFY(animation);
    // Jumping to the duration applies the end value at once, so the test never waits for the
    // animation in real time.
    animation->setCurrentTime(animation->duration());
}

} // namespace

class TestTip : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Parent of every notice; resetting it in cleanup also deletes any notices that are still
    // open.
    std::unique_ptr<QWidget> m_mainWindow;
    // Commands handed to the runner's open-window callback, in call order.
    QStringList m_windowsOpened;

    TDataModule1 &db() { return m_ui->database.db(); }
    QString soundFile() { return m_ui->state.path(u"sound/msg.wav"_s); }
    // Writes a four-byte file at soundFile() so a notice has a sound to play; tests that skip this
    // expect silence.
    void makeSoundFile()
    {
        QDir(m_ui->state.appFolder).mkpath(u"sound"_s);
        QFile file(soundFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    // The .state field ends up in 定单状态, and a second statement then sets 状态 to viewed. For
    // example, order(1, 生效, 未查看, d) reads back as 生效/未查看.
    void order(qint64 orderNo, const QString &state, const QString &viewed, const QDate &wedding)
    {
        addOrder(db(), {.orderNo = orderNo, .shop = u"01"_s, .state = state, .wedding = wedding});
        QVERIFY(
            execute(db(), u"update dingdanbiao set 状态=:v where 定单号=:o"_s, {{u"v"_s, viewed}, {u"o"_s, orderNo}}));
    }
    QString orderState(qint64 orderNo)
    {
        // .first() assumes the order exists.
        const Row row =
            rows(db(), u"select 定单状态, 状态 from dingdanbiao where 定单号=:o"_s, {{u"o"_s, orderNo}}).first();
        return row[u"定单状态"_s].toString() + u'/' + row[u"状态"_s].toString();
    }
    // The runner has no parent window, and its open-window callback only records the command.
    std::unique_ptr<ReminderRunner> runner()
    {
        return std::make_unique<ReminderRunner>(m_ui->context, nullptr,
                                                [this](const QString &command) { m_windowsOpened << command; });
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        m_mainWindow = std::make_unique<QWidget>();
        m_windowsOpened.clear();
    }
    void cleanup()
    {
        // The main window goes first so its notices are deleted while the context they were built
        // with still exists; the script problems are read before m_ui is reset and only checked
        // afterwards.
        m_mainWindow.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControls()
    {
        // The parent stays set even though the notice is a frameless, always-on-top top-level
        // window.
        auto *notice = new TFrmTip(m_ui->context, NoticeKind::ModifiedOrders, m_mainWindow.get());
        notice->showNotice();
        QCOMPARE(notice->windowTitle(), u"系统消息"_s);
        QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(notice->isWindow());
        QCOMPARE(notice->parentWidget(), m_mainWindow.get());

        auto *text = child<QTextEdit>(notice, u"redtmsg"_s);
        QCOMPARE(text->toPlainText(), u"您有修改的生效定单"_s);
        QVERIFY(text->isReadOnly());
        QVERIFY(!text->isEnabled());
        auto *kind = child<QLineEdit>(notice, u"edtmsgflag"_s);
        QCOMPARE(kind->text(), u"6"_s);
        QVERIFY(!kind->isVisible());
        QCOMPARE(child<QPushButton>(notice, u"btn1"_s)->text(), u"查看"_s);
        QVERIFY(child<QPushButton>(notice, u"btn2"_s)->isVisible());
        QVERIFY(child<QPushButton>(notice, u"btn3"_s)->isVisible());
        QVERIFY(child<QLabel>(notice, u"lbl1"_s)->text().isEmpty());
        QVERIFY(m_ui->desktop.sounds.isEmpty()); // no sound file: the notice comes silently
        notice->close();
    }

    // It comes up from below the work area's bottom right to rest 230 pixels above that bottom.
    void slidesUpToItsPlace()
    {
        makeSoundFile();
        auto *notice = new TFrmTip(m_ui->context, NoticeKind::NewOrders, m_mainWindow.get());
        notice->showNotice();
        const QRect area = m_mainWindow->screen()->availableGeometry();
        // For an available area at (0,0) of 1920×1040 and a notice 300 wide, the rest point is
        // (1619, 810): one pixel in from the right edge and 230 above the bottom.
        const QPoint rest(area.left() + area.width() - notice->width() - 1, area.top() + area.height() - 230);
        QCOMPARE(notice->restingPlace(), rest);
        // At most 230 high, so at rest the notice fits wholly above the bottom of the work area.
        QVERIFY(notice->height() <= 230);
        // Before sliding it sits at the rest x with its top on the area's bottom edge, out of
        // sight below.
        QCOMPARE(notice->pos(), QPoint(rest.x(), area.top() + area.height()));
        QVERIFY(notice->isVisible());
        QCOMPARE(m_ui->desktop.sounds, QStringList{soundFile()});

        finishSliding(notice);
        QCOMPARE(notice->pos(), rest);
        notice->close();
    }

    // Pressing on the notice text (or anywhere but a button) and moving drags the notice.
    void dragsFromTheText()
    {
        auto *notice = new TFrmTip(m_ui->context, NoticeKind::NewOrders, m_mainWindow.get());
        notice->showNotice();
        finishSliding(notice);
        const QPoint before = notice->pos();
        // Mouse input for a QTextEdit arrives on its viewport, so presses and releases target
        // that.
        QWidget *text = child<QTextEdit>(notice, u"redtmsg"_s)->viewport();
        const QPoint press = text->rect().center();
        QTest::mousePress(text, Qt::LeftButton, {}, press);
        // The move holds LeftButton and carries a global position 40 left and 25 up of the press.
        // It is sent to the notice itself, and the notice must move by that same offset.
        QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(-40, -25)),
                         QPointF(text->mapToGlobal(press + QPoint(-40, -25))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(notice, &move);
        QTest::mouseRelease(text, Qt::LeftButton, {}, press + QPoint(-40, -25));
        QCOMPARE(notice->pos(), before + QPoint(-40, -25));
        QVERIFY(notice->isVisible());
        notice->close();
    }

    // Each row names one control that must close the notice without asking to view anything.
    void closingControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("close button btn2") << u"btn2"_s;
        QTest::newRow("close button btn3") << u"btn3"_s;
        QTest::newRow("close mark lbl1") << u"lbl1"_s;
    }
    void closingControls()
    {
        QFETCH(QString, control);
        QPointer<TFrmTip> notice = new TFrmTip(m_ui->context, NoticeKind::NewOrders, m_mainWindow.get());
        QSignalSpy viewed(notice.data(), &TFrmTip::viewRequested);
        notice->showNotice();
        QTest::mouseClick(child<QWidget>(notice, control), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        QVERIFY(viewed.isEmpty());
        // Flushing deferred deletes lets the QPointer show that the closed notice deleted itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(notice.isNull()); // closed notices do not pile up
        // Closing makes no connection check; only the view button does.
        QCOMPARE(m_ui->plumbing.connectionChecks, 0);
    }

    void viewButtonAsksForTheMatter()
    {
        auto *notice = new TFrmTip(m_ui->context, NoticeKind::TodaysWeddings, m_mainWindow.get());
        QSignalSpy viewed(notice, &TFrmTip::viewRequested);
        notice->showNotice();
        QTest::mouseClick(child<QPushButton>(notice, u"btn1"_s), Qt::LeftButton);
        // Pressing 查看 checks the connection once, hides the notice and emits viewRequested with
        // the notice's own kind.
        QCOMPARE(m_ui->plumbing.connectionChecks, 1);
        QVERIFY(!notice->isVisible());
        QCOMPARE(viewed.size(), 1);
        QCOMPARE(viewed.first().first().value<NoticeKind>(), NoticeKind::TodaysWeddings);
    }

    void runnerStartsOneTimerPerCheck()
    {
        auto reminders = runner();
        // User flag 0 gets no timers whatever the switches say.
        reminders->start(u"0"_s, Settings::readMsgSetSwitches(m_ui->state.appFolder));
        QVERIFY(reminders->timers().isEmpty()); // an ordinary user gets none

        reminders = runner();
        MsgSetSwitches switches = Settings::readMsgSetSwitches(m_ui->state.appFolder); // no file: all on
        switches.todayOrder = false;
        // With todayOrder off, five timers remain, in the order listed below.
        reminders->start(u"1"_s, switches);
        QStringList names;
        for (QTimer *timer : reminders->timers()) {
            names << timer->objectName();
            QVERIFY(timer->isSingleShot());
            QVERIFY(timer->isActive());
            // Each is single-shot, already running and due after 5000 ms.
            QCOMPARE(timer->interval(), 5000);
        }
        QCOMPARE(names, (QStringList{u"tmrneworder"_s, u"tmrupdateorder"_s, u"tmrgoodsmore"_s, u"tmrgoodsless"_s,
                                     u"tmroverdueorder"_s}));
        // A second start on the same runner adds no timers.
        reminders->start(u"1"_s, switches); // once per run
        QCOMPARE(reminders->timers().size(), 5);
    }

    // Two findings: two notices at the same place, the later one on top.
    void findingsStackNotices()
    {
        makeSoundFile();
        order(1, u"生效"_s, u"未查看"_s, QDate(2026, 6, 1));
        order(2, u"修改"_s, u"已查看"_s, QDate(2026, 6, 2));
        auto reminders = std::make_unique<ReminderRunner>(m_ui->context, m_mainWindow.get(), [](const QString &) {});
        reminders->runCheck(NoticeKind::TodaysWeddings); // nothing today
        QVERIFY(reminders->notices().isEmpty());
        // Each finding adds one notice to notices() in check order.
        reminders->runCheck(NoticeKind::NewOrders);
        reminders->runCheck(NoticeKind::ModifiedOrders);
        const QList<TFrmTip *> notices = reminders->notices();
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[0]->kind(), NoticeKind::NewOrders);
        QCOMPARE(notices[1]->kind(), NoticeKind::ModifiedOrders);
        for (TFrmTip *notice : notices) {
            QCOMPARE(notice->parentWidget(), m_mainWindow.get());
            finishSliding(notice);
        }
        // After sliding, both rest at one point, and topLevelAt at their shared centre finds the
        // later notice, so it is on top.
        QCOMPARE(notices[0]->pos(), notices[1]->pos());
        QCOMPARE(QApplication::topLevelAt(notices[0]->geometry().center()), notices[1]);
        QCOMPARE(m_ui->desktop.sounds, (QStringList{soundFile(), soundFile()}));

        // Closing the top one leaves the other.
        child<QPushButton>(notices[1], u"btn2"_s)->click();
        // A closed notice leaves notices() at once, without waiting for deferred deletion.
        QCOMPARE(reminders->notices(), QList<TFrmTip *>{notices[0]});
    }

    void failedCheckShowsNothing()
    {
        // Dropping kucunbiao makes the Shortage check fail; the runner then shows no notice and
        // prompts nothing.
        QVERIFY(execute(db(), u"drop table kucunbiao"_s));
        auto reminders = runner();
        reminders->runCheck(NoticeKind::Shortage);
        QVERIFY(reminders->notices().isEmpty());
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // 查看 opens the matter's window, and only then marks what it was about.
    void viewOpensTheMatter_data()
    {
        QTest::addColumn<NoticeKind>("kind");
        QTest::addColumn<QStringList>("windows");
        // windows are what the open-window callback receives and commands are what plumbing runs;
        // each row expects one or the other, never both.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("after"); // orders 1 (生效 today) and 2 (修改 next month)

        const QStringList unchanged{u"生效/未查看"_s, u"修改/未查看"_s};
        QTest::newRow("new orders") << NoticeKind::NewOrders << QStringList{u"TFrmDingDanTiaoMu"_s} << QStringList()
                                    << QStringList{u"生效/已查看"_s, u"修改/未查看"_s};
        // Viewing modified orders turns order 2 from 修改/未查看 into 生效/已查看 and leaves order 1 alone,
        // while new orders and today's weddings mark only order 1.
        QTest::newRow("modified orders") << NoticeKind::ModifiedOrders << QStringList{u"TFrmDingDanTiaoMu"_s}
                                         << QStringList() << QStringList{u"生效/未查看"_s, u"生效/已查看"_s};
        QTest::newRow("today's weddings") << NoticeKind::TodaysWeddings << QStringList{u"TodaysWeddings"_s}
                                          << QStringList() << QStringList{u"生效/已查看"_s, u"修改/未查看"_s};
        QTest::newRow("shortage") << NoticeKind::Shortage << QStringList() << QStringList{u"menukcpd"_s} << unchanged;
        QTest::newRow("over-stock") << NoticeKind::OverStock << QStringList() << QStringList{u"menukcpd"_s}
                                    << unchanged;
        QTest::newRow("overdue orders") << NoticeKind::OverdueOrders << QStringList() << QStringList{u"menulsdd"_s}
                                        << unchanged;
    }
    void viewOpensTheMatter()
    {
        QFETCH(NoticeKind, kind);
        QFETCH(QStringList, windows);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, after);

        const QDate today = m_ui->clock.today();
        order(1, u"生效"_s, u"未查看"_s, today);
        order(2, u"修改"_s, u"未查看"_s, today.addMonths(1));
        QStringList seenWhenOpened;
        // Snapshots both orders at the moment a window or command opens, to prove that marking
        // comes afterwards.
        const auto opening = [&] { seenWhenOpened = {orderState(1), orderState(2)}; };
        // Commands run through plumbing take the same snapshot as windows opened through the
        // callback.
        m_ui->plumbing.onCommand = [&](const QString &) { opening(); };
        ReminderRunner reminders(m_ui->context, m_mainWindow.get(), [&](const QString &command) {
            m_windowsOpened << command;
            opening();
        });

        auto *notice = new TFrmTip(m_ui->context, kind, m_mainWindow.get());
        // Wiring viewRequested to view sends the click through the runner's handling of that kind.
        connect(notice, &TFrmTip::viewRequested, &reminders, &ReminderRunner::view);
        notice->showNotice();
        child<QPushButton>(notice, u"btn1"_s)->click();

        QCOMPARE(m_windowsOpened, windows);
        QCOMPARE(m_ui->plumbing.commandsRun, commands);
        // For every kind, both orders were still unmarked when the window or command opened.
        QCOMPARE(seenWhenOpened, (QStringList{u"生效/未查看"_s, u"修改/未查看"_s}));
        QCOMPARE((QStringList{orderState(1), orderState(2)}), after);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void failedAcknowledgementSaysSo()
    {
        // With dingdanbiao gone, the window still opens before the marking fails. The prompter
        // then shows DataProcessingError once and no transaction is left open.
        QVERIFY(execute(db(), u"drop table dingdanbiao"_s));
        auto reminders = runner();
        reminders->view(NoticeKind::ModifiedOrders);
        QCOMPARE(m_windowsOpened, QStringList{u"TFrmDingDanTiaoMu"_s});
        QCOMPARE(m_ui->prompter.messages, QStringList{DataProcessingError});
        QCOMPARE(db().transactionDepth(), 0);
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot, calling init
// before and cleanup after each test function and data row.
QTEST_MAIN(TestTip)
#include "tst_tip.moc"
