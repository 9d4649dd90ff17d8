#pragma once

#include "admin/StaffRecords.h"

#include <QDialog>

struct AppContext;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// "工作人员录入": the people who can be assigned to orders. A row click fills the boxes and
// remembers the member's name and telephone (edtxm, edtdh), which 修改信息 replaces; 删除人员
// deletes every selected row. Enter moves through the boxes and, in 地址, adds the member.
class TFrmWorkerset : public QDialog {
    Q_OBJECT

public:
    explicit TFrmWorkerset(AppContext &context, QWidget *parent = nullptr);

    // Handlers.
    void FormShow();
    void dbgrd1CellClick(const QModelIndex &index);
    void btn1Click(); // 添加人员
    void btn4Click(); // 修改信息
    void btn5Click(); // 删除人员

protected:
    void showEvent(QShowEvent *event) override;

private:
    StaffRecords staff() const;
    StaffRecords::Member typed() const;
    StaffRecords::Key remembered() const;
    void clearBoxes();
    void showFailure(const Error &error);

    AppContext &m_context;
    QLineEdit *m_edtname = nullptr;
    QLineEdit *m_edtzhiwu = nullptr;
    QLineEdit *m_edtdianhua = nullptr;
    QLineEdit *m_edtyongjin = nullptr;
    QLineEdit *m_edtyouxiang = nullptr;
    QLineEdit *m_edtdizhi = nullptr;
    QLineEdit *m_edtxm = nullptr;
    QLineEdit *m_edtdh = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn4 = nullptr;
    QPushButton *m_btn5 = nullptr;
};
