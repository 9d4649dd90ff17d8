/*
 * Builds the day-sheet dialog: four visible grids bound to TodayOrders datasets, two hidden totals
 * grids, a save button and a single-shot timer that runs the query shortly after each showing. On
 * showing, control goes showEvent → FormShow → the timer → Timer1Timer → a click on the hidden 查询
 * button → btn1Click, which checks the connection, loads the datasets and records the day it read.
 * btn3Click saves all six grids as one workbook named and dated by that recorded day, which stays
 * invalid until btn1Click has run once.
 */
#include "TFrmtodayorderinfo.h"

#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/RowPainter.h"
#include "stats/TodayOrders.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmtodayorderinfo::TFrmtodayorderinfo(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmtodayorderinfo"_s);
    setWindowTitle(u"当日定单信息"_s);
    setModal(true);
    buildControls();
    resize(1100, 760);

    // The 10 ms single-shot timer makes the query start from the event loop after showEvent has
    // returned, not inside it.
    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(u"Timer1"_s);
    m_Timer1->setSingleShot(true);
    m_Timer1->setInterval(10);
    connect(m_Timer1, &QTimer::timeout, this, &TFrmtodayorderinfo::Timer1Timer);
}

TFrmtodayorderinfo::~TFrmtodayorderinfo() = default;

void TFrmtodayorderinfo::buildControls()
{
    // Only the dataset models are taken from this TodayOrders; each is bound to its grid below.
    TodayOrders today(m_context.db, m_context.clock);
    auto *layout = new QVBoxLayout(this);
    // Each grid sits in its own titled group box, with alternating row colours and columns
    // refitted on every model reset. The stretch sets the group's share of the height: orders get
    // 3 parts and the other three lists 2 each, so orders take 3/9 of the space.
    auto addGrid = [this, layout](const QString &name, const QString &groupName, const QString &label,
                                  SharedDataset *dataset, int stretch) {
        auto *group = new QGroupBox(label, this);
        group->setObjectName(groupName);
        QTableView *grid = WindowKit::makeGrid(name, group);
        RowPainter::install(grid, RowPainter::Style::Alternating);
        grid->setModel(dataset);
        WindowKit::fitColumnsOnReset(grid);
        auto *groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(grid);
        layout->addWidget(group, stretch);
        return grid;
    };
    m_dbgrd1 = addGrid(u"dbgrd1"_s, u"grp1"_s, u"定单信息"_s, today.orders(), 3);
    m_dbgrd2 = addGrid(u"dbgrd2"_s, u"grp2"_s, u"耗材"_s, today.goods(), 2);
    m_dbgrd3 = addGrid(u"dbgrd3"_s, u"grp3"_s, u"花材"_s, today.flowers(), 2);
    m_dbgrd4 = addGrid(u"dbgrd4"_s, u"grp4"_s, u"人员"_s, today.staff(), 2);

    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"另存为"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btn3);
    layout->addLayout(commands);

    // Kept out of sight: the totals are saved with the sheet; the window runs the query itself and
    // is closed with the title bar or Esc.
    auto *hidden = new QGroupBox(u"信息汇总"_s, this);
    hidden->setObjectName(u"grp5"_s);
    hidden->hide();
    // The hidden grids get no row painter and no column fitting, since only their contents are
    // used, in the saved workbook.
    auto makeHiddenGrid = [hidden](const QString &name, SharedDataset *dataset) {
        QTableView *grid = WindowKit::makeGrid(name, hidden);
        grid->setModel(dataset);
        return grid;
    };
    m_dbgrd5 = makeHiddenGrid(u"dbgrd5"_s, today.goodsTotals());
    m_dbgrd6 = makeHiddenGrid(u"dbgrd6"_s, today.flowersTotals());
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"查询"_s, hidden);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"关闭"_s, hidden);

    // Only visible controls are in the tab chain; the hidden query and close buttons are left out.
    WindowKit::setTabChain({m_dbgrd1, m_dbgrd2, m_dbgrd3, m_dbgrd4, m_btn3});

    connect(m_btn1, &QPushButton::clicked, this, &TFrmtodayorderinfo::btn1Click);
    // 关闭 rejects the dialog, the same as Esc or the title bar.
    connect(m_btn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btn3, &QPushButton::clicked, this, &TFrmtodayorderinfo::btn3Click);
}

void TFrmtodayorderinfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmtodayorderinfo::FormShow() { m_Timer1->start(); }

void TFrmtodayorderinfo::Timer1Timer()
{
    m_Timer1->stop();
    // Clicking the button runs btn1Click through the same clicked connection a user's click would
    // use.
    m_btn1->click();
}

void TFrmtodayorderinfo::btn1Click()
{
    // When the database does not answer, this offers the connection window before the lists are
    // read.
    m_context.ensureConnection(this);
    TodayOrders today(m_context.db, m_context.clock);
    // The day is recorded before loading, so a failed load still leaves m_day at the day that was
    // tried.
    m_day = today.today();
    if (const Status loaded = today.load(); !loaded)
        m_context.prompter.message(this, loaded.message());
    // Focus goes back to the orders list so the keyboard works there straight after loading.
    m_dbgrd1->setFocus();
}

void TFrmtodayorderinfo::btn3Click()
{
    // When requireRows reports false for the orders grid, nothing is saved.
    if (!GridExport::requireRows(m_context, m_dbgrd1))
        return;
    // The sheet is dated by the day the lists were read, should the window stay open past midnight.
    const WorkbookLayout layout = TodayOrders::sheetLayout(
        m_day, {GridExport::section(m_dbgrd1), GridExport::section(m_dbgrd2), GridExport::section(m_dbgrd5),
                GridExport::section(m_dbgrd3), GridExport::section(m_dbgrd6), GridExport::section(m_dbgrd4)});
    GridExport::save(m_context, this, layout, TodayOrders::proposedFileName(m_day));
}
