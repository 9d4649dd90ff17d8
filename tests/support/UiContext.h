#pragma once

#include "FakeClock.h"
#include "ScriptedDesktop.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"

#include "app/ConnectionCheck.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "app/TIniFile32.h"
#include "catalogue/CatalogueRequest.h"
#include "widgets/AppContext.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTest>

#include <utility>

#include <functional>
#include <memory>

// The program's plumbing for a window tested on its own: records every call, runs the real
// connection check (which re-reads flag.ini) unless told to answer false, and hands the settings
// and catalogue windows to the test.
class ScriptedPlumbing : public WindowPlumbing {
public:
    bool connectionAnswer = true;
    int connectionChecks = 0;
    int settingsShown = 0;
    QList<CatalogueRequest> catalogueRequests;
    std::function<void(QWidget *parent)> onSettings;           // e.g. shows a real settings window
    std::function<void(const CatalogueRequest &)> onCatalogue; // e.g. reports the catalogue's totals
    // The selected order number each time the processing window was asked for, and how.
    QList<std::pair<QString, Showing>> effectiveOrdersShown;
    std::function<void(QWidget *parent, Showing how)> onEffectiveOrder;
    QStringList commandsRun;
    std::function<void(const QString &command)> onCommand;
    RunState *state = nullptr; // set by UiContext, to record the selected order number

    bool ensureConnection(AppContext &context, QWidget *) override
    {
        ++connectionChecks;
        return connectionAnswer && ConnectionCheck(context.state, context.db).CheckConnection();
    }
    void showSettings(QWidget *parent) override
    {
        ++settingsShown;
        if (onSettings)
            onSettings(parent);
    }
    void openCatalogue(const CatalogueRequest &request) override
    {
        catalogueRequests << request;
        if (onCatalogue)
            onCatalogue(request);
    }
    void showEffectiveOrder(QWidget *parent, Showing how) override
    {
        effectiveOrdersShown.append({state ? state->selectedOrderNo : QString(), how});
        if (onEffectiveOrder)
            onEffectiveOrder(parent, how);
    }
    void runCommand(const QString &command) override
    {
        commandsRun << command;
        if (onCommand)
            onCommand(command);
    }
};

// Everything a window needs in a test: a program folder, a fresh database, scripted dialogs.
struct UiContext {
    TestDatabase database;
    RunState state;
    ScriptedPrompter prompter;
    ScriptedDesktop desktop;
    FakeClock clock;
    ScriptedPlumbing plumbing;
    int programEnded = 0;
    AppContext context{state, database.db(), prompter, desktop, clock, [this] { ++programEnded; }, &plumbing};

    UiContext()
    {
        state.appFolder = QDir(database.folder()).absolutePath() + u'/';
        plumbing.state = &state;
    }
    TDataModule1 &db() { return database.db(); }
    QString path(const QString &relative) const { return state.path(relative); }

    // The shop this computer belongs to: in flag.ini, where the connection check reads it, and in
    // the run state. False when flag.ini cannot be written.
    bool setShop(const QString &shop)
    {
        using namespace Qt::StringLiterals;
        state.shopId = shop;
        return TIniFile32(path(u"flag.ini"_s)).WriteString(u"Shop"_s, u"id"_s, shop);
    }
    // Makes a `Window` on this context into `window` and shows it as the user would see it.
    template <typename Window> void show(std::unique_ptr<Window> &window)
    {
        window = std::make_unique<Window>(context);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // A user of `role` ("0" to "3") has logged on: the run state holds what the main window sets then.
    void logOn(const QString &role)
    {
        const RoleRules::RoleInfo info = RoleRules::roleInfo(role, {});
        state.userRole = role;
        state.isAdmin = info.isAdmin;
        state.isOperator = info.isOperator;
        state.isOrdinary = info.isOrdinary;
    }

    // The same context with another prompter (one that records more than the scripted one).
    AppContext contextWith(Prompter &otherPrompter)
    {
        return AppContext{state, database.db(), otherPrompter, desktop, clock, [] {}, &plumbing};
    }
};

// The rows of a `_data()` table of who may delete orders from a list: a role and whether its
// delete button is enabled.
inline void deleteRightByRoleRows()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ordinary user") << QStringLiteral("0") << false;
    QTest::newRow("data operator") << QStringLiteral("1") << true;
    QTest::newRow("system administrator") << QStringLiteral("2") << true;
    QTest::newRow("administrator") << QStringLiteral("3") << false;
}
