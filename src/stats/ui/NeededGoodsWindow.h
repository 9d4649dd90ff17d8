#pragma once

#include "stats/NeededGoods.h"

#include <QDialog>

#include <optional>

struct AppContext;
class QDateEdit;
class QPushButton;
class QTableView;

// The goods the orders of a wedding-date range need, with their totals per goods name, saved
// as a workbook on request. One window serves both kinds; TFrmSearchordergoods (consumables)
// and TFrmSearchorderhuacai (flower materials) name them. Made once and shown modally many times.
class NeededGoodsWindow : public QDialog {
    Q_OBJECT

public:
    NeededGoodsWindow(AppContext &context, NeededGoods::Kind kind, QWidget *parent = nullptr);
    ~NeededGoodsWindow() override;

    NeededGoods::Kind kind() const { return m_kind; }

    // Handlers.
    void FormShow();
    void btn4Click();
    void btn3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    NeededGoods goods() const;

    AppContext &m_context;
    NeededGoods::Kind m_kind;
    // The range the grids list, which the workbook's date line and file name state.
    std::optional<NeededGoods::Range> m_listed;
    QDateEdit *m_dtpgzrqbegin = nullptr;
    QDateEdit *m_dtpgzrqend = nullptr;
    QPushButton *m_btn4 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QPushButton *m_btn3 = nullptr;
    QPushButton *m_btn2 = nullptr;
};

// "定单所需耗材": the consumables the orders need.
class TFrmSearchordergoods : public NeededGoodsWindow {
    Q_OBJECT

public:
    explicit TFrmSearchordergoods(AppContext &context, QWidget *parent = nullptr)
        : NeededGoodsWindow(context, NeededGoods::Kind::Consumables, parent)
    {
    }
};

// "定单所需花材": the flower materials the orders need.
class TFrmSearchorderhuacai : public NeededGoodsWindow {
    Q_OBJECT

public:
    explicit TFrmSearchorderhuacai(AppContext &context, QWidget *parent = nullptr)
        : NeededGoodsWindow(context, NeededGoods::Kind::Flowers, parent)
    {
    }
};
