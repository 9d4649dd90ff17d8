/*
 * Builds the contract tab's controls and runs contract generation for one order. Each kind button
 * carries its kind code into generateClick, which reads the order number from the read-only order
 * box, picks the folder date and runs ContractGeneration through produce; produce keeps the
 * progress window up and reports any failure. A written path goes out through contractReady. The
 * kind buttons are stored in the same order as ContractKinds::all(), so previewClosed can disable
 * signed kinds by position, and btnresetClick or a new showing enables them all again.
 * ceremonyContract takes its order number from the shared run state instead of the box, and opens
 * the folder of the written file.
 */
#include "ContractTab.h"

#include "TFrmreplaceprg.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "contracts/ContractGeneration.h"
#include "contracts/ContractKinds.h"
#include "contracts/ContractSigning.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

const QString ContractTab::Working = u"请稍候正在生成合同..."_s;
const QString ContractTab::NoOrder = u"没有可生成合同的定单，请先在服务明细中选择定单的服务项目"_s;

namespace {

// Paired with ContractKinds::all() by index: the i-th kind's button gets the i-th caption.
const QStringList Captions = {u"生成化妆合同"_s, u"生成摄像合同"_s,     u"生成摄影合同"_s,
                              u"生成婚车合同"_s, u"生成其他约定合同"_s, u"生成庆典合同"_s};

} // namespace

ContractTab::ContractTab(AppContext &context, QWidget *page, QLineEdit *orderBox)
    : QWidget(page)
    , m_context(context)
    , m_edthtddh(orderBox)
{
    setObjectName(u"ContractTab"_s);

    m_lbl17 = new QLabel(u"订单号"_s, this);
    m_lbl17->setObjectName(u"lbl17"_s);
    // The box is reparented onto this tab and made read-only, so it shows the order number rather
    // than taking one.
    m_edthtddh->setParent(this);
    m_edthtddh->setReadOnly(true);
    m_edthtddh->setVisible(true);
    m_lbl17->setBuddy(m_edthtddh);
    m_lblmsg = new QLabel(this);
    m_lblmsg->setObjectName(u"lblmsg"_s);

    auto *number = new QHBoxLayout;
    number->addWidget(m_lbl17);
    number->addWidget(m_edthtddh);
    number->addStretch(1);

    auto *buttons = new QGridLayout;
    const QList<ContractKind> &kinds = ContractKinds::all();
    for (int i = 0; i < kinds.size(); ++i) {
        const QString code = kinds.at(i).code;
        QPushButton *button = WindowKit::makeButton(kinds.at(i).button, Captions.at(i), this);
        // The code is captured by value, so each button calls generateClick with its own kind; the
        // second button passes kinds.at(1).code.
        connect(button, &QPushButton::clicked, this, [this, code] { generateClick(code); });
        // Three buttons per row: kinds 0 to 2 fill row 0 and kinds 3 to 5 fill row 1, so with six
        // kinds the reset button takes row 2 alone.
        buttons->addWidget(button, i / 3, i % 3);
        m_kindButtons << button;
    }
    m_btnreset = WindowKit::makeButton(u"btnreset"_s, u"重新生成合同"_s, this);
    m_btn26 = WindowKit::makeButton(u"btn26"_s, u"关闭"_s, this);
    m_btn26->hide();
    buttons->addWidget(m_btnreset, 2, 0);
    connect(m_btnreset, &QPushButton::clicked, this, &ContractTab::btnresetClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(number);
    layout->addLayout(buttons);
    layout->addWidget(m_lblmsg);
    layout->addStretch(1);
    // The page must already have a layout; the tab adds itself to it.
    page->layout()->addWidget(this);

    m_progress = new TFrmreplaceprg(this);
}

// The order number is not used: each showing simply enables every kind again.
void ContractTab::orderShown(qint64) { btnresetClick(); }

void ContractTab::btnresetClick()
{
    for (QPushButton *button : std::as_const(m_kindButtons))
        button->setEnabled(true);
}

void ContractTab::previewClosed()
{
    m_context.ensureConnection(window());
    qint64 orderNo = 0;
    // An empty or non-numeric order box leaves the buttons as they are, with no message.
    if (!orderNumber(m_edthtddh->text(), orderNo))
        return;
    const Result<QStringList> signedKinds = ContractSigning::signedKinds(m_context.db, orderNo);
    if (!signedKinds) {
        m_context.prompter.message(window(), signedKinds.message());
        return;
    }
    const QList<ContractKind> &kinds = ContractKinds::all();
    // m_kindButtons was filled in this same order, so index i names the same kind in both lists.
    for (int i = 0; i < kinds.size(); ++i) {
        if (signedKinds->contains(kinds.at(i).code))
            m_kindButtons.at(i)->setEnabled(false);
    }
}

bool ContractTab::orderNumber(const QString &text, qint64 &orderNo)
{
    bool whole = false;
    // After trimming, " 123 " gives 123 and true, while "" or "12a" gives false.
    orderNo = text.trimmed().toLongLong(&whole);
    return whole;
}

QString ContractTab::produce(const std::function<Result<QString>(const DocxFiller::Progress &)> &generate)
{
    // Reset before showing, so the window does not start at the last run's final fraction.
    m_progress->setFraction(0);
    m_progress->show();
    // generate runs to its end inside this call, and its callback passes each fraction straight to
    // the window.
    const Result<QString> path = generate([this](double done) { m_progress->setFraction(done); });
    m_progress->hide();
    // The window is hidden before any message; the empty string tells callers that nothing was
    // written.
    if (!path) {
        m_context.prompter.message(window(), path.message());
        return {};
    }
    return *path;
}

void ContractTab::generateClick(const QString &kindCode)
{
    const ContractKind *kind = ContractKinds::byCode(kindCode);
    // An unknown kind code does nothing.
    if (!kind)
        return;
    m_context.ensureConnection(window());
    qint64 orderNo = 0;
    if (!orderNumber(m_edthtddh->text(), orderNo)) {
        m_context.prompter.message(window(), NoOrder);
        return;
    }
    m_lblmsg->setText(Working);
    // The folder is named after the wedding date the window shows, that of the order.
    const Result<QDate> wedding = ContractData::weddingDate(m_context.db, orderNo);
    // Today is used when the date can't be read or isn't valid, so an order without a wedding date
    // is still written, into today's folder.
    const QDate folderDate = wedding.ok() && wedding->isValid() ? *wedding : m_context.clock.today();
    // The lambda captures by reference; produce calls it at once, before this function returns.
    const QString path = produce([&](const DocxFiller::Progress &progress) {
        return ContractGeneration::generate(m_context.db, m_context.state.appFolder, *kind, orderNo, folderDate,
                                            m_context.clock, progress);
    });
    if (!path.isEmpty())
        Q_EMIT contractReady(path, kindCode);
    // Cleared after success and failure alike.
    m_lblmsg->clear();
}

void ContractTab::ceremonyContract(const ContractData::Couple &couple)
{
    m_context.ensureConnection(window());
    qint64 orderNo = 0;
    // Unlike generateClick, the order number comes from the run state's selected order, not the
    // order box.
    if (!orderNumber(m_context.state.selectedOrderNo, orderNo)) {
        m_context.prompter.message(window(), NoOrder);
        return;
    }
    const QString path = produce([&](const DocxFiller::Progress &progress) {
        return ContractGeneration::generateCeremony(m_context.db, m_context.state.appFolder, orderNo, couple,
                                                    m_context.clock, progress);
    });
    if (!path.isEmpty())
        m_context.desktop.open(QFileInfo(path).path());
}
