#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTextDocument;

// "合同预览": shows a filled contract as it will print. Printing it marks the contract's kind
// signed for the order; the contract can also be saved as a PDF beside the Word file. On closing,
// the window reads which kinds of the order are signed, for its opener to disable their buttons.
class TFrmHetong : public QDialog {
    Q_OBJECT

public:
    explicit TFrmHetong(AppContext &context, QWidget *parent = nullptr);
    ~TFrmHetong() override;

    // Shows the contract at `docxPath`, of the kind with code `kindCode`, for the order. A file
    // that cannot be read is told to the user; the window then shows nothing and offers neither
    // printing nor export.
    bool open(const QString &docxPath, const QString &kindCode, qint64 orderNo);

    // Whether this showing marked the contract signed.
    bool signedNow() const { return m_signedNow; }
    // The order's signed kinds as read when the window was closed.
    const QStringList &signedKindsAtClose() const { return m_signedAtClose; }

    // Prints the document, normally through the print dialog; false when the user cancels.
    // Tests put their own in its place.
    using Printer = std::function<bool(QTextDocument &document, QWidget *parent)>;
    void setPrinter(Printer printer) { m_printer = std::move(printer); }

    // Where the PDF of a contract goes: beside it, with the suffix .pdf.
    static QString pdfPathFor(const QString &docxPath);

    // Handlers.
    void btn1Click();
    void btnpdfClick();

    void done(int result) override;

private:
    void buildControls();

    AppContext &m_context;
    QTextDocument *m_document = nullptr;
    QString m_docxPath;
    qint64 m_orderNo = 0;
    bool m_signedNow = false;
    QStringList m_signedAtClose;
    Printer m_printer;

    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btnpdf = nullptr;
    QLineEdit *m_edt1 = nullptr;
    QLabel *m_lbl1 = nullptr;
    QTextBrowser *m_office1 = nullptr;
};
