/*
 * Qt Test suite that drives the contract tab of the order-detail window through a main form built
 * on a UiContext. The UiContext supplies the database, a fixed clock, the prompter and the
 * desktop. init seeds order 7 with one makeup line and writes the contract templates to disk.
 * show() makes that order the selected one, opens its window modelessly and waits until the order
 * has loaded. The tests click the tab's buttons, intercept the preview dialog with onNextModal,
 * and then check the emitted signals, the generated files, the signing state and the prompter's
 * messages. cleanup destroys the form before the context and then checks the prompter's script.
 */
#include "../DocxFixture.h"
#include "DbRows.h"
#include "GridDriver.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "app/ui/TMainForm.h"
#include "contracts/ContractTemplates.h"
#include "contracts/ui/ContractTab.h"
#include "contracts/ui/TFrmHetong.h"
#include "orders/ui/TFrmDingDanMingxi.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

// Wedding date of order 7; the generated contracts are filed under a folder named by it, as
// pact/2026-10-01 below.
const QDate Wedding(2026, 10, 1);
// Object names of the six contract-kind buttons, in the same order as the captions checked in
// theTabHoldsItsControls; enabledKinds keeps this order.
const QStringList KindButtons = {u"btnhzht"_s, u"btnsxht"_s, u"btnsyht"_s, u"btnhcht"_s, u"btnqtht"_s, u"btnqdht"_s};

} // namespace

class TestContractTab : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TMainForm> m_form;
    // Not owned here: show() fetches it from m_form's window registry, and cleanup clears it
    // before m_form is reset.
    TFrmDingDanMingxi *m_window = nullptr;

    TFrmDingDanMingxi &window() { return *m_window; }
    QWidget *page() { return window().contractPage(); }
    // Found by type under the contract page, so it is looked up again on every call.
    ContractTab *tab() { return page()->findChild<ContractTab *>(); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QLineEdit *orderBox() { return child<QLineEdit>(window(), u"edthtddh"_s); }
    QLabel *message() { return child<QLabel>(window(), u"lblmsg"_s); }
    QStringList &messages() { return m_ui->prompter.messages; }
    TDataModule1 &db() { return m_ui->db(); }

    // The default "7" is the order that init adds.
    void show(const QString &orderNo = u"7"_s)
    {
        m_ui->state.selectedOrderNo = orderNo;
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modeless);
        // Once shown, the window is fetched from the form's registry by its class name.
        m_window = m_form->windows().window<TFrmDingDanMingxi>(u"TFrmDingDanMingxi"_s);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Polls until the remark box shows the order number, so each test starts only after the
        // window has loaded that order.
        QTRY_COMPARE(child<QLineEdit>(window(), u"edtbeizhuorder"_s)->text(), orderNo);
    }
    // Collects the enabled kind buttons in KindButtons order, so comparisons against expected
    // lists depend on that order.
    QStringList enabledKinds()
    {
        QStringList names;
        for (const QString &name : KindButtons) {
            if (button(name)->isEnabled())
                names << name;
        }
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(u"01"_s));
        m_ui->logOn(u"1"_s);
        // The ceremony contract is filed under this day's folder (pact/2026-05-04), while the
        // other kinds use the wedding date.
        m_ui->clock.set(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        // refusalsAreTold later deletes one of these templates to provoke the missing-template
        // message.
        QVERIFY(ContractTemplates::writeAll(m_ui->path(u"template"_s)).ok());
        addOrder(db(), {.orderNo = 7,
                        .shop = u"01"_s,
                        .state = u"生效"_s,
                        .groom = u"张三"_s,
                        .bride = u"李四"_s,
                        .wedding = Wedding,
                        .time = u"12:30:00"_s,
                        .signedAmount = 2400});
        addPlaceholder(db(), 7);
        addLine(db(), {.orderNo = 7, .lineNo = 1, .category = u"化妆"_s, .name = u"新娘妆"_s, .total = 800});
        // The form is built last, so it sees the shop, user, clock and rows set up above.
        m_form = std::make_unique<TMainForm>(m_ui->context);
    }
    void cleanup()
    {
        m_window = nullptr;
        m_form.reset();
        // The prompter belongs to m_ui, so its script problems are read before m_ui is reset.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void theTabHoldsItsControls()
    {
        show();
        QCOMPARE(child<QLabel>(window(), u"lbl17"_s)->text(), u"订单号"_s);
        QVERIFY(page()->isAncestorOf(orderBox()));
        QVERIFY(orderBox()->isReadOnly());
        QCOMPARE(orderBox()->text(), u"7"_s);
        const QStringList captions = {u"生成化妆合同"_s, u"生成摄像合同"_s,     u"生成摄影合同"_s,
                                      u"生成婚车合同"_s, u"生成其他约定合同"_s, u"生成庆典合同"_s};
        for (int i = 0; i < KindButtons.size(); ++i)
            QCOMPARE(button(KindButtons.at(i))->text(), captions.at(i));
        QCOMPARE(button(u"btnreset"_s)->text(), u"重新生成合同"_s);
        QVERIFY(!button(u"btn26"_s)->isVisible());
        QVERIFY(message()->text().isEmpty());
        auto *progress = window().findChild<QWidget *>(u"TFrmreplaceprg"_s);
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), u"正在为您生成合同, 请稍等..."_s);
    }

    void generatingShowsTheContractInThePreview()
    {
        show();
        QString shownWhileReady, previewed;
        // While the preview is open, the handler records the status label (expected to be Working)
        // and edt1 joined to the document's first line, then rejects the preview to close it.
        onNextModal<TFrmHetong>(this, [&](TFrmHetong *preview) {
            shownWhileReady = message()->text();
            previewed = child<QLineEdit>(*preview, u"edt1"_s)->text() + u'|'
                        + child<QTextBrowser>(*preview, u"office1"_s)->toPlainText().section(u'\n', 0, 0);
            preview->reject();
        });
        QStringList ready;
        connect(tab(), &ContractTab::contractReady, this,
                [&](const QString &path, const QString &kind) { ready << path << kind; });
        button(u"btnhzht"_s)->click();
        const QString path = m_ui->path(u"pact/2026-10-01/定单7-附件二-化妆服务约定.docx"_s);
        // contractReady carries the file path and the kind, which is "1" for makeup.
        QCOMPARE(ready, (QStringList{path, u"1"_s}));
        QCOMPARE(shownWhileReady, ContractTab::Working);
        // The preview's edt1 holds the kind "1", and the document's first line is non-empty.
        QVERIFY2(previewed.startsWith(u"1|"_s) && previewed.size() > 2, qPrintable(previewed));
        QVERIFY(message()->text().isEmpty());
        // The generated docx body contains the makeup line's total of 800.
        QVERIFY(QString::fromUtf8(DocxFixture::member(path, u"word/document.xml"_s)).contains(u"800"_s));
        auto *bar = window().findChild<QProgressBar *>(u"ProgressBar1"_s);
        QCOMPARE(bar->value(), 100);
        // The progress bar ends at 100 and its window is hidden again.
        QVERIFY(!bar->window()->isVisible());
        QVERIFY(messages().isEmpty());
    }

    void signedKindsAreDisabledWhenThePreviewCloses()
    {
        show();
        // The contract row starts with makeup and ceremony already signed (已签).
        QVERIFY(execute(db(),
                        u"insert into hetongbiao (定单号, 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, 婚庆合同) "
                        u"values (7, '已签', '未签', '未签', '未签', '未签', '已签')"_s));
        // The video contract is printed in its preview, which signs it.
        onNextModal<TFrmHetong>(this, [](TFrmHetong *preview) {
            // A printer that only reports success lets btn1's print path sign the video contract
            // without real printing.
            preview->setPrinter([](QTextDocument &, QWidget *) { return true; });
            child<QPushButton>(*preview, u"btn1"_s)->click();
            preview->reject();
        });
        button(u"btnsxht"_s)->click();
        QCOMPARE(value(db(), u"select 摄像合同 from hetongbiao where 定单号=7"_s), u"已签"_s);
        // After the preview closes, makeup, video (now signed) and ceremony are disabled, leaving
        // three kinds enabled.
        QCOMPARE(enabledKinds(), (QStringList{u"btnsyht"_s, u"btnhcht"_s, u"btnqtht"_s}));
        // Resetting re-enables all six kinds.
        button(u"btnreset"_s)->click();
        QCOMPARE(enabledKinds(), KindButtons);
        // Neither a later previewClosed nor reopening the window disables any kind again.
        tab()->previewClosed();
        window().close();
        show();
        QCOMPARE(enabledKinds(), KindButtons);
        QVERIFY(messages().isEmpty());
    }

    void refusalsAreTold()
    {
        show();
        int ready = 0;
        connect(tab(), &ContractTab::contractReady, this, [&ready] { ++ready; });
        // Deleting the photo template makes its button report 找不到合同模板 through the prompter, with
        // nothing left in the status label.
        QVERIFY(QFile::remove(m_ui->path(u"template/附件三-摄影服务约定.docx"_s)));
        button(u"btnsyht"_s)->click();
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().startsWith(u"找不到合同模板"_s), qPrintable(messages().first()));
        QVERIFY(message()->text().isEmpty());
        // No order number in the box: nothing is generated.
        orderBox()->clear();
        button(u"btnhzht"_s)->click();
        // An empty order box gives the NoOrder message, emits no contractReady and writes no file.
        QCOMPARE(messages().last(), ContractTab::NoOrder);
        QCOMPARE(ready, 0);
        QVERIFY(!QFileInfo::exists(m_ui->path(u"pact/2026-10-01/定单7-附件二-化妆服务约定.docx"_s)));
    }

    void theOneShotCeremonyContractOpensItsFolder()
    {
        show();
        int ready = 0;
        connect(tab(), &ContractTab::contractReady, this, [&ready] { ++ready; });
        // Button6 writes a ceremony contract named after the groom and bride into today's folder
        // and opens that folder, without emitting contractReady.
        button(u"Button6"_s)->click();
        const QString folder = m_ui->path(u"pact/2026-05-04"_s);
        QCOMPARE(m_ui->desktop.opened, QStringList{folder});
        QVERIFY(QFileInfo::exists(folder + u"/新郎-张三 新娘-李四-婚礼庆典合同.docx"_s));
        QCOMPARE(ready, 0);
        QVERIFY(messages().isEmpty());
    }
};

QTEST_MAIN(TestContractTab)
#include "tst_contracttab.moc"
