#pragma once

#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

struct AppContext;
class QDateEdit;
class QPushButton;
class QTableView;

// "工作人员查询": management lists the staff assignments of every shop by working date and saves
// the list as a workbook. The window is made once and shown many times.
class TFrmSearchWorker : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSearchWorker(AppContext &context, QWidget *parent = nullptr);
    ~TFrmSearchWorker() override;

    // Handlers.
    void FormShow();
    void btn1Click();
    void btn2Click();

    static const QString SheetName;
    static const QString FileSuffix;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    AppContext &m_context;
    // The range the list shows, for the workbook's date line and file name.
    std::optional<std::pair<QDate, QDate>> m_shown;

    QDateEdit *m_dtpgzrqbegin = nullptr;
    QDateEdit *m_dtpgzrqend = nullptr;
    QPushButton *m_btn1 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn3 = nullptr;
};
