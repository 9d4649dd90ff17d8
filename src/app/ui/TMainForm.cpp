/*
 * The main window owns a registry from command names to window factories, the menu actions kept
 * under the same names, three shortcut buttons over a background picture, a three-panel status bar
 * and a tray icon. It installs itself as the context's plumbing, through which other windows check
 * the connection, open settings, the catalogue or an effective order, or run a command. After the
 * first showing, start-up runs skin, database, logon, roles, reminders, rights and media folder,
 * in that order; a database restore undoes it and runs it again. Commands are enabled by
 * RoleRules.
 */
#include "TMainForm.h"

#include "ReminderRunner.h"
#include "TFrmAbout.h"
#include "TFrmConDB.h"
#include "TFrmLogon.h"
#include "admin/ui/TFrmBackup.h"
#include "admin/ui/TFrmCompanyInfo.h"
#include "admin/ui/TFrmMsgset.h"
#include "admin/ui/TFrmRestore.h"
#include "admin/ui/TFrmUserset.h"
#include "admin/ui/TFrmWorkerset.h"
#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "catalogue/ui/CatalogueOrdering.h"
#include "catalogue/ui/TFrmShow.h"
#include "contracts/ui/ContractTab.h"
#include "contracts/ui/TFrmDingDanTiaoMu.h"
#include "contracts/ui/TFrmHetong.h"
#include "data/DatabaseLocation.h"
#include "data/Log.h"
#include "data/TDataModule1.h"
#include "finance/ui/OrderProfitBox.h"
#include "finance/ui/TFrmShouru.h"
#include "finance/ui/TFrmYongjin.h"
#include "finance/ui/TFrmshouzhizhonglan.h"
#include "finance/ui/TFrmzhichu.h"
#include "goods/ui/AllocationTab.h"
#include "goods/ui/TFrmAddgoods.h"
#include "goods/ui/TFrmKucunPandian.h"
#include "goods/ui/TFrmShujufenlei.h"
#include "orders/ui/StaffTab.h"
#include "orders/ui/TFrmDingDanMingxi.h"
#include "orders/ui/TFrmLiushidingdan.h"
#include "orders/ui/TFrmOrder.h"
#include "orders/ui/TFrmShengXiaoDanChaxun.h"
#include "orders/ui/TFrmYudingOrder.h"
#include "stats/ui/NeededGoodsWindow.h"
#include "stats/ui/TFrmSearchOrder.h"
#include "stats/ui/TFrmSearchWorker.h"
#include "stats/ui/TFrmWeddingCalendar.h"
#include "stats/ui/TFrmtodayorderinfo.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

using namespace Qt::StringLiterals;

namespace {
// Window and tray caption before logon and again after logOnAgain; LoggedOnCaption replaces it
// once start-up succeeds.
const QString Caption = u"Zuva婚庆管理系统"_s;
const QString LoggedOnCaption = u"Zuva婚庆管理系统[单机正式版]"_s;
const QString MediaFolderFailed = u"服务展示失败，请在系统参数设置中选择服务项目资料存放的路径"_s;
// The registry's commands.
const QString ReservationCommand = u"menuyddgl"_s;
const QString CatalogueCommand = u"menu1"_s;
const QString SettingsCommand = u"menuxtcs"_s;
const QString OrderEntryCommand = u"btntxdd"_s;
// A window name, not a menu command: the processing window is reached by it from
// showEffectiveOrder and the catalogue.
const QString EffectiveOrderWindow = u"TFrmDingDanMingxi"_s;
const QString EffectiveOrdersCommand = u"menusxdgl"_s;
const QString LostOrdersCommand = u"menulsdd"_s;
const QString PurchasingCommand = u"menucgrk"_s;
const QString StocktakingCommand = u"menukcpd"_s;
const QString StaffFeesCommand = u"menuyjgl"_s;
const QString IncomeCommand = u"menusrdj"_s;
const QString ExpensesCommand = u"menuzcdj"_s;
const QString FinanceOverviewCommand = u"menuszzl"_s;
const QString TodayOrdersCommand = u"menujrtj"_s;
const QString OrderStatisticsCommand = u"menuddtj"_s;
const QString StaffStatisticsCommand = u"menuryfp"_s;
const QString NeededGoodsCommand = u"menuddwp"_s;
const QString NeededFlowersCommand = u"menuddhc"_s;
const QString UsersCommand = u"menuyhgl"_s;
// No menu item opens the contract list; the reminders do, by its class name.
const QString ContractListCommand = u"TFrmDingDanTiaoMu"_s;
const QString ServiceGoodsCommand = u"menuwpfllr"_s;
const QString StaffCommand = u"menuryxx"_s;
const QString CompanyCommand = u"menucompanyinfo"_s;
const QString CalendarCommand = u"menuhlrl"_s;
const QString BackupCommand = u"menusjbf"_s;
const QString RestoreCommand = u"menusjhf"_s;
// The size of each shortcut button, also the step placeButtons moves by.
constexpr QSize LargeButton(129, 65);
} // namespace

TMainForm::TMainForm(AppContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
{
    setObjectName(u"TMainForm"_s);
    setWindowTitle(Caption);
    resize(1280, 800);

    m_background = new QWidget(this);
    m_background->setObjectName(u"Image1"_s);
    // The filter paints the background picture and re-places the buttons whenever the background
    // is resized.
    m_background->installEventFilter(this);
    setCentralWidget(m_background);

    // The previous plumbing is kept so the destructor can put it back.
    m_previousPlumbing = std::exchange(m_context.plumbing, this);
    // A reminder passes a command. The today's-weddings one goes to the order statistics window;
    // every other one goes to openWindow.
    m_reminderRunner = new ReminderRunner(m_context, this, [this](const QString &command) {
        if (command == ReminderRunner::TodaysWeddingsWindow)
            showTodaysWeddings();
        else
            openWindow(command);
    });
    // Order matters: buildButtons looks up menu actions by name, so buildMenu must run before it.
    registerWindows();
    buildMenu();
    buildButtons(m_background);
    buildStatusBar();
    buildTray();
    // The tray commands stay disabled until start-up succeeds, so the tray can neither reopen nor
    // quit the window before a logon.
    setTrayCommandsEnabled(false);

    // The database panel follows every location change the data module reports.
    connect(&m_context.db, &TDataModule1::locationChanged, this, &TMainForm::showDatabaseInUse);

    m_clock = new QTimer(this);
    m_clock->setObjectName(u"Timer1"_s);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    m_clock->start();
    // Called once directly, so the clock panel is filled before the first one-second tick.
    Timer1Timer();
}

// Puts back the plumbing that the constructor replaced.
TMainForm::~TMainForm() { m_context.plumbing = m_previousPlumbing; }

void TMainForm::registerWindows()
{
    // One settings window for the run: its reminder switches keep what the user set meanwhile.
    m_windows.add(SettingsCommand, [this] { return new TFrmMsgset(m_context, this); });
    m_windows.add(ReservationCommand, [this] { return new TFrmYudingOrder(m_context, this); });
    m_windows.add(OrderEntryCommand, [this] {
        auto *window = new TFrmOrder(m_context, this);
        // The window is remembered so that orderEntryShowing can refuse closing and window state
        // changes while an order is being entered.
        setOrderEntryWindow(window);
        return window;
    });
    m_windows.add(CatalogueCommand, [this] { return makeCatalogue(); });
    m_windows.add(EffectiveOrderWindow, [this] { return makeEffectiveOrderWindow(); });
    m_windows.add(EffectiveOrdersCommand, [this] { return new TFrmShengXiaoDanChaxun(m_context, this); });
    m_windows.add(LostOrdersCommand, [this] { return new TFrmLiushidingdan(m_context, this); });
    m_windows.add(ContractListCommand, [this] { return new TFrmDingDanTiaoMu(m_context, this); });
    m_windows.add(ServiceGoodsCommand, [this] { return new TFrmShujufenlei(m_context, this); });
    m_windows.add(PurchasingCommand, [this] { return new TFrmAddgoods(m_context, this); });
    m_windows.add(StocktakingCommand, [this] { return new TFrmKucunPandian(m_context, this); });
    m_windows.add(StaffCommand, [this] { return new TFrmWorkerset(m_context, this); });
    m_windows.add(CompanyCommand, [this] { return new TFrmCompanyInfo(m_context, this); });
    m_windows.add(StaffFeesCommand, [this] { return new TFrmYongjin(m_context, this); });
    m_windows.add(IncomeCommand, [this] { return new TFrmShouru(m_context, this); });
    m_windows.add(ExpensesCommand, [this] { return new TFrmzhichu(m_context, this); });
    m_windows.add(TodayOrdersCommand, [this] { return new TFrmtodayorderinfo(m_context, this); });
    m_windows.add(OrderStatisticsCommand, [this] { return new TFrmSearchOrder(m_context, this); });
    m_windows.add(StaffStatisticsCommand, [this] { return new TFrmSearchWorker(m_context, this); });
    m_windows.add(NeededGoodsCommand, [this] { return new TFrmSearchordergoods(m_context, this); });
    m_windows.add(NeededFlowersCommand, [this] { return new TFrmSearchorderhuacai(m_context, this); });
    m_windows.add(FinanceOverviewCommand, [this] { return new TFrmshouzhizhonglan(m_context, this); });
    m_windows.add(UsersCommand, [this] { return new TFrmUserset(m_context, this); });
    m_windows.add(CalendarCommand, [this] { return new TFrmWeddingCalendar(m_context, this); });
    m_windows.add(BackupCommand, [this] { return new TFrmBackup(m_context, this); });
    m_windows.add(RestoreCommand, [this] {
        auto *restore = new TFrmRestore(m_context, this);
        // Every window's rows and the logged-on user may be gone with the data replaced: once
        // this window has closed, the user logs on again to the restored data.
        connect(restore, &TFrmRestore::databaseRestored, this, [this] { m_logOnAgain = true; });
        return restore;
    });
}

// The processing window with its goods tabs, which follow the order shown and the line clicked, and
// its staff tab, which follows the order shown, and its contract tab.
TFrmDingDanMingxi *TMainForm::makeEffectiveOrderWindow()
{
    // The tabs and the profit box built below are placed on this window's pages and follow the
    // order it shows through orderShown.
    auto *window = new TFrmDingDanMingxi(m_context, this);
    // Both goods kinds get the same kind of tab. A clicked line reaches a tab only as its order
    // number and key.
    const std::pair<Allocation::Kind, QWidget *> pages[] = {{Allocation::Kind::Consumables, window->consumablesPage()},
                                                            {Allocation::Kind::Flowers, window->flowersPage()}};
    for (const auto &[kind, page] : pages) {
        auto *tab = new AllocationTab(m_context, kind, page);
        connect(window, &TFrmDingDanMingxi::orderShown, tab, &AllocationTab::orderShown);
        connect(window, &TFrmDingDanMingxi::lineSelected, tab,
                [tab](const TFrmDingDanMingxi::CurrentLine &line) { tab->lineSelected(line.orderNo, line.key); });
    }
    auto *staff = new StaffTab(m_context, window->staffPage());
    connect(window, &TFrmDingDanMingxi::orderShown, staff, &StaffTab::orderShown);
    // What the order earned, beneath its amounts; read again whenever the tab is shown.
    auto *profit = new OrderProfitBox(m_context, window->amountsPage());
    // The amounts page's layout is taken to be a QBoxLayout. The profit box goes before its last
    // item, e.g. at index 3 when it holds 4.
    auto *amounts = static_cast<QBoxLayout *>(window->amountsPage()->layout());
    amounts->insertWidget(amounts->count() - 1, profit);
    connect(window, &TFrmDingDanMingxi::orderShown, profit, &OrderProfitBox::orderShown);
    connect(window, &TFrmDingDanMingxi::amountsChanged, profit, &OrderProfitBox::refresh);
    auto *contracts = new ContractTab(m_context, window->contractPage(), window->contractOrderBox());
    connect(window, &TFrmDingDanMingxi::orderShown, contracts, &ContractTab::orderShown);
    // The ceremony contract takes the groom, bride, groom's phone and new home from the customer
    // currently shown.
    connect(window->ceremonyButton(), &QPushButton::clicked, contracts, [window, contracts] {
        const TFrmDingDanMingxi::Customer customer = window->customerShown();
        contracts->ceremonyContract({customer.groom, customer.bride, customer.groomPhone, customer.newHome});
    });
    // Each contract written is shown in the preview; once it closes, its signed kinds are disabled.
    connect(contracts, &ContractTab::contractReady, window,
            [this, window, contracts](const QString &path, const QString &kindCode) {
                TFrmHetong preview(m_context, window);
                // The order number is read from the box's text, which gives 0 when the text is not
                // a number. previewClosed runs whether or not the preview could open the file.
                if (preview.open(path, kindCode, window->contractOrderBox()->text().toLongLong()))
                    preview.exec();
                contracts->previewClosed();
            });
    return window;
}

// The reminder of today's weddings: the order statistics beside the main window, listing today's.
void TMainForm::showTodaysWeddings()
{
    // When the registry yields no TFrmSearchOrder, the reminder does nothing.
    auto *statistics = qobject_cast<TFrmSearchOrder *>(m_windows.window(OrderStatisticsCommand));
    if (!statistics)
        return;
    statistics->show();
    statistics->raise();
    statistics->activateWindow();
    statistics->searchToday();
}

void TMainForm::openWindow(const QString &command)
{
    // An unregistered command yields null, and nothing opens.
    QWidget *window = m_windows.window(command);
    if (!window)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // Dialogs run modally. The restore flag is checked only after exec() returns, so the fresh
        // logon starts once the restore window has closed; std::exchange clears the flag so it
        // acts once.
        dialog->exec();
        if (std::exchange(m_logOnAgain, false))
            logOnAgain();
        return;
    }
    // Windows that are not dialogs are shown modeless and brought to the front.
    window->show();
    window->raise();
    window->activateWindow();
}

void TMainForm::buildMenu()
{
    QMenuBar *bar = menuBar();
    // Each action made here is stored in m_commands under its object name, the key that
    // runCommand, ApplyRights, DisableAllCommands and the shortcut buttons look up.
    auto addCommand = [this](QMenu *menu, const QString &name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        m_commands.insert(name, action);
        return action;
    };

    // 服务展示 sits on the bar itself rather than in a menu. It runs menu1Click, which checks the
    // media folder before opening the catalogue.
    QAction *catalogue = bar->addAction(u"  服务展示"_s);
    catalogue->setObjectName(u"menu1"_s);
    m_commands.insert(u"menu1"_s, catalogue);
    connect(catalogue, &QAction::triggered, this, &TMainForm::menu1Click);

    QMenu *orders = bar->addMenu(u"定单管理"_s);
    orders->setObjectName(u"menu2"_s);
    connect(addCommand(orders, ReservationCommand, u"预定单管理"_s), &QAction::triggered, this,
            [this] { openWindow(ReservationCommand); });
    connect(addCommand(orders, EffectiveOrdersCommand, u"生效单管理"_s), &QAction::triggered, this,
            [this] { openWindow(EffectiveOrdersCommand); });
    connect(addCommand(orders, StaffFeesCommand, u"佣金管理"_s), &QAction::triggered, this,
            [this] { openWindow(StaffFeesCommand); });
    // Each lambda captures its command by value, so each action opens its own window.
    for (const auto &[command, text] :
         {std::pair{FinanceOverviewCommand, u"收支明细"_s}, std::pair{IncomeCommand, u"收入登记"_s},
          std::pair{ExpensesCommand, u"支出明细"_s}})
        connect(addCommand(orders, command, text), &QAction::triggered, this, [this, command] { openWindow(command); });
    connect(addCommand(orders, LostOrdersCommand, u"失效定单"_s), &QAction::triggered, this,
            [this] { openWindow(LostOrdersCommand); });

    QMenu *stock = bar->addMenu(u"库存管理"_s);
    stock->setObjectName(u"menu3"_s);
    connect(addCommand(stock, PurchasingCommand, u"采购入库"_s), &QAction::triggered, this,
            [this] { openWindow(PurchasingCommand); });
    connect(addCommand(stock, StocktakingCommand, u"库存盘点"_s), &QAction::triggered, this,
            [this] { openWindow(StocktakingCommand); });

    QMenu *queries = bar->addMenu(u"查询统计"_s);
    queries->setObjectName(u"menu4"_s);
    for (const auto &[command, text] :
         {std::pair{TodayOrdersCommand, u"当日定单信息"_s}, std::pair{u"menuddtj"_s, u"定单统计"_s},
          std::pair{u"menuryfp"_s, u"工作人员查询"_s}, std::pair{u"menuddwp"_s, u"定单所需耗材"_s},
          std::pair{u"menuddhc"_s, u"定单所需花材"_s}, std::pair{CalendarCommand, u"婚礼日历"_s}})
        connect(addCommand(queries, command, text), &QAction::triggered, this,
                [this, command] { openWindow(command); });

    QMenu *settings = bar->addMenu(u"设置"_s);
    settings->setObjectName(u"menu5"_s);
    connect(addCommand(settings, UsersCommand, u"添加用户"_s), &QAction::triggered, this,
            [this] { openWindow(UsersCommand); });
    connect(addCommand(settings, StaffCommand, u"添加工作人员"_s), &QAction::triggered, this,
            [this] { openWindow(StaffCommand); });
    connect(addCommand(settings, CompanyCommand, u"公司信息录入"_s), &QAction::triggered, this,
            [this] { openWindow(CompanyCommand); });
    // 所需物品录入 goes through menuwpfllrClick, which checks the media folder before opening the
    // window.
    connect(addCommand(settings, u"menuwpfllr"_s, u"所需物品录入"_s), &QAction::triggered, this,
            &TMainForm::menuwpfllrClick);
    connect(addCommand(settings, SettingsCommand, u"修改资源路径"_s), &QAction::triggered, this,
            [this] { openWindow(SettingsCommand); });
    settings->addSeparator();
    for (const auto &[command, text] :
         {std::pair{BackupCommand, u"数据备份"_s}, std::pair{RestoreCommand, u"数据恢复"_s}})
        connect(addCommand(settings, command, text), &QAction::triggered, this,
                [this, command] { openWindow(command); });

    QMenu *help = bar->addMenu(u"帮助"_s);
    help->setObjectName(u"menu6"_s);
    connect(addCommand(help, u"menuabout"_s, u"关于"_s), &QAction::triggered, this, [this] {
        // The about dialog is built on the stack for each request and is not in the registry.
        TFrmAbout about(this);
        about.exec();
    });
}

void TMainForm::buildButtons(QWidget *central)
{
    auto make = [&](const QString &name, const QString &text) {
        auto *button = new QPushButton(text, central);
        button->setObjectName(name);
        button->setFixedSize(LargeButton);
        button->setCursor(Qt::PointingHandCursor);
        // The buttons never take the keyboard focus from the widgets in use.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_spbtnfwzs = make(u"spbtnfwzs"_s, u"    服务展示"_s);
    m_spbtnyygl = make(u"spbtnyygl"_s, u"预定单管理"_s);
    m_spbtnsxgl = make(u"spbtnsxgl"_s, u"生效单管理"_s);
    connect(m_spbtnfwzs, &QPushButton::clicked, this, &TMainForm::menu1Click);
    // These two buttons trigger the menu actions themselves, so they take the same path as the
    // menu and need the actions to exist already.
    connect(m_spbtnyygl, &QPushButton::clicked, m_commands.value(u"menuyddgl"_s), &QAction::trigger);
    connect(m_spbtnsxgl, &QPushButton::clicked, m_commands.value(u"menusxdgl"_s), &QAction::trigger);
    // This is the first placement; eventFilter places the buttons again on every resize of the
    // background.
    placeButtons();
}

void TMainForm::placeButtons()
{
    // A row of three, anchored to the top right corner of the background.
    const int margin = 16;
    const int gap = 8;
    // The row is filled from the right. On a 1280-wide background, 生效单管理 lands at x = 1280 − 16 −
    // 129 = 1135, 预定单管理 at 998 and 服务展示 at 861, all at y = 16.
    int x = m_background->width() - margin - LargeButton.width();
    for (QPushButton *button : {m_spbtnsxgl, m_spbtnyygl, m_spbtnfwzs}) {
        button->move(x, margin);
        x -= LargeButton.width() + gap;
    }
}

void TMainForm::buildStatusBar()
{
    m_panelUser = new QLabel(this);
    m_panelUser->setObjectName(u"StatusPanel1"_s);
    m_panelUser->setFixedWidth(300);
    m_panelClock = new QLabel(this);
    m_panelClock->setObjectName(u"StatusPanel2"_s);
    m_panelClock->setFixedWidth(350);
    // The database panel reads 未连接数据库 until the data module reports a location.
    m_panelDatabase = new QLabel(u"未连接数据库"_s, this);
    m_panelDatabase->setObjectName(u"StatusDatabase"_s);
    statusBar()->addWidget(m_panelUser);
    statusBar()->addWidget(m_panelClock);
    statusBar()->addPermanentWidget(m_panelDatabase);
}

void TMainForm::buildTray()
{
    m_trayMenu = new QMenu(this);
    m_N3 = m_trayMenu->addAction(u"打开主窗口"_s);
    m_N3->setObjectName(u"N3"_s);
    m_N1 = m_trayMenu->addAction(u"隐藏"_s);
    m_N1->setObjectName(u"N1"_s);
    m_N2 = m_trayMenu->addAction(u"退出"_s);
    m_N2->setObjectName(u"N2"_s);
    connect(m_N3, &QAction::triggered, this, [this] {
        // The window comes back as it was hidden: a maximised window maximised.
        if (m_stateToRestore & Qt::WindowMaximized)
            showMaximized();
        else
            showNormal();
        raise();
        activateWindow();
    });
    // 隐藏 records the current state, so 打开主窗口 can bring the window back the same way.
    connect(m_N1, &QAction::triggered, this, [this] { hideToTray(windowState()); });
    // 退出 goes through closeEvent, with its confirmation and the backup on close.
    connect(m_N2, &QAction::triggered, this, &QWidget::close);

    m_tray = new QSystemTrayIcon(this);
    // When the application has no window icon, the style's computer icon is used.
    m_tray->setIcon(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                        : QApplication::windowIcon());
    m_tray->setToolTip(Caption);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double-click restores the window only while 打开主窗口 is enabled, which is after start-up.
        if (reason == QSystemTrayIcon::DoubleClick && m_N3->isEnabled())
            m_N3->trigger();
    });
    // Without a system tray the icon stays hidden, and trayShowing then leaves minimising
    // ordinary.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void TMainForm::setTrayCommandsEnabled(bool enabled)
{
    for (QAction *action : {m_N1, m_N2, m_N3})
        action->setEnabled(enabled);
}

void TMainForm::showDatabaseInUse(const QString &displayName)
{
    // An empty name shows 未连接数据库; any other shows 数据库： followed by the name.
    m_panelDatabase->setText(displayName.isEmpty() ? u"未连接数据库"_s : u"数据库：%1"_s.arg(displayName));
}

void TMainForm::Timer1Timer() { m_panelClock->setText(statusClockText(m_context.clock.now())); }

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The start-up sequence shows modal windows, so it runs once the window is on screen.
    if (!m_startupQueued) {
        // The flag prevents a second queued start-up if the window is shown again before the timer
        // fires. It is cleared when FormShow runs, so later showings queue it again.
        m_startupQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_startupQueued = false;
            FormShow();
        });
    }
}

void TMainForm::FormShow()
{
    // flag.ini is read again on every showing. Start-up runs only until startupDone is set, and a
    // failed start-up returns before the buttons are synced.
    AppConfig::readFlagIni(m_context.state);
    if (!m_context.state.startupDone && !runStartup())
        return;
    followMenuWithButtons();
}

bool TMainForm::runStartup()
{
    RunState &state = m_context.state;
    // The roles are cleared first, so a failed or repeated start-up leaves no earlier role in
    // force.
    state.isAdmin = state.isOperator = state.isOrdinary = false;
    // The skin is applied before the database opens, so the messages and windows that follow use
    // it.
    applySkin();
    if (!openDatabase())
        return false;

    // exitRequested is set by the connection window's 退出; in that case the program ends instead of
    // asking for a logon.
    if (state.exitRequested) {
        m_context.endProgram();
        return false;
    }
    TFrmLogon logon(m_context, this);
    logon.exec();
    if (!state.logonOk)
        return false; // the logon window has ended the program

    // The role flags and the status text come from RoleRules for the logged-on user's role and
    // name.
    const RoleRules::RoleInfo role = RoleRules::roleInfo(state.userRole, state.userName);
    state.isAdmin = role.isAdmin;
    state.isOperator = role.isOperator;
    state.isOrdinary = role.isOrdinary;
    m_panelUser->setText(role.statusText);
    setWindowTitle(LoggedOnCaption);
    m_tray->setToolTip(LoggedOnCaption);
    // A role of "0" runs no reminders. Any other role starts the runner with the switches read
    // from the settings in the program folder.
    if (state.userRole != u"0"_s) {
        m_reminders = Settings::readMsgSetSwitches(state.appFolder);
        m_reminderRunner->start(state.userRole, m_reminders);
    }

    // Only now do the tray commands work, and startupDone stops FormShow from running start-up
    // again.
    setTrayCommandsEnabled(true);
    state.startupDone = true;
    const QString picture = state.path(u"image/bg.jpg"_s);
    // A missing picture is only reported in the status bar for 10 seconds. The filter paints
    // nothing without a loaded picture, so start-up carries on.
    if (!m_backgroundPicture.load(picture))
        statusBar()->showMessage(u"找不到背景图片 %1"_s.arg(QDir::toNativeSeparators(picture)), 10000);
    ApplyRights();
    m_background->update();

    // Start-up passes GiveUp, while the catalogue and goods commands pass CheckAgain; the outcome
    // here does not stop start-up.
    m_context.ensureMediaFolder(this, u"读取服务项目资料路径错误，请在系统参数设置中重新选择存放服务项目资料的路径"_s,
                                AppContext::AfterSettings::GiveUp);
    return true;
}

void TMainForm::logOnAgain()
{
    // Reminders stop and windows close before the commands are disabled, so nothing built for the
    // previous user stays open. Then the start-up flags are cleared and runStartup begins again
    // from the skin.
    m_reminderRunner->stop();
    m_windows.closeAll();
    DisableAllCommands();
    followMenuWithButtons();
    setTrayCommandsEnabled(false);
    setWindowTitle(Caption);
    m_tray->setToolTip(Caption);
    m_panelUser->setText(QString());
    m_context.state.startupDone = false;
    m_context.state.logonOk = false;
    m_context.prompter.message(this, u"请用恢复的数据重新登录。"_s, Caption);
    runStartup();
}

void TMainForm::applySkin()
{
    const QString file = AppConfig::skinFile(m_context.state.appFolder, m_context.state.skinName);
    if (file.isEmpty()) {
        // With no skin file named, the application's style sheet is cleared and the default look
        // is used.
        qApp->setStyleSheet(QString());
        return;
    }
    QFile sheet(file);
    // An unreadable skin also falls back to the default look and is reported for 10 seconds.
    if (!sheet.open(QIODevice::ReadOnly)) {
        qApp->setStyleSheet(QString());
        statusBar()->showMessage(u"找不到皮肤文件 %1，使用默认外观"_s.arg(QDir::toNativeSeparators(file)), 10000);
        return;
    }
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

bool TMainForm::openDatabase()
{
    // The database is opened for logon. On failure the status carries the message shown to the
    // user.
    const Status status = m_context.db.open(DatabaseLocation::parse(m_context.state.dbPath, m_context.state.appFolder),
                                            TDataModule1::ForLogon);
    if (!status) {
        m_context.prompter.message(this, status.message(), QString(), Prompter::Icon::Critical);
        // Nobody could log on to that database: the way out is choosing another one.
        if (status.error().kind == ErrorKind::NoUser)
            showSettings(this);
        return false;
    }
    return true;
}

void TMainForm::DisableAllCommands()
{
    // Only the commands RoleRules controls are disabled; any others keep their state.
    for (const QString &name : RoleRules::controlledCommands())
        m_commands.value(name)->setEnabled(false);
}

void TMainForm::ApplyRights()
{
    const QHash<QString, bool> states = RoleRules::commandStates(m_context.state.userRole, m_context.state.rights);
    // Each returned name is looked up in m_commands, so the names RoleRules uses must match the
    // object names given in buildMenu.
    for (auto it = states.begin(); it != states.end(); ++it)
        m_commands.value(it.key())->setEnabled(it.value());
    followMenuWithButtons();
}

void TMainForm::followMenuWithButtons()
{
    // The 服务展示 button is not mirrored: it stays enabled, and menu1Click decides.
    m_spbtnyygl->setEnabled(m_commands.value(u"menuyddgl"_s)->isEnabled());
    m_spbtnsxgl->setEnabled(m_commands.value(u"menusxdgl"_s)->isEnabled());
}

bool TMainForm::ensureMediaFolder()
{
    // Both callers show their own message when this returns false.
    return m_context.ensureMediaFolder(this, MediaFolderFailed, AppContext::AfterSettings::CheckAgain);
}

void TMainForm::menu1Click()
{
    if (!ensureMediaFolder()) {
        m_context.prompter.message(
            this, u"系统参数设置中没有选择存放服务项目资料的路径或路径不正确，服务展示预定功能暂时不能使用"_s);
        return;
    }
    openCatalogue(CatalogueRequest()); // catalogue mode 0: a new order
}

void TMainForm::menuwpfllrClick()
{
    if (!ensureMediaFolder()) {
        m_context.prompter.message(
            this, u"系统参数设置中没有选择存放服务项目资料的路径或路径不正确，服务分类录入功能暂时不能使用"_s);
        return;
    }
    openWindow(ServiceGoodsCommand);
}

QWidget *TMainForm::makeCatalogue()
{
    auto *catalogue = new TFrmShow(m_context, this);
    CatalogueOrdering *ordering = catalogue->ordering();
    // The reservation window follows the totals of the services it is given or changes; the
    // order entry window those of the order being entered, and 填写定单信息 hands the order over.
    connect(ordering, &CatalogueOrdering::linesChanged, this, [this, ordering](const CatalogueResult &result) {
        // The update is routed by the request's mode. Reservation modes go to the reservation
        // window, the new-order and order-entry modes go to the order entry window, and other
        // modes are not forwarded.
        const int mode = ordering->request().mode;
        if (mode == CatalogueMode::AddToReservation || mode == CatalogueMode::ReplaceReservationLine)
            m_windows.window<TFrmYudingOrder>(ReservationCommand)->catalogueTotalsChanged(result);
        else if (mode == CatalogueMode::NewOrder || mode == CatalogueMode::AddToOrderEntry
                 || mode == CatalogueMode::ReplaceOrderEntryLine)
            m_windows.window<TFrmOrder>(OrderEntryCommand)->catalogueLinesChanged(mode, result);
    });
    connect(ordering, &CatalogueOrdering::orderEntryRequested, this,
            [this, ordering](const CatalogueResult &result, const QDate &weddingDate, const QTime &ceremonyTime) {
                // The request is copied and given the date and time chosen in the catalogue before
                // the order entry window goes on.
                CatalogueRequest context = ordering->request();
                context.weddingDate = weddingDate;
                context.ceremonyTime = ceremonyTime;
                m_windows.window<TFrmOrder>(OrderEntryCommand)->goOnFromCatalogue(context, result);
            });
    // "提交预定的服务" of services added to an effective order: the processing window, which
    // opened the catalogue, signs the order for its new total once the catalogue returns.
    connect(ordering, &CatalogueOrdering::effectiveOrderFinished, this, [this](qint64 orderNo) {
        // This is forwarded only if the processing window has already been made.
        if (m_windows.made(EffectiveOrderWindow))
            m_windows.window<TFrmDingDanMingxi>(EffectiveOrderWindow)->catalogueFinished(orderNo);
    });
    // The order entry window gets a function that reads the catalogue's tree on each call, not a
    // copy of the texts. Building the catalogue therefore also requests the order entry window.
    m_windows.window<TFrmOrder>(OrderEntryCommand)->setCatalogueNodes([catalogue] {
        return catalogue->nodeTextsInTreeOrder();
    });
    return catalogue;
}

// This is the plumbing's connection check, the same one checkConnectionOrAsk runs for everyone.
bool TMainForm::ensureConnection(AppContext &context, QWidget *parent) { return checkConnectionOrAsk(context, parent); }

// The parent is ignored: it is always the single registered settings window, run modally.
void TMainForm::showSettings(QWidget *) { m_windows.window<QDialog>(SettingsCommand)->exec(); }

void TMainForm::openCatalogue(const CatalogueRequest &request)
{
    auto *catalogue = m_windows.window<TFrmShow>(CatalogueCommand);
    // The request is set before exec(), so the catalogue opens in its mode.
    catalogue->ordering()->setRequest(request);
    // Opened from the order entry window, which stays on top, the catalogue must come above it.
    catalogue->setWindowFlag(Qt::WindowStaysOnTopHint, orderEntryShowing());
    catalogue->exec();
}

void TMainForm::showEffectiveOrder(QWidget *, Showing how)
{
    auto *window = m_windows.window<TFrmDingDanMingxi>(EffectiveOrderWindow);
    // While a list is shown modally it blocks every window but its own, so a window shown beside
    // it would take no input: then the order is shown modally as well.
    if (how == Showing::Modal || QApplication::activeModalWidget()) {
        // A window already shown modeless is shown again modally; the showing loads the order.
        window->hide();
        window->exec();
        return;
    }
    if (window->isVisible())
        window->FormShow(); // shown already: it takes the newly selected order all the same
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void TMainForm::runCommand(const QString &command)
{
    // Unknown names are ignored. A disabled action does nothing when triggered, so the user's
    // rights apply here too.
    if (QAction *action = m_commands.value(command))
        action->trigger();
}

// Checked for null because no order entry window exists until it is first requested.
bool TMainForm::orderEntryShowing() const { return m_orderEntryWindow && m_orderEntryWindow->isVisible(); }

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Closing is refused without a message while an order is being entered.
    if (orderEntryShowing()) {
        event->ignore();
        return;
    }
    if (!m_context.prompter.question(this, u"确认要退出Zuva婚庆管理系统么？"_s, Caption)) {
        event->ignore();
        return;
    }
    // The automatic backup, when it is switched on; a failure is told and the program closes all the same.
    if (m_context.state.startupDone)
        TFrmBackup::backupOnClose(m_context, this);
    event->accept();
    // The icon is hidden as the window closes, so it does not remain in the tray.
    m_tray->hide();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    // setWindowState below raises another state change, and the flag makes that nested event
    // return at once.
    if (m_revertingState)
        return;
    if (orderEntryShowing()) {
        // Minimise, maximise and restore are refused while an order is being entered.
        m_revertingState = true;
        setWindowState(old);
        m_revertingState = false;
        return;
    }
    // Minimising hides the window into the tray, where 打开主窗口 brings it back; without a tray
    // icon (a desktop that has no tray) it stays an ordinary minimised window.
    if ((windowState() & Qt::WindowMinimized) && trayShowing()) {
        // Deferred to the event loop, after which the minimised bit is cleared from the hidden
        // window. For example, a maximised window that is minimised stores WindowMaximized, and
        // 打开主窗口 calls showMaximized.
        QTimer::singleShot(0, this, [this, old] {
            hideToTray(old);
            setWindowState(windowState() & ~Qt::WindowMinimized);
        });
    }
}

// Both are needed: the icon may exist but be hidden when no system tray was available at start.
bool TMainForm::trayShowing() const { return m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

void TMainForm::hideToTray(Qt::WindowStates shownState)
{
    // The minimised bit is removed, so a window minimised from its normal state stores no flags
    // and comes back through showNormal.
    m_stateToRestore = shownState & ~Qt::WindowMinimized;
    hide();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_background) {
        // The picture is stretched over the whole background. The base result is still returned,
        // so these events carry on as usual.
        if (event->type() == QEvent::Paint && !m_backgroundPicture.isNull()) {
            QPainter painter(m_background);
            painter.drawPixmap(m_background->rect(), m_backgroundPicture);
        } else if (event->type() == QEvent::Resize) {
            placeButtons();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
