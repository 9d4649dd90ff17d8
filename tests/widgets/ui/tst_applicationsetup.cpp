#include "ModalDriver.h"

#include "widgets/ApplicationSetup.h"
#include "widgets/QtPrompter.h"
#include "widgets/ZuvaStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// What the program sets on the application: captions exactly as the windows give them, Qt's own
// texts in Chinese, hints that go after three seconds.
class TestApplicationSetup : public QObject {
    Q_OBJECT

    // The texts a real box of the program's prompter shows, read while it is open.
    struct Shown {
        QString title;
        QStringList buttons;
    };
    Shown whileOpen(const std::function<void()> &open)
    {
        Shown shown;
        onNextModal<QMessageBox>(this, [&shown](QMessageBox *box) {
            shown.title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                shown.buttons << button->text().remove(u'&');
            box->reject();
            box->close();
        });
        open();
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { ApplicationSetup::apply(*qApp); }

    // A platform appends the application display name to every caption once one is set; none is.
    void noDisplayNameForThePlatformToAppend()
    {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QWidget window;
        window.setWindowTitle(u"Zuva婚庆管理系统[单机正式版]"_s);
        QCOMPARE(window.windowTitle(), u"Zuva婚庆管理系统[单机正式版]"_s);
    }

    void qtTextsAreChinese()
    {
        QtPrompter qtPrompter;
        Prompter &prompter = qtPrompter;
        const Shown question = whileOpen([&] { (void)prompter.question(nullptr, u"确认要删除么？"_s); });
        QCOMPARE(question.title, Prompter::DefaultTitle);
        QCOMPARE(question.buttons.size(), 2);
        // Chinese Qt adds the keyboard letter: "是(Y)", "否(N)".
        QVERIFY2(question.buttons.filter(QRegularExpression(u"^是"_s)).size() == 1
                     && question.buttons.filter(QRegularExpression(u"^否"_s)).size() == 1,
                 qPrintable(question.buttons.join(u',')));

        const Shown message = whileOpen([&] { prompter.message(nullptr, u"操作完成！"_s, u"提示"_s); });
        QCOMPARE(message.title, u"提示"_s);
        QCOMPARE(message.buttons, QStringList{u"确定"_s});

        QMessageBox box(QMessageBox::Question, u"t"_s, u"x"_s, QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), u"取消"_s);
    }

    void hintsGoAfterThreeSeconds()
    {
        QLabel plain(u"单价"_s);
        QLabel ownDuration(u"备注"_s);
        ownDuration.setToolTipDuration(8000);
        plain.show();
        ownDuration.show();
        QCOMPARE(plain.toolTipDuration(), ZuvaStyle::HintDuration);
        QCOMPARE(ownDuration.toolTipDuration(), 8000);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 10);
    }
};

QTEST_MAIN(TestApplicationSetup)
#include "tst_applicationsetup.moc"
