/*
 * Shows the stock for counting in a modal, read-only dialog. The tree of item names is reloaded at
 * each showing. Choosing a node points the grid at Stock's item-info dataset and has Stock fill
 * it. The query button turns the checked radio button into a Stock::Filter, points the grid at the
 * query dataset and has Stock fill it. The grid is painted with the stock-limit row style. The
 * export button saves whatever the grid shows under Stock::ExportTitle.
 */
#include "TFrmKucunPandian.h"

#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "goods/Stock.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmKucunPandian::TFrmKucunPandian(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmKucunPandian"_s);
    setWindowTitle(u"库存盘点"_s);
    setModal(true);
    buildControls();
    resize(1000, 640);
}

TFrmKucunPandian::~TFrmKucunPandian() = default;

void TFrmKucunPandian::buildControls()
{
    auto *grpTree = new QGroupBox(u"库存全部物品"_s, this);
    grpTree->setObjectName(u"grpkcqbwp"_s);
    m_tv1 = new QTreeWidget(grpTree);
    m_tv1->setObjectName(u"tv1"_s);
    m_tv1->setHeaderHidden(true);
    m_tv1->setRootIsDecorated(false);
    // The tree only serves to choose an item, so its names cannot be edited.
    m_tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *treeLayout = new QVBoxLayout(grpTree);
    treeLayout->addWidget(m_tv1);

    auto *search = new SearchPanel(u"grpcxtj"_s, u"选择查询条件"_s, this);
    m_rbwpmc = search->addCriterion(u"rbwpmc"_s, u"物品名称"_s, 0, 0);
    m_edtwpmc = search->addText(m_rbwpmc, u"edtwpmc"_s, 0, 1);
    m_rbcc = search->addCriterion(u"rbcc"_s, u"超储"_s, 0, 2);
    m_rbqh = search->addCriterion(u"rbqh"_s, u"缺货"_s, 0, 3);
    m_rbqb = search->addCriterion(u"rbqb"_s, u"全部"_s, 0, 4);
    // 全部 is checked from the start, so a query run without a choice lists every item.
    m_rbqb->setChecked(true);
    m_btn1 = search->addSearchButton(u"btn1"_s, u"查询"_s, 0, 5);

    auto *grpGrid = new QGroupBox(u"查询信息"_s, this);
    grpGrid->setObjectName(u"grpcxxx"_s);
    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, grpGrid);
    RowPainter::install(m_dbgrd2, RowPainter::Style::StockLimits);
    // The grid shows either the tree's choice or the query's list, each fitted when it is read.
    Stock stock(m_context.db);
    // Setting each dataset in turn installs column fitting for both. The grid ends up showing the
    // query dataset until a tree node is chosen.
    for (SharedDataset *dataset : {stock.itemInfoDataset(), stock.queryDataset()}) {
        m_dbgrd2->setModel(dataset);
        WindowKit::fitColumnsOnReset(m_dbgrd2);
    }
    auto *gridLayout = new QVBoxLayout(grpGrid);
    gridLayout->addWidget(m_dbgrd2);

    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"导出数据"_s, this);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btn2);
    commands->addWidget(m_btn3);

    auto *right = new QVBoxLayout;
    right->addWidget(search);
    right->addWidget(grpGrid, 1);
    right->addLayout(commands);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(grpTree, 1);
    layout->addLayout(right, 4);

    WindowKit::setTabChain({m_tv1, m_rbwpmc, m_edtwpmc, m_rbcc, m_rbqh, m_rbqb, m_btn1, m_dbgrd2, m_btn2, m_btn3});

    connect(m_tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { tv1Click(current); });
    connect(m_tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv1Click(node); });
    // The query runs on the panel's search request, not on the button's own clicked signal.
    connect(search, &SearchPanel::searchRequested, this, &TFrmKucunPandian::btn1Click);
    WindowKit::exportOnClick(m_btn2, m_context, m_dbgrd2, Stock::ExportTitle, [] { return Stock::ExportTitle; });
    connect(m_btn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmKucunPandian::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmKucunPandian::FormShow()
{
    m_context.ensureConnection(this);
    // The blocker stops the clear and refill from running tv1Click while the tree is rebuilt.
    const QSignalBlocker quiet(m_tv1);
    m_tv1->clear();
    if (const Result<QStringList> nodes = Stock(m_context.db).treeNodes()) {
        for (const QString &name : *nodes)
            new QTreeWidgetItem(m_tv1, {name});
    } else {
        // Unlike the tree read on showing, a failed read here reports Stock's message.
        m_context.prompter.message(this, nodes.message());
    }
}

void TFrmKucunPandian::tv1Click(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_context.ensureConnection(this);
    Stock stock(m_context.db);
    // The model is switched before Stock reads, so even a failed read leaves the grid on the
    // item-info dataset.
    m_dbgrd2->setModel(stock.itemInfoDataset());
    if (const Status shown = stock.showItemInfo(node->text(0)); !shown)
        m_context.prompter.message(this, shown.message());
}

void TFrmKucunPandian::btn1Click()
{
    m_context.ensureConnection(this);
    Stock stock(m_context.db);
    m_dbgrd2->setModel(stock.queryDataset());
    // The name choice is tested first and All is the fallback. The name field's text is passed
    // whatever filter is chosen.
    Stock::Filter filter = Stock::Filter::All;
    if (m_rbwpmc->isChecked())
        filter = Stock::Filter::Name;
    else if (m_rbcc->isChecked())
        filter = Stock::Filter::OverStock;
    else if (m_rbqh->isChecked())
        filter = Stock::Filter::Shortage;
    if (const Status found = stock.search(filter, m_edtwpmc->text()); !found)
        m_context.prompter.message(this, found.message());
}
