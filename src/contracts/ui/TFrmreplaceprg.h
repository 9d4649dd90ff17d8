#pragma once

#include <QDialog>

class QProgressBar;

// "正在为您生成合同, 请稍等...": shown while a contract is filled, its bar following the fill.
// No system buttons; it closes itself when the fill is done.
class TFrmreplaceprg : public QDialog {
    Q_OBJECT

public:
    explicit TFrmreplaceprg(QWidget *parent = nullptr);

    // The share of the fill done, 0 to 1; the bar shows it out of 100.
    void setFraction(double fraction);

    static const QString Caption;

private:
    QProgressBar *m_ProgressBar1 = nullptr;
};
