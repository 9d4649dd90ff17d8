/*
 * Builds the needed-goods dialog for one kind: two date pickers and a search button above a lines
 * grid and a totals grid, with save and close buttons below. Each handler makes a fresh
 * NeededGoods for the window's kind. The grids hold that service's shared datasets, so they show
 * whatever a search opens into them. btn4Click remembers the range it listed, so that btn3Click
 * can name and title the saved workbook with it.
 */
#include "NeededGoodsWindow.h"

#include "app/Clock.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NeededGoodsWindow::NeededGoodsWindow(AppContext &context, NeededGoods::Kind kind, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_kind(kind)
{
    // Only Flowers picks the flower names and title; any other kind gets the consumables ones.
    const bool flowers = kind == NeededGoods::Kind::Flowers;
    setObjectName(flowers ? u"TFrmSearchorderhuacai"_s : u"TFrmSearchordergoods"_s);
    setWindowTitle(flowers ? u"定单所需花材"_s : u"定单所需耗材"_s);
    setModal(true);
    buildControls();
    resize(1000, 680);
}

NeededGoodsWindow::~NeededGoodsWindow() = default;

// NeededGoods holds only the database reference and the kind, so making one per call keeps no
// state between calls.
NeededGoods NeededGoodsWindow::goods() const { return NeededGoods(m_context.db, m_kind); }

void NeededGoodsWindow::buildControls()
{
    m_dtpgzrqbegin = WindowKit::makeDateEdit(u"dtpgzrqbegin"_s, this);
    m_dtpgzrqend = WindowKit::makeDateEdit(u"dtpgzrqend"_s, this);
    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"查询"_s, this);

    auto *criteria = new QHBoxLayout;
    auto *label = new QLabel(u"婚礼日期"_s, this);
    label->setBuddy(m_dtpgzrqbegin);
    criteria->addWidget(label);
    criteria->addWidget(m_dtpgzrqbegin);
    criteria->addWidget(new QLabel(u"->"_s, this));
    criteria->addWidget(m_dtpgzrqend);
    criteria->addSpacing(16);
    criteria->addWidget(m_btn4);
    criteria->addStretch();

    NeededGoods service = goods();
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    // The grids keep these dataset pointers for the window's life, so a later search shows up in
    // them without setting a model again.
    m_dbgrd1->setModel(service.lines());
    RowPainter::install(m_dbgrd1, RowPainter::Style::Season);
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    m_dbgrd2 = WindowKit::makeGrid(u"dbgrd2"_s, this);
    m_dbgrd2->setModel(service.totals());
    RowPainter::install(m_dbgrd2, RowPainter::Style::Alternating);
    WindowKit::fitColumnsOnReset(m_dbgrd2);

    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"另存为"_s, this);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"关闭"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn3);
    buttons->addWidget(m_btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(m_dbgrd1, 3);
    layout->addWidget(m_dbgrd2, 2);
    layout->addLayout(buttons);

    WindowKit::setTabChain({m_dtpgzrqbegin, m_dtpgzrqend, m_btn4, m_dbgrd1, m_dbgrd2, m_btn3, m_btn2});

    connect(m_btn4, &QPushButton::clicked, this, &NeededGoodsWindow::btn4Click);
    connect(m_btn3, &QPushButton::clicked, this, &NeededGoodsWindow::btn3Click);
    // Close only rejects the dialog; m_listed and the grids keep their contents for the next
    // showing.
    connect(m_btn2, &QPushButton::clicked, this, &QDialog::reject);
}

void NeededGoodsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void NeededGoodsWindow::FormShow()
{
    // Each new showing resets both pickers to today but leaves m_listed, so a save before
    // searching again still uses the last listed range.
    const QDate today = m_context.clock.today();
    m_dtpgzrqbegin->setDate(today);
    m_dtpgzrqend->setDate(today);
    m_dtpgzrqbegin->setFocus();
}

void NeededGoodsWindow::btn4Click()
{
    m_context.ensureConnection(this);
    const Result<NeededGoods::Range> listed = goods().search(m_dtpgzrqbegin->date(), m_dtpgzrqend->date());
    if (!listed) {
        // A failed search clears m_listed, so a later save falls back to the pickers' range.
        m_listed.reset();
        m_context.prompter.message(this, listed.message());
        return;
    }
    // A range picked backwards is listed from its earlier day; the pickers show it so.
    m_listed = *listed;
    // Example: picking 05-31, then 05-01, lists 05-01 to 05-31 and sets the pickers to those days.
    m_dtpgzrqbegin->setDate(listed->from);
    m_dtpgzrqend->setDate(listed->to);
}

void NeededGoodsWindow::btn3Click()
{
    // Only the lines grid is passed to requireRows; the totals grid is not checked.
    if (!GridExport::requireRows(m_context, m_dbgrd1))
        return;
    // Rows another window of the same kind listed are saved with the pickers' range.
    const NeededGoods::Range range =
        m_listed.value_or(NeededGoods::range(m_dtpgzrqbegin->date(), m_dtpgzrqend->date()));
    const NeededGoods service = goods();
    // The same range feeds the layout's date line and the proposed file name, so the two always
    // agree.
    GridExport::save(m_context, this,
                     service.exportLayout(range, GridExport::section(m_dbgrd1), GridExport::section(m_dbgrd2)),
                     service.proposedFileName(range));
}
