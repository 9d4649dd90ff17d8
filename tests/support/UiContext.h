#pragma once

#include "FakeClock.h"
#include "ScriptedDesktop.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"

#include "app/ConnectionCheck.h"
#include "app/RunState.h"
#include "catalogue/CatalogueRequest.h"
#include "widgets/AppContext.h"

#include <QDir>
#include <QList>
#include <QStringList>

#include <utility>

#include <functional>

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

    // The same context with another prompter (one that records more than the scripted one).
    AppContext contextWith(Prompter &otherPrompter)
    {
        return AppContext{state, database.db(), otherPrompter, desktop, clock, [] {}, &plumbing};
    }
};
