/*
 * Previews one filled contract and records its signing. open() loads the .docx into a
 * QTextDocument shown in a read-only browser, and enables the print and PDF buttons only when
 * loading succeeded. Printing goes through m_printer, by default a print dialog on A4 with 20 mm
 * margins, and only an accepted print marks the contract's kind signed for the order; the kind
 * code sits in a hidden field. The PDF export writes beside the .docx with the same page layout.
 * On closing, done() reads the order's signed kinds again into m_signedAtClose for the opener.
 */
#include "TFrmHetong.h"

#include "contracts/ContractSigning.h"
#include "contracts/DocxDocument.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Contracts print on A4 with the margins of the templates' page set-up.
const QPageLayout ContractPage(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                               QPageLayout::Millimeter);

// Returns false when the dialog is cancelled, which btn1Click takes as not signed, and true once
// the document has gone to the printer.
bool printThroughDialog(QTextDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ContractPage);
    // The title set by open() becomes the print job's name.
    printer.setDocName(document.metaInformation(QTextDocument::DocumentTitle));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"打印合同"_s);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    document.print(&printer);
    return true;
}

} // namespace

TFrmHetong::TFrmHetong(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_document(new QTextDocument(this))
    , m_printer(printThroughDialog)
{
    setObjectName(u"TFrmHetong"_s);
    setWindowTitle(u"合同预览"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setModal(true);
    buildControls();
    resize(967, 765);
}

TFrmHetong::~TFrmHetong() = default;

void TFrmHetong::buildControls()
{
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"打印合同"_s, this);
    m_btn1->setToolTip(u"打印本合同，并记为已签"_s);
    m_btnpdf = WindowKit::makeButton(u"btnpdf"_s, u"导出PDF"_s, this);
    m_btnpdf->setToolTip(u"在合同文件旁保存一份PDF"_s);
    // The kind of the contract shown; kept out of sight.
    m_edt1 = new QLineEdit(this);
    m_edt1->setObjectName(u"edt1"_s);
    m_edt1->setReadOnly(true);
    m_edt1->hide();
    m_lbl1 = new QLabel(u"合同标志"_s, this);
    m_lbl1->setObjectName(u"lbl1"_s);
    m_lbl1->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btnpdf);
    buttons->addWidget(m_lbl1);
    buttons->addWidget(m_edt1);
    buttons->addStretch();

    m_office1 = new QTextBrowser(this);
    m_office1->setObjectName(u"office1"_s);
    m_office1->setReadOnly(true);
    m_office1->setOpenLinks(false);
    // The browser shows this same document object, so loading into m_document updates the view.
    m_office1->setDocument(m_document);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_office1, 1);

    connect(m_btn1, &QPushButton::clicked, this, &TFrmHetong::btn1Click);
    connect(m_btnpdf, &QPushButton::clicked, this, &TFrmHetong::btnpdfClick);
    // Both stay off until open() has loaded a document.
    m_btn1->setEnabled(false);
    m_btnpdf->setEnabled(false);
}

QString TFrmHetong::pdfPathFor(const QString &docxPath)
{
    const QFileInfo file(docxPath);
    // pact/d/couple.docx gives pact/d/couple.pdf; completeBaseName keeps inner dots, so a.b.docx
    // gives a.b.pdf.
    return QDir(file.path()).filePath(file.completeBaseName() + u".pdf"_s);
}

bool TFrmHetong::open(const QString &docxPath, const QString &kindCode, qint64 orderNo)
{
    // Path, order and kind are stored before loading, so done() still queries this order's signed
    // kinds even after a failed load.
    m_docxPath = docxPath;
    m_orderNo = orderNo;
    m_edt1->setText(kindCode);
    const Status loaded = DocxDocument::load(docxPath, *m_document);
    if (!loaded) {
        // A failed load clears any earlier contract, so nothing left from before can be printed or
        // exported.
        m_document->clear();
        m_btn1->setEnabled(false);
        m_btnpdf->setEnabled(false);
        m_context.prompter.message(this, loaded.message(), {}, Prompter::Icon::Warning);
        return false;
    }
    m_document->setMetaInformation(QTextDocument::DocumentTitle, QFileInfo(docxPath).completeBaseName());
    // Starts the view at the top of the contract.
    m_office1->moveCursor(QTextCursor::Start);
    m_btn1->setEnabled(true);
    m_btnpdf->setEnabled(true);
    return true;
}

void TFrmHetong::btn1Click()
{
    // Without a connection nothing is printed, since the signing could not be recorded.
    if (!m_context.ensureConnection(this))
        return;
    if (!m_printer(*m_document, this))
        return; // printing cancelled: the contract is not signed
    // Signing is recorded only after an accepted print; a failed record is reported and
    // m_signedNow keeps its earlier value.
    if (const Status marked = ContractSigning::markSigned(m_context.db, m_orderNo, m_edt1->text()); !marked) {
        m_context.prompter.message(this, marked.message(), {}, Prompter::Icon::Warning);
        return;
    }
    m_signedNow = true;
}

void TFrmHetong::btnpdfClick()
{
    const QString path = pdfPathFor(m_docxPath);
    // Written whole under a temporary name, then renamed over an earlier export.
    QSaveFile file(path);
    // If the file cannot be opened nothing is written and the commit is skipped.
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter writer(&file);
        writer.setPageLayout(ContractPage);
        // 300 dots per inch.
        writer.setResolution(300);
        writer.setTitle(m_document->metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(u"Zuva"_s);
        m_document->print(&writer);
    }
    // commit() renames the temporary file over the target; after a failed open or write an earlier
    // export stays as it was.
    written = written && file.commit();
    if (!written) {
        m_context.prompter.message(this,
                                   u"无法保存PDF文件："_s + QDir::toNativeSeparators(path)
                                       + u"\n请检查文件夹能否写入，以及该文件是否正被其他程序打开。"_s,
                                   {}, Prompter::Icon::Warning);
        return;
    }
    m_context.prompter.message(this, u"合同已导出为PDF：\n"_s + QDir::toNativeSeparators(path));
}

void TFrmHetong::done(int result)
{
    // What the opener needs to disable the buttons of the kinds now signed.
    m_signedAtClose.clear();
    // Without a connection m_signedAtClose stays empty.
    if (m_context.ensureConnection(this)) {
        const Result<QStringList> kinds = ContractSigning::signedKinds(m_context.db, m_orderNo);
        if (kinds)
            m_signedAtClose = *kinds;
        else
            m_context.prompter.message(this, kinds.message(), {}, Prompter::Icon::Warning);
    }
    // The base done() runs only after the query, so the list is ready before the dialog reports
    // its closing.
    QDialog::done(result);
}
