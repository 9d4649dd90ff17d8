#pragma once

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "goods/Allocation.h"

#include <QWidget>

struct AppContext;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// One goods tab of the effective-order processing window: "选择所需耗材" or "选择所需花材". The tree
// lists what the clicked service line needs; choosing an item takes its quantity and price from
// the goods record, "选择" allocates it to the line, "删除" removes the clicked allocation,
// "显示全部" lists every allocation of the order and "另存为" saves that list with the customer.
//
// The controls carry the names of their kind: tv1, edtwpmc, edtsxsl, edtdj, btn4, dbgrd3, btn5,
// btn6, btn18 for consumables; tv2, edthcmc, edthcsl, edthcdj, btn12, dbgrd5, btn13, btn14, btn19
// for flowers.
class AllocationTab : public QWidget {
    Q_OBJECT

public:
    // Fills `page` (which has a box layout) with the tab's controls.
    AllocationTab(AppContext &context, Allocation::Kind kind, QWidget *page);

    Allocation::Kind kind() const { return m_kind; }

    // A service line was clicked: the tree shows what it needs when it is of this tab's kind,
    // and the list its allocations; otherwise the tree is emptied.
    void lineSelected(qint64 orderNo, const OrderLineKey &line);
    // The window shows an order: nothing is chosen, the list shows all its allocations.
    void orderShown(qint64 orderNo);

    // Handlers.
    void treeItemChosen(QTreeWidgetItem *item);
    void selectClick();
    void gridCellClick(const QModelIndex &index);
    void deleteClick();
    void showAllClick();
    void exportClick();

    static const QString ConsumablesTitle;
    static const QString FlowersTitle;

private:
    Allocation allocation() const;
    void report(const Error &error);

    AppContext &m_context;
    Allocation::Kind m_kind;

    // Working state.
    qint64 m_orderNo = 0;
    OrderLineKey m_line;    // the clicked service line, when it is of this tab's kind
    Allocation::Row m_row;  // the allocation row last clicked in the list
    bool m_showAll = false; // the list shows all allocations of the order
    Money m_total;          // of what the list shows

    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_item = nullptr;
    QSpinBox *m_quantity = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QPushButton *m_select = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_showAllButton = nullptr;
    QPushButton *m_export = nullptr;
};
