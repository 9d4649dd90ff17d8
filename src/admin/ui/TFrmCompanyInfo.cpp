/*
 * Lets the user enter the company's name, address, contact person and telephone, and stores them
 * as one record through CompanyRecord. The constructor builds four length-limited edits, each with
 * a red required marker, plus two buttons. Each non-spontaneous show runs FormShow, which loads
 * the stored record into the boxes. 提交 sends the four texts back to CompanyRecord::save. Every
 * call makes a new CompanyRecord over the context's database, so the dialog keeps no copy of the
 * record between showings.
 */
#include "TFrmCompanyInfo.h"

#include "admin/CompanyRecord.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyInfo::TFrmCompanyInfo(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmCompanyInfo"_s);
    setWindowTitle(u"公司信息录入"_s);
    setModal(true);

    auto *fields = new QGridLayout;
    // Each call appends one row to the grid, with the caption in column 0, the edit in column 1
    // and the marker in column 2. rowCount() gives the row after those already added, so the call
    // order below is the row order on screen.
    const auto addField = [this, fields](const QString &name, const QString &caption) {
        const int row = fields->rowCount();
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(CompanyRecord::MaxLength);
        // Half the advance of MaxLength wide characters. For example, a limit of 40 gives the
        // width of 20 such characters, so a full-width text of half the limit fits without
        // scrolling.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(CompanyRecord::MaxLength, u'国')) / 2);
        auto *required = new QLabel(u"*"_s, this);
        required->setObjectName(name + u"Required"_s);
        required->setStyleSheet(u"color: red;"_s);
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(edit, row, 1);
        fields->addWidget(required, row, 2);
        return edit;
    };
    m_edtgsmc = addField(u"edtgsmc"_s, u"公司名称"_s);
    m_edtgsdz = addField(u"edtgsdz"_s, u"公司地址"_s);
    m_edtlxr = addField(u"edtlxr"_s, u"联系人"_s);
    m_edtdh = addField(u"edtdh"_s, u"电话"_s);

    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"提交"_s, this);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"关闭"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    // The tab order runs down the four boxes and then to the buttons; the markers and captions
    // take no focus.
    WindowKit::setTabChain({m_edtgsmc, m_edtgsdz, m_edtlxr, m_edtdh, m_btn1, m_btn2});
    connect(m_btn1, &QPushButton::clicked, this, &TFrmCompanyInfo::btn1Click);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmCompanyInfo::btn2Click);
}

void TFrmCompanyInfo::showEvent(QShowEvent *event)
{
    // The base handler runs first, and FormShow then fills the boxes of a window that is already
    // being shown.
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

// A load that fails shows nothing. The boxes keep whatever they held, and focus still goes to the
// name.
void TFrmCompanyInfo::FormShow()
{
    // A stored text fills its box; an empty one leaves the box as it was.
    if (const Result<CompanyRecord::Company> stored = CompanyRecord(m_context.db).load()) {
        const std::pair<QLineEdit *, QString> boxes[] = {{m_edtgsmc, stored->name},
                                                         {m_edtgsdz, stored->address},
                                                         {m_edtlxr, stored->contact},
                                                         {m_edtdh, stored->phone}};
        for (const auto &[box, text] : boxes) {
            if (!text.isEmpty())
                box->setText(text);
        }
    }
    m_edtgsmc->setFocus();
}

void TFrmCompanyInfo::btn1Click()
{
    // The texts are passed as typed, untrimmed, and any checking is left to save.
    const CompanyRecord::Company typed{m_edtgsmc->text(), m_edtgsdz->text(), m_edtlxr->text(), m_edtdh->text()};
    // On failure the window stays open with the typed text. A database error shows a warning icon;
    // every other error kind shows an information icon.
    if (const Status saved = CompanyRecord(m_context.db).save(typed); !saved) {
        m_context.prompter.message(this, saved.message(), QString(),
                                   saved.error().kind == ErrorKind::Database ? Prompter::Icon::Warning
                                                                             : Prompter::Icon::Information);
        return;
    }
    // Success only reports. The dialog stays open, and 关闭 closes it.
    m_context.prompter.message(this, CompanyRecord::Saved);
}

// Only 关闭 ends the dialog, so exec() returns Rejected even after a successful 提交.
void TFrmCompanyInfo::btn2Click() { reject(); }
