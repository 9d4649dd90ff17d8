#pragma once

#include "contracts/ContractData.h"

#include <QWidget>

#include <functional>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmreplaceprg;

// The tab "合同信息" of the effective-order processing window: one button per contract kind
// generates that contract of the order in edthtddh into pact/<wedding date>/, then hands it to the
// preview (contractReady). Kinds signed for the order are disabled when the preview closes, until
// "重新生成合同" or the next showing of the window. It also makes the one-shot ceremony contract
// of the window's "生成&&预览合同", named after the couple and shown in its folder.
class ContractTab : public QWidget {
    Q_OBJECT

public:
    // Fills `page` (which has a box layout); `orderBox` is the window's edthtddh, placed on the tab.
    ContractTab(AppContext &context, QWidget *page, QLineEdit *orderBox);

    // The window is shown: every kind may be generated again.
    void orderShown(qint64 orderNo);
    // The preview was closed: the kinds signed for the order are disabled.
    void previewClosed();
    // The one-shot ceremony contract of the selected order, for the couple shown.
    void ceremonyContract(const ContractData::Couple &couple);

    // Handlers.
    void generateClick(const QString &kindCode);
    void btnresetClick();

    static const QString Working;
    static const QString NoOrder;

Q_SIGNALS:
    // A contract was written: the preview shows it (modally) for the kind.
    void contractReady(const QString &path, const QString &kindCode);

private:
    // Fills through `generate` with the progress window up; the path, or empty after telling why.
    QString produce(const std::function<Result<QString>(const DocxFiller::Progress &)> &generate);
    bool orderNumber(const QString &text, qint64 &orderNo);

    AppContext &m_context;
    QLineEdit *m_edthtddh = nullptr;
    QLabel *m_lbl17 = nullptr;
    QLabel *m_lblmsg = nullptr;
    QList<QPushButton *> m_kindButtons; // in kind order
    QPushButton *m_btnreset = nullptr;
    QPushButton *m_btn26 = nullptr;
    TFrmreplaceprg *m_progress = nullptr;
};
