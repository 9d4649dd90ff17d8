/*
 * The dialog runs order searches and shows the result twice: as the grid, whose model is the
 * dataset of OrderStatistics on the shared database, and as a month chart built from a second
 * query with the same search. A search that succeeds is kept in m_shown, so the exported
 * workbook's date line and file name follow the listed orders rather than later edits to the
 * pickers. Each showing that is not a restore sets both dates to today. searchToday does the same
 * and then searches at once. Saving the chart and exporting the workbook each first check that
 * there is something to save.
 */
#include "TFrmSearchOrder.h"

#include "OrderMonthChart.h"
#include "app/Clock.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/SearchPanel.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TFrmSearchOrder::SheetName = u"定单表"_s;
const QString TFrmSearchOrder::FileSuffix = u" 定单表"_s;
const QString TFrmSearchOrder::NoChartMessage = u"图表中没有定单，请先查询出定单"_s;
const QString TFrmSearchOrder::ChartSavedMessage = u"图表已保存"_s;

// The controls are built here, but nothing is read from the database until a search runs.
TFrmSearchOrder::TFrmSearchOrder(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmSearchOrder"_s);
    setWindowTitle(u"定单统计"_s);
    buildControls();
    resize(1300, 640);
}

TFrmSearchOrder::~TFrmSearchOrder() = default;

void TFrmSearchOrder::buildControls()
{
    // The two criteria in the first row; the dates and the state they enable in the second.
    auto *search = new SearchPanel(u"grpsearch"_s, u"查询条件"_s, this);
    // Both radio buttons sit in the panel's first row, two columns each; the dates and the state
    // go in the second row.
    m_rbdefine = search->addCriterion(u"rbdefine"_s, u"按条件查询定单"_s, 0, 0, 2);
    m_rball = search->addCriterion(u"rball"_s, u"查询全部定单"_s, 0, 2, 2);
    m_rbdefine->setChecked(true);
    auto *lblDates = new QLabel(u"婚礼日期"_s, search);
    lblDates->setObjectName(u"lblhlrq"_s);
    search->grid()->addWidget(lblDates, 1, 0);
    const SearchPanel::DateRange dates = search->addDateRange(u"dtpqdrqbegin"_s, u"dtpqdrqend"_s, 1, 1);
    m_dtpqdrqbegin = dates.from;
    m_dtpqdrqend = dates.to;
    if (auto *to = search->findChild<QLabel *>(u"lblto"_s))
        to->setText(u"->"_s);
    lblDates->setBuddy(m_dtpqdrqbegin);
    auto *lblState = new QLabel(u"定单状态"_s, search);
    lblState->setObjectName(u"lblddzt"_s);
    search->grid()->addWidget(lblState, 1, 2);
    m_cbbddzt = search->addChoice(m_rbdefine, u"cbbddzt"_s, OrderStatistics::stateChoices(), 1, 3);
    m_cbbddzt->setCurrentIndex(-1); // any state until one is chosen
    // Wide enough for its words while nothing is chosen.
    m_cbbddzt->setMinimumContentsLength(4);
    m_cbbddzt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblState->setBuddy(m_cbbddzt);
    m_btnsearch = search->addSearchButton(u"btnsearch"_s, u"查询"_s, 1, 5);

    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    // Later searches run through new OrderStatistics objects on the same database, not through
    // this one, and the grid keeps this dataset as its model.
    m_dbgrd1->setModel(OrderStatistics(m_context.db).dataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Season);
    // The chart sits beside the grid at a 3:2 width. Neither side can be collapsed, so the chart
    // never vanishes behind the splitter handle.
    m_chart = new OrderMonthChart(u"chartOrdersByMonth"_s, this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(u"splitOrders"_s);
    split->addWidget(m_dbgrd1);
    split->addWidget(m_chart);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    m_btnSaveChart = WindowKit::makeButton(u"btnSaveChart"_s, u"保存图表"_s, this);
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"另存为"_s, this);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"关闭"_s, this);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_btnSaveChart);
    commands->addWidget(m_btn1);
    commands->addWidget(m_btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(split, 1);
    layout->addLayout(commands);

    // The tab order follows the screen from the criteria to the command buttons.
    WindowKit::setTabChain({m_rbdefine, m_rball, m_dtpqdrqbegin, m_dtpqdrqend, m_cbbddzt, m_btnsearch, m_dbgrd1,
                            m_btnSaveChart, m_btn1, m_btn2});

    connect(m_rbdefine, &QRadioButton::toggled, this, &TFrmSearchOrder::rbdefineClick);
    // The search runs on the panel's searchRequested signal rather than on the button's clicked
    // signal.
    connect(search, &SearchPanel::searchRequested, this, &TFrmSearchOrder::btnsearchClick);
    connect(m_btnSaveChart, &QPushButton::clicked, this, &TFrmSearchOrder::btnSaveChartClick);
    connect(m_btn1, &QPushButton::clicked, this, &TFrmSearchOrder::btn1Click);
    connect(m_btn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSearchOrder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmSearchOrder::FormShow()
{
    // Only the dates are reset; the criterion and the chosen state stay as the user left them.
    const QDate today = m_context.clock.today();
    m_dtpqdrqbegin->setDate(today);
    m_dtpqdrqend->setDate(today);
}

// Connected to toggled, so this runs both when the condition button is checked and when it is
// unchecked. Choosing All disables the dates and the state, but currentSearch still reads them.
void TFrmSearchOrder::rbdefineClick()
{
    const bool byCondition = m_rbdefine->isChecked();
    const QList<QWidget *> conditions{m_dtpqdrqbegin, m_dtpqdrqend, m_cbbddzt};
    for (QWidget *field : conditions)
        field->setEnabled(byCondition);
}

// Every field is read whatever the criterion, so an All search still carries the picker dates,
// which btn1Click uses for the proposed file name.
OrderStatistics::Search TFrmSearchOrder::currentSearch() const
{
    OrderStatistics::Search search;
    search.criterion =
        m_rbdefine->isChecked() ? OrderStatistics::Criterion::ByCondition : OrderStatistics::Criterion::All;
    search.from = m_dtpqdrqbegin->date();
    search.to = m_dtpqdrqend->date();
    search.state = m_cbbddzt->currentText();
    return search;
}

// On failure it returns before m_shown and the chart change, so both keep describing the last
// search that succeeded. On success the monthly totals are queried separately.
void TFrmSearchOrder::btnsearchClick()
{
    m_context.ensureConnection(this);
    const OrderStatistics::Search search = currentSearch();
    if (const Status found = OrderStatistics(m_context.db).search(search); !found) {
        m_context.prompter.message(this, found.message());
        return;
    }
    m_shown = search;
    drawMonths(search);
}

void TFrmSearchOrder::drawMonths(const OrderStatistics::Search &search)
{
    // The monthly totals are a second query with the same search. If it fails, the chart is
    // cleared rather than left showing older months.
    const Result<QList<OrderStatistics::Month>> months = OrderStatistics(m_context.db).byMonth(search);
    if (!months) {
        // A chart of some other search beside this list would mislead.
        m_chart->clear();
        m_context.prompter.message(this, months.message());
        return;
    }
    m_chart->setMonths(*months);
}

// The criterion and the state stay as they are; only the dates change before the search runs.
void TFrmSearchOrder::searchToday()
{
    const QDate today = m_context.clock.today();
    m_dtpqdrqbegin->setDate(today);
    m_dtpqdrqend->setDate(today);
    btnsearchClick();
}

// Before any successful search m_shown is empty, and the export falls back to the current pickers.
// An All search gets no date line, though its dates still shape the file name.
void TFrmSearchOrder::btn1Click()
{
    if (!GridExport::requireRows(m_context, m_dbgrd1))
        return;
    // The workbook describes the list as it was searched, whatever the pickers show since.
    const OrderStatistics::Search shown = m_shown.value_or(currentSearch());
    const QString dateLine = shown.criterion == OrderStatistics::Criterion::ByCondition
                                 ? StatisticsSheet::dateLine(shown.from, shown.to)
                                 : QString();
    GridExport::save(m_context, this, StatisticsSheet::layout(SheetName, dateLine, GridExport::section(m_dbgrd1)),
                     StatisticsSheet::proposedName(shown.from, shown.to, FileSuffix));
}

// hasMonths is false both after clear and after a search that found no month, so either case gets
// the question prompt.
void TFrmSearchOrder::btnSaveChartClick()
{
    if (!m_chart->hasMonths()) {
        m_context.prompter.message(this, NoChartMessage, u"提示"_s, Prompter::Icon::Question);
        return;
    }
    // The proposed name carries today's date as yyyyMMdd.
    const QString proposed = u"定单统计图表-"_s + m_context.clock.today().toString(u"yyyyMMdd"_s) + u".png"_s;
    QString fileName = m_context.prompter.saveFileName(this, u"保存图表"_s, proposed, u"PNG图片 (*.png)"_s);
    if (fileName.isEmpty())
        return;
    // The extension check ignores case: "chart.PNG" is kept as it is, while "chart" becomes
    // "chart.png".
    if (!fileName.endsWith(u".png"_s, Qt::CaseInsensitive))
        fileName += u".png"_s;
    // saveAsPng writes through a temporary file, so on failure the warning is shown and any
    // existing file under that name is left as it was.
    if (const Status saved = m_chart->saveAsPng(fileName); !saved) {
        m_context.prompter.message(this, saved.message(), u"提示"_s, Prompter::Icon::Warning);
        return;
    }
    m_context.prompter.message(this, ChartSavedMessage, u"提示"_s);
}
