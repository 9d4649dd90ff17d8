#pragma once

#include "admin/Users.h"

#include <QDialog>
#include <QList>

struct AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// "添加用户": the logon accounts of every shop with their roles and rights. A user is added to
// the logged-on shop, or clicked in the grid to be changed or deleted. Stored passwords are never
// shown: a clicked user's password boxes stay empty, and a change with both empty keeps the
// password. Made once and shown modally many times.
class TFrmUserset : public QDialog {
    Q_OBJECT

public:
    explicit TFrmUserset(AppContext &context, QWidget *parent = nullptr);
    ~TFrmUserset() override;

    // Handlers.
    void FormShow();
    void dbgrd1CellClick(const QModelIndex &index);
    void cbbqxChange();
    void btn1Click();
    void btn2Click();
    void btn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct RightBox {
        QCheckBox *box;
        bool Rights::*flag;
        bool followsRole; // disabled (and on a refresh unticked) for role "0"
    };

    void buildControls();
    // For role "0" the rights an ordinary user never has are unticked and disabled; for any other
    // choice they are enabled. A role chosen by hand leaves the ticks as they are.
    void refreshRights(bool untick);
    void selectShop(const QString &shop);
    void reopenList();
    UserForm typedUser() const;
    void clearField(Users::Field field);

    AppContext &m_context;
    QComboBox *m_edtshopid = nullptr;
    QLineEdit *m_edtusername = nullptr;
    QLineEdit *m_edtuserpwd = nullptr;
    QLineEdit *m_edtuserpwd2 = nullptr;
    QComboBox *m_cbbqx = nullptr;
    QList<RightBox> m_rights;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn3 = nullptr;
};
