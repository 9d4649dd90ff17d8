/*
 * Checks KeyFilter's rules for each kind on a real QLineEdit. Each test builds a Form, drives
 * typed keys, input-method commits, pastes or Enter through QTest, and then compares the field's
 * text, the focus and the action counter. Each data-driven slot takes one row per run from the
 * *_data table of the same name through QFETCH. The Form must exist before any key is sent,
 * because it installs the filter and gives the middle edit focus.
 */
#include "data/ui/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Kind = KeyFilter::Kind;

// A window of three edits, the middle one filtered.
struct Form {
    // Owns the three edits through Qt parenting, so they are deleted with the Form. Members are
    // initialised in declaration order, so the window exists before the edits are created with it
    // as their parent.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QLineEdit *field = new QLineEdit(&window);
    // The edit that should take focus when Enter moves on from field; enter() checks its focus.
    QLineEdit *after = new QLineEdit(&window);
    // Counts calls of the action given to install; it stays 0 when the Form is built without one.
    int actions = 0;

    Form(Kind kind, bool withAction)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        // The two install overloads let enter() compare a filter with an action and one without;
        // the lambda counts calls through the captured this.
        if (withAction)
            KeyFilter::install(field, kind, [this] { ++actions; });
        else
            KeyFilter::install(field, kind);
        // Shown so that key clicks and focus changes act on a visible window.
        window.show();
        field->setFocus();
    }
};

// Types Chinese text (or any text) as an input method commits it.
void commit(QWidget *field, const QString &text)
{
    // A commit string inserts text without any key events, so this reaches the filter's
    // input-method path separately from keyClicks.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
}

} // namespace

class TestKeyFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("committed"); // through the input method
        QTest::addColumn<QString>("expected");
        // Each character is its own key press, and only the digits pass: '12a3.-4 5' becomes
        // '12345'.
        QTest::newRow("whole number") << Kind::WholeNumber << u"12a3.-4 5"_s << QString() << u"12345"_s;
        QTest::newRow("whole number refuses full-width digits")
            << Kind::WholeNumber << u"7"_s << u"１２"_s << u"7"_s;
        // Typing all ten digits leaves only '0123'.
        QTest::newRow("role digit") << Kind::RoleDigit << u"0123456789"_s << QString() << u"0123"_s;
        QTest::newRow("role digit refuses Chinese") << Kind::RoleDigit << u"2"_s << u"三"_s << u"2"_s;
        // Decimal does not check the shape of the number, so a second point is let through.
        QTest::newRow("decimal accepts 1.2.3") << Kind::Decimal << u"1.2.3"_s << QString() << u"1.2.3"_s;
        // The sign, comma and 'e' are dropped while digits and points stay, so '-9,6e0.5' becomes
        // '960.5'.
        QTest::newRow("decimal refuses signs and letters") << Kind::Decimal << u"-9,6e0.5"_s << QString()
                                                           << u"960.5"_s;
        QTest::newRow("decimal takes committed digits") << Kind::Decimal << QString() << u"12.5"_s << u"12.5"_s;
        QTest::newRow("enter moves on takes anything") << Kind::EnterMovesOn << u"ab 1.-"_s << u"张三"_s
                                                       << u"ab 1.-张三"_s;
    }
    void typing()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        Form form(kind, false);
        QTest::keyClicks(form.field, typed);
        if (!committed.isEmpty())
            commit(form.field, committed);
        QCOMPARE(form.field->text(), expected);
        // Ties the static accepts() to what typing produced, so the two rules cannot drift apart.
        QCOMPARE(KeyFilter::accepts(kind, expected), true);
    }

    void editingKeysKeepTheirMeaning_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("whole number") << Kind::WholeNumber;
        QTest::newRow("role digit") << Kind::RoleDigit;
        QTest::newRow("decimal") << Kind::Decimal;
        QTest::newRow("enter moves on") << Kind::EnterMovesOn;
    }
    // Trace: after '123', Left puts the cursor before 3 and Backspace removes 2, giving '13'. Home
    // then Delete removes 1, giving '3'. End and Right leave the cursor at the end, so '0' appends
    // to give '30'.
    void editingKeysKeepTheirMeaning()
    {
        QFETCH(Kind, kind);
        Form form(kind, false);
        QTest::keyClicks(form.field, u"123"_s);
        QTest::keyClick(form.field, Qt::Key_Left);
        QTest::keyClick(form.field, Qt::Key_Backspace);
        QCOMPARE(form.field->text(), u"13"_s);
        QTest::keyClick(form.field, Qt::Key_Home);
        QTest::keyClick(form.field, Qt::Key_Delete);
        QCOMPARE(form.field->text(), u"3"_s);
        QTest::keyClick(form.field, Qt::Key_End);
        QTest::keyClick(form.field, Qt::Key_Right);
        QTest::keyClicks(form.field, u"0"_s);
        QCOMPARE(form.field->text(), u"30"_s);
    }

    void pasting_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number") << Kind::WholeNumber << u"1"_s;
        QTest::newRow("role digit") << Kind::RoleDigit << u"1"_s;
        QTest::newRow("decimal") << Kind::Decimal << u"1"_s;
        // The number kinds keep '1', so a paste holding a non-digit is refused whole rather than
        // reduced to '9'.
        QTest::newRow("enter moves on") << Kind::EnterMovesOn << u"1x9"_s;
    }
    void pasting()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, expected);
        Form form(kind, false);
        QTest::keyClicks(form.field, u"1"_s);
        // The text goes on the application clipboard just before the paste.
        QApplication::clipboard()->setText(u"x9"_s);
        QTest::keySequence(form.field, QKeySequence::Paste);
        QCOMPARE(form.field->text(), expected);
    }

    void enter_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("withAction");
        for (const auto &[name, kind] : {std::pair{"whole number", Kind::WholeNumber},
                                         std::pair{"role digit", Kind::RoleDigit}, std::pair{"decimal", Kind::Decimal},
                                         std::pair{"enter moves on", Kind::EnterMovesOn}}) {
            // Only the moving-on filter turns Enter into a move; in the number fields Enter keeps
            // no meaning of its own unless the window gives it an action.
            QTest::addRow("%s without an action", name) << kind << false;
            QTest::addRow("%s runs the action", name) << kind << true;
        }
    }
    void enter()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, withAction);
        Form form(kind, withAction);
        // The focus checks below depend on the window being active.
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // Focus is given again after activation so the key clicks reach field.
        form.field->setFocus();
        QTest::keyClicks(form.field, u"12"_s);
        QTest::keyClick(form.field, Qt::Key_Return);
        // Enter leaves the text as typed for every kind.
        QCOMPARE(form.field->text(), u"12"_s);
        if (withAction) {
            QCOMPARE(form.actions, 1);
            // With an action, Enter keeps focus in field, even for EnterMovesOn.
            QVERIFY(form.field->hasFocus());
            QTest::keyClick(form.field, Qt::Key_Enter); // the keypad's Enter too
            QCOMPARE(form.actions, 2);
        } else {
            // Without an action, only EnterMovesOn passes focus on to the next edit.
            QCOMPARE(form.after->hasFocus(), kind == Kind::EnterMovesOn);
            QCOMPARE(form.field->hasFocus(), kind != Kind::EnterMovesOn);
            QCOMPARE(form.actions, 0);
        }
    }
};

QTEST_MAIN(TestKeyFilter)
#include "tst_keyfilter.moc"
