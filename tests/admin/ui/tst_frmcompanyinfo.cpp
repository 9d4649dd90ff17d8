#include "../StaffRows.h"
#include "GridDriver.h"
#include "UiContext.h"

#include "admin/ui/TFrmCompanyInfo.h"
#include "data/RowEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Saved = u"公司信息录入完毕！"_s;
const QString Missing = u"公司名称，公司地址，联系人，电话四项全部为必填项！"_s;
const QStringList Boxes{u"edtgsmc"_s, u"edtgsdz"_s, u"edtlxr"_s, u"edtdh"_s};
const QString Stored = u"旧婚庆|旧地址|老王|010-1"_s;

} // namespace

class TestFrmCompanyInfo : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmCompanyInfo> m_window;

    TFrmCompanyInfo &window() { return *m_window; }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QString boxes()
    {
        QStringList texts;
        for (const QString &name : Boxes)
            texts << edit(name)->text();
        return texts.join(u'|');
    }
    void fill(const QString &row)
    {
        const QStringList texts = row.split(u'|');
        for (int i = 0; i < Boxes.size(); ++i)
            edit(Boxes[i])->setText(texts.value(i));
    }
    void store(const QVariant &name, const QVariant &address, const QVariant &contact, const QVariant &phone)
    {
        RowEditor row = RowEditor::append(m_ui->db(), u"companyinfo"_s);
        const Bindings fields{
            {u"公司名称"_s, name}, {u"公司地址"_s, address}, {u"联系人"_s, contact}, {u"电话"_s, phone}};
        for (const auto &[column, value] : fields) {
            if (value.isValid())
                row.set(column, value);
        }
        QVERIFY(row.post());
    }
    void show() { m_ui->show(m_window); }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingFillsTheBoxesFromTheRow()
    {
        store(u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s);
        show();
        QCOMPARE(window().windowTitle(), u"公司信息录入"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"提交"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"关闭"_s);
        for (const QString &name : Boxes) {
            QCOMPARE(edit(name)->maxLength(), 40);
            QCOMPARE(child<QLabel>(window(), name + u"Required"_s)->text(), u"*"_s);
        }
        QCOMPARE(boxes(), Stored);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // An empty column leaves its box as it was (the window is shown again with what was typed).
    void emptyColumnsLeaveTheirBoxes()
    {
        show();
        QCOMPARE(boxes(), u"|||"_s);
        fill(u"甲|乙|丙|丁"_s);
        window().hide();
        store(u"喜洋洋"_s, QVariant(), u""_s, u"010"_s);
        window().show();
        QCOMPARE(boxes(), u"喜洋洋|乙|丙|010"_s);
    }

    void submitReplacesTheRow()
    {
        store(u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s);
        show();
        fill(u" 喜洋洋婚庆 |北京市东城区|王芳|010-88886666"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Saved});
        QCOMPARE(companyRows(m_ui->db()), QStringList{u" 喜洋洋婚庆 |北京市东城区|王芳|010-88886666"_s});
        QVERIFY(window().isVisible());
        button(u"btn2"_s)->click();
        QVERIFY(!window().isVisible());
    }

    void aBlankFieldIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("name") << u" |东城|王芳|010"_s;
        QTest::newRow("address") << u"喜洋洋||王芳|010"_s;
        QTest::newRow("contact") << u"喜洋洋|东城|  |010"_s;
        QTest::newRow("phone") << u"喜洋洋|东城|王芳|"_s;
    }
    void aBlankFieldIsRefused()
    {
        QFETCH(QString, typed);
        store(u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s);
        show();
        fill(typed);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Missing});
        QCOMPARE(companyRows(m_ui->db()), QStringList{Stored});
        QCOMPARE(boxes(), typed);
    }

    // A refused append keeps the old row: the delete is undone with it.
    void aFailedSubmitKeepsTheOldRow()
    {
        store(u"旧婚庆"_s, u"旧地址"_s, u"老王"_s, u"010-1"_s);
        QVERIFY(refuse(m_ui->database, u"insert"_s, u"companyinfo"_s));
        show();
        fill(u"喜洋洋|东城|王芳|010"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
        QCOMPARE(companyRows(m_ui->db()), QStringList{Stored});
    }
};

QTEST_MAIN(TestFrmCompanyInfo)
#include "tst_frmcompanyinfo.moc"
