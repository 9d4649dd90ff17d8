/*
 * The dialog lists staff assignments between two wedding dates through StaffStatistics on the
 * shared database; the grid's model is that class's dataset. Each showing that is not a restore
 * sets both dates to today. A range that searched without error is kept in m_shown. A failed
 * search leaves the previous range, so the workbook export keeps naming what the grid lists.
 * Export refuses an empty grid.
 */
#include "TFrmSearchWorker.h"

#include "app/Clock.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/RowPainter.h"
#include "stats/OrderStatistics.h"
#include "stats/StaffStatistics.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TFrmSearchWorker::SheetName = u"工作人员信息"_s;
const QString TFrmSearchWorker::FileSuffix = u" 人员分配"_s;

TFrmSearchWorker::TFrmSearchWorker(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmSearchWorker"_s);
    setWindowTitle(u"工作人员查询"_s);
    // Building the controls reads nothing from the database; rows appear only after the first
    // search.
    buildControls();
    resize(900, 600);
}

TFrmSearchWorker::~TFrmSearchWorker() = default;

void TFrmSearchWorker::buildControls()
{
    auto *search = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, this);
    auto *lblDates = new QLabel(u"婚礼日期"_s, search);
    lblDates->setObjectName(u"lblgzrq"_s);
    search->grid()->addWidget(lblDates, 0, 0);
    const SearchPanel::DateRange dates = search->addDateRange(u"dtpgzrqbegin"_s, u"dtpgzrqend"_s, 0, 1);
    m_dtpgzrqbegin = dates.from;
    m_dtpgzrqend = dates.to;
    if (auto *to = search->findChild<QLabel *>(u"lblto"_s))
        to->setText(u"->"_s);
    lblDates->setBuddy(m_dtpgzrqbegin);
    // The search button takes the panel's first row after the date pair, which starts at column 1.
    m_btn1 = search->addSearchButton(u"btn1"_s, u"查询"_s, 0, 3);

    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    m_dbgrd1->setModel(StaffStatistics(m_context.db).dataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Alternating);

    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"另存为"_s, this);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btn2);
    commands->addWidget(m_btn3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(m_dbgrd1, 1);
    layout->addLayout(commands);

    WindowKit::setTabChain({m_dtpgzrqbegin, m_dtpgzrqend, m_btn1, m_dbgrd1, m_btn2, m_btn3});

    // The search runs on the panel's searchRequested signal, not on the button's own clicked
    // signal.
    connect(search, &SearchPanel::searchRequested, this, &TFrmSearchWorker::btn1Click);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmSearchWorker::btn2Click);
    connect(m_btn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSearchWorker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

// Called on each new showing, so stale dates from an earlier visit are replaced by today.
void TFrmSearchWorker::FormShow()
{
    const QDate today = m_context.clock.today();
    m_dtpgzrqbegin->setDate(today);
    m_dtpgzrqend->setDate(today);
}

// The dates are read once and reused. m_shown therefore records exactly the range that was
// searched, even if the pickers change during the query.
void TFrmSearchWorker::btn1Click()
{
    m_context.ensureConnection(this);
    const QDate from = m_dtpgzrqbegin->date();
    const QDate to = m_dtpgzrqend->date();
    if (const Status found = StaffStatistics(m_context.db).search(from, to); !found) {
        m_context.prompter.message(this, found.message());
        return;
    }
    m_shown = std::pair{from, to};
}

// With no successful search yet, the fallback reads the pickers as they stand now.
void TFrmSearchWorker::btn2Click()
{
    if (!GridExport::requireRows(m_context, m_dbgrd1))
        return;
    // The workbook describes the list as it was searched, whatever the pickers show since.
    const auto [from, to] = m_shown.value_or(std::pair{m_dtpgzrqbegin->date(), m_dtpgzrqend->date()});
    GridExport::save(
        m_context, this,
        StatisticsSheet::layout(SheetName, StatisticsSheet::dateLine(from, to), GridExport::section(m_dbgrd1)),
        StatisticsSheet::proposedName(from, to, FileSuffix));
}
