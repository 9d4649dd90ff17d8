#pragma once

#include "finance/OrderProfit.h"

#include <QGroupBox>

struct AppContext;
class QLabel;

// "定单利润": what one order earned, its signed amount against every cost booked on it. Shown on
// the processing window's amounts tab and beside the overview's result list. The figures are
// read again each time the box becomes visible, since goods, staff and payments change them
// elsewhere.
class OrderProfitBox : public QGroupBox {
    Q_OBJECT

public:
    explicit OrderProfitBox(AppContext &context, QWidget *parent = nullptr);

    // Shows the figures of the order (0: none).
    void orderShown(qint64 orderNo);
    // Reads the figures of the order shown again.
    void refresh();

    // The text a figure is shown with: "9600 元", "-120.5 元"; a margin "23.5%".
    static QString amountText(Money amount);
    static QString marginText(std::optional<double> percent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFigures(const OrderProfit::Figures &figures);
    void clearFigures(const QString &why);

    AppContext &m_context;
    qint64 m_orderNo = 0;

    QLabel *m_lblqdje = nullptr;   // 签单金额
    QLabel *m_lblysje = nullptr;   // 已收金额
    QLabel *m_lblwfje = nullptr;   // 未付金额
    QLabel *m_lblhczc = nullptr;   // 耗材支出
    QLabel *m_lblhuacai = nullptr; // 花材支出
    QLabel *m_lblryzc = nullptr;   // 人员支出
    QLabel *m_lblqtzc = nullptr;   // 其他支出
    QLabel *m_lblzczj = nullptr;   // 支出合计
    QLabel *m_lbllr = nullptr;     // 利润
    QLabel *m_lbllrl = nullptr;    // 利润率
    QLabel *m_lblzt = nullptr;     // why no figures are shown
};
