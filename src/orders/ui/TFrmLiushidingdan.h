#pragma once

#include <QDialog>

struct AppContext;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTableView;

// "失效定单": turns the orders whose wedding date passed while nobody opened them into lost
// orders, then lists the lost orders of every shop or of one, painted by the quarter of their
// wedding month. Made once and shown modally many times; every showing searches afresh.
class TFrmLiushidingdan : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLiushidingdan(AppContext &context, QWidget *parent = nullptr);
    ~TFrmLiushidingdan() override;

    // Handlers.
    void FormShow();
    void btn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    AppContext &m_context;
    QRadioButton *m_rbfdbh = nullptr;
    QComboBox *m_cbbfdbh = nullptr;
    QRadioButton *m_rbqbdd = nullptr;
    QPushButton *m_btn1 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn3 = nullptr;
};
