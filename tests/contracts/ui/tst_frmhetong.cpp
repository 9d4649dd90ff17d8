// The contract preview: showing a filled contract, printing it (which signs it), PDF export, and
// the signed kinds read on closing.

#include "GridDriver.h"
#include "UiContext.h"

#include "contracts/AmountToCapital.h"
#include "contracts/ContractKinds.h"
#include "contracts/ContractSigning.h"
#include "contracts/ContractTemplates.h"
#include "contracts/DocxFiller.h"
#include "contracts/ui/TFrmHetong.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

const qint64 OrderNo = 57;
const QString Company = u"喜洋洋婚庆"_s;
const QString Place = u"金色大酒店 一楼宴会厅"_s;
// Computed by AmountToCapital from the same amount that is filled in as the text "12800.5", so the
// tests expect whatever capital spelling that function produces rather than a fixed string.
const QString Capital = AmountToCapital(12800.5);

} // namespace

// Each test case gets a fresh UiContext, contract row, filled contract file and shown window from
// init(), and cleanup() destroys them all again, so no test depends on another's prints or
// signatures.
class TestFrmHetong : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Created by m_ui->show in init() and destroyed in cleanup() before m_ui, since the window
    // works against that context's database and prompter.
    std::unique_ptr<TFrmHetong> m_window;
    QString m_contract; // the filled ceremony contract

    TFrmHetong &window() { return *m_window; }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QString shown() { return child<QTextBrowser>(window(), u"office1"_s)->document()->toPlainText(); }
    // Reads one column of the hetongbiao row for OrderNo. It gives "(none)" when the query fails
    // or no row exists, so a lost row compares unequal to both Signed and Unsigned. The column
    // name is pasted into the SQL, so only the test's own column names go through here.
    QString state(const QString &column)
    {
        Query query(m_ui->db(), u"select "_s + column + u" from hetongbiao where 定单号 = :n"_s);
        query.bind(u"n"_s, OrderNo);
        return query.exec() && query.first() ? query.text(column) : u"(none)"_s;
    }
    // The printer the window would use, recording the text of what it was given.
    QStringList m_printed;
    // Replaces the window's printer with one that records the document's plain text and returns
    // printed, standing for the print dialog's outcome: true is a completed print, false a
    // cancelled one. Call it after open() and before the print button is clicked.
    void printAnswering(bool printed)
    {
        window().setPrinter([this, printed](QTextDocument &document, QWidget *) {
            m_printed << document.toPlainText();
            return printed;
        });
    }
    // Inserts the hetongbiao row for OrderNo with every column of ContractState::Columns set to
    // Unsigned, so the signing tests can see that a print changes only the column of the printed
    // kind.
    bool addContractRow()
    {
        RowEditor row = RowEditor::append(m_ui->db(), u"hetongbiao"_s);
        row.set(u"定单号"_s, OrderNo);
        for (const QString &column : ContractState::Columns)
            row.set(column, ContractState::Unsigned);
        return row.post().ok();
    }
    // Fills the ceremony contract of the shipped templates into the pact folder.
    QString fillCeremonyContract()
    {
        // The templates are written on every run, and an empty return path tells init() that
        // filling failed.
        const QString templates = m_ui->path(u"template"_s);
        if (!ContractTemplates::writeAll(templates, Company).ok())
            return {};
        const ContractKind *kind = ContractKinds::byCode(u"6"_s);
        DocxFiller::Values values;
        // Every placeholder first gets "1" so that none stays in brackets, then the loop below
        // overwrites the three whose values the tests look for in the shown and exported text.
        for (const QString &placeholder : kind->placeholders)
            values.append({placeholder, u"1"_s});
        for (auto &[placeholder, value] : values) {
            if (placeholder == u"[婚礼地点]"_s)
                value = Place;
            else if (placeholder == u"[实收费用]"_s)
                value = u"12800.5"_s;
            else if (placeholder == u"[实收费用大写]"_s)
                value = Capital;
        }
        // The folder must exist before DocxFiller writes into it; the tests expect the output to
        // be pact/2026-5-1/定单57-婚礼庆典合同.docx, with the PDF exported beside it under the same name.
        QDir().mkpath(m_ui->path(u"pact/2026-5-1"_s));
        const QString output = m_ui->path(u"pact/2026-5-1/定单57"_s) + kind->outputSuffix();
        if (!DocxFiller::fill(templates + u'/' + kind->templateFileName(), output, values).ok())
            return {};
        return output;
    }

private Q_SLOTS:
    // The order matters: the database must be available before the shop is set, the contract row
    // must exist before anything can be signed, and the contract file must be filled before the
    // window opens it.
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(u"01"_s));
        QVERIFY(addContractRow());
        m_contract = fillCeremonyContract();
        QVERIFY(!m_contract.isEmpty());
        m_ui->show(m_window);
        m_printed.clear();
    }
    // The window is destroyed first and the prompter's script problems are read before the context
    // goes, so the verdict is checked only after everything the test built has been released.
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsTheFilledContract()
    {
        QCOMPARE(window().windowTitle(), u"合同预览"_s);
        QCOMPARE(window().size(), QSize(967, 765));
        QVERIFY(window().windowFlags() & Qt::WindowMaximizeButtonHint);
        // Before any contract is opened there is nothing to print, so the print button starts
        // disabled.
        QVERIFY(!button(u"btn1"_s)->isEnabled()); // nothing to print yet
        QVERIFY(window().open(m_contract, u"6"_s, OrderNo));
        QCOMPARE(button(u"btn1"_s)->text(), u"打印合同"_s);
        QVERIFY(button(u"btn1"_s)->isEnabled());
        QCOMPARE(button(u"btnpdf"_s)->text(), u"导出PDF"_s);
        auto *kind = child<QLineEdit>(window(), u"edt1"_s);
        QCOMPARE(kind->text(), u"6"_s);
        // The kind code sits in a hidden line edit, and the hidden flag label beside it carries a
        // fixed caption.
        QVERIFY(!kind->isVisible());
        auto *flag = child<QLabel>(window(), u"lbl1"_s);
        QCOMPARE(flag->text(), u"合同标志"_s);
        QVERIFY(!flag->isVisible());
        auto *viewer = child<QTextBrowser>(window(), u"office1"_s);
        QVERIFY(viewer->isReadOnly());
        const QString text = shown();
        QVERIFY(text.startsWith(u"婚礼庆典服务合同"_s));
        for (const QString &expected : {Company, Place, Capital, u"12800.5"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // No bracketed placeholder may survive filling, which would show if the amount values were
        // not substituted.
        QVERIFY(!text.contains(u"[实收费用"_s));
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void printingSigns_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("printed") << true << ContractState::Signed;
        QTest::newRow("print cancelled") << false << ContractState::Unsigned;
    }
    // The contract is opened as kind "1", so only the 化妆合同 column may change: to Signed when the
    // printer reports success, and not at all when it reports a cancellation. The second click
    // uses the same printer answer and must leave the state unchanged.
    void printingSigns()
    {
        QFETCH(bool, printed);
        QFETCH(QString, expected);
        QVERIFY(window().open(m_contract, u"1"_s, OrderNo));
        printAnswering(printed);
        QTest::mouseClick(button(u"btn1"_s), Qt::LeftButton);
        QCOMPARE(m_printed.size(), 1);
        QVERIFY(m_printed.first().contains(Capital)); // the contract shown is what is printed
        QCOMPARE(state(u"化妆合同"_s), expected);
        QCOMPARE(state(u"婚庆合同"_s), ContractState::Unsigned);
        QCOMPARE(window().signedNow(), printed);
        // Printing again is harmless.
        QTest::mouseClick(button(u"btn1"_s), Qt::LeftButton);
        QCOMPARE(state(u"化妆合同"_s), expected);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Order 99 has no hetongbiao row: the print itself succeeds, but marking the contract signed
    // is refused with a message and signedNow() stays false.
    void signingWithoutContractRowIsTold()
    {
        QVERIFY(window().open(m_contract, u"6"_s, 99));
        printAnswering(true);
        QTest::mouseClick(button(u"btn1"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"定单99没有合同记录，无法标记为已签。"_s});
        QVERIFY(!window().signedNow());
        QCOMPARE(state(u"婚庆合同"_s), ContractState::Unsigned);
    }

    // With the connection check answering false, the window neither calls the printer nor touches
    // the contract row; the answer is restored before cleanup.
    void failedConnectionNeitherPrintsNorSigns()
    {
        QVERIFY(window().open(m_contract, u"6"_s, OrderNo));
        printAnswering(true);
        m_ui->plumbing.connectionAnswer = false;
        QTest::mouseClick(button(u"btn1"_s), Qt::LeftButton);
        QVERIFY(m_printed.isEmpty());
        QCOMPARE(state(u"婚庆合同"_s), ContractState::Unsigned);
        m_ui->plumbing.connectionAnswer = true;
    }

    // Opening a file that is not there fails with a message and leaves both the print and the PDF
    // buttons disabled.
    void unreadableContractIsTold()
    {
        const QString missing = m_ui->path(u"pact/2026-5-1/定单58-婚礼庆典合同.docx"_s);
        QVERIFY(!window().open(missing, u"6"_s, OrderNo));
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().startsWith(u"合同文件不存在"_s));
        QVERIFY(!button(u"btn1"_s)->isEnabled());
        QVERIFY(!button(u"btnpdf"_s)->isEnabled());
        // A readable one shown before is not kept on screen under the wrong name.
        QVERIFY(window().open(m_contract, u"6"_s, OrderNo));
        // A failed open after a good one must clear the viewer, not leave the earlier text under
        // the new file name.
        QVERIFY(!window().open(missing, u"6"_s, OrderNo));
        QVERIFY(shown().isEmpty());
    }

    void exportsPdfBesideTheContract()
    {
        QVERIFY(window().open(m_contract, u"6"_s, OrderNo));
        const QString pdf = m_ui->path(u"pact/2026-5-1/定单57-婚礼庆典合同.pdf"_s);
        // pdfPathFor gives a sibling of the contract with .pdf in place of .docx; both sides are
        // cleaned so that separator differences do not matter.
        QCOMPARE(QDir::cleanPath(TFrmHetong::pdfPathFor(m_contract)), QDir::cleanPath(pdf));
        // An earlier export is replaced.
        {
            QFile earlier(pdf);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("old");
        }
        QTest::mouseClick(button(u"btnpdf"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"合同已导出为PDF：\n"_s + QDir::toNativeSeparators(pdf)});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // Nothing but the contract and its PDF in the folder: no temporary file left behind.
        QCOMPARE(QDir(m_ui->path(u"pact/2026-5-1"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(state(u"婚庆合同"_s), ContractState::Unsigned); // exporting is not signing

        // Everything above has already been checked when the test skips for lack of pdftotext;
        // only reading the text back is left out.
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDF's text is not read back");
        QProcess reader;
        // The "-" argument makes pdftotext write the extracted text to standard output.
        reader.start(pdftotext, {pdf, u"-"_s});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        // The extracted text may name some characters by their radical's code (⽅ for 方): read in
        // compatibility form, without the layout's spaces and line ends.
        QString text = QString::fromUtf8(reader.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(u"\\s"_s));
        QVERIFY2(text.contains(Company), qPrintable(text.left(400)));
        QVERIFY2(text.contains(Capital), qPrintable(text.left(400)));
    }

    void exportToAnUnwritableFolderIsTold()
    {
        QVERIFY(window().open(m_contract, u"6"_s, OrderNo));
        const QString pdf = TFrmHetong::pdfPathFor(m_contract);
        // With a directory standing at the PDF's path the write must fail; the test then checks
        // that the directory is still there.
        QVERIFY(QDir().mkpath(pdf)); // a folder stands where the PDF should go
        QTest::mouseClick(button(u"btnpdf"_s), Qt::LeftButton);
        QCOMPARE(m_ui->prompter.messages.size(), 1);
        QVERIFY(m_ui->prompter.messages.first().startsWith(u"无法保存PDF文件："_s));
        QVERIFY(QFileInfo(pdf).isDir());
    }

    // Kind "6" is marked signed directly in the database and kind "1" is signed by printing it;
    // closing with reject() must report both kinds, in the order 1, 6.
    void closingReadsTheSignedKinds()
    {
        QVERIFY(window().open(m_contract, u"1"_s, OrderNo));
        QVERIFY(ContractSigning::markSigned(m_ui->db(), OrderNo, u"6"_s).ok());
        printAnswering(true);
        QTest::mouseClick(button(u"btn1"_s), Qt::LeftButton);
        window().reject();
        QCOMPARE(window().signedKindsAtClose(), (QStringList{u"1"_s, u"6"_s}));
        QVERIFY(!window().isVisible());
    }
};

QTEST_MAIN(TestFrmHetong)
#include "tst_frmhetong.moc"
