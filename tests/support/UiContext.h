#pragma once

#include "FakeClock.h"
#include "ScriptedDesktop.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"

#include "app/RunState.h"
#include "widgets/AppContext.h"

#include <QDir>

// Everything a window needs in a test: a program folder, a fresh database, scripted dialogs.
struct UiContext {
    TestDatabase database;
    RunState state;
    ScriptedPrompter prompter;
    ScriptedDesktop desktop;
    FakeClock clock;
    int programEnded = 0;
    AppContext context{state, database.db(), prompter, desktop, clock, [this] { ++programEnded; }};

    UiContext() { state.appFolder = QDir(database.folder()).absolutePath() + u'/'; }
};
