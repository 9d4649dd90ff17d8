#pragma once

#include "goods/ServiceGoods.h"

#include <QDialog>

struct AppContext;
class CategoryBrowser;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTableView;

// "服务信息录入": which goods each catalogue service needs. The upper part shows the catalogue
// as the catalogue window does (category tree, thumbnails, file list); the service pointed at
// there fills the three service boxes and lists its goods records in the grid. The lower part
// adds, replaces and removes records. The window is made once and shown many times; every
// showing checks the media folder and rebuilds the tree.
class TFrmShujufenlei : public QDialog {
    Q_OBJECT

public:
    explicit TFrmShujufenlei(AppContext &context, QWidget *parent = nullptr);
    ~TFrmShujufenlei() override;

    // The show-time steps: the media folder check (with the settings window once), the tree,
    // and the first category. False when the folder stays unusable.
    bool FormShow();

    // Handlers.
    void tv1Click();
    void ImageEnMView1ImageSelect(int index);
    void ImageEnMView1DblClick(int index);
    void ShellListView1Click(const QModelIndex &index);
    void ShellListView1DblClick(const QModelIndex &index);
    void dbgrd2CellClick(const QModelIndex &index);
    void btn3Click(); // 添加所需物品
    void btn8Click(); // 修改物品信息
    void btn4Click(); // 取消物品
    void btn2Click(); // 显示全部

    static const QString MediaFolderMissingMessage;
    static const QString MediaFolderUnusableMessage;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildLowerPart();
    ServiceGoods goods() const;
    ServiceKey shownService() const;
    ServiceGoods::Entry entry() const;
    void setServiceName(const QString &name);
    void loadService();
    void fitToWorkArea();
    void showFailure(const Error &error);

    AppContext &m_context;
    QString m_selectedFile;
    ServiceGoods::Record m_remembered; // the grid row last clicked

    CategoryBrowser *m_browser = nullptr;
    QGroupBox *m_grpmx = nullptr;
    QLineEdit *m_edtfwfl = nullptr;
    QLineEdit *m_edtxxfl = nullptr;
    QLineEdit *m_edtmc = nullptr;
    QLineEdit *m_edtsxwp = nullptr;
    QSpinBox *m_edtsl = nullptr;
    QDoubleSpinBox *m_edtdj = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QPushButton *m_btn3 = nullptr;
    QPushButton *m_btn8 = nullptr;
    QPushButton *m_btn4 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn5 = nullptr;
    QPushButton *m_btn6 = nullptr;
};
