#pragma once

#include <QCoreApplication>

#include <functional>

class Clock;
class Desktop;
class Prompter;
class TDataModule1;
struct RunState;

// What every window is given: the run state, the data module, and the platform services behind
// interfaces (dialogs, the system's programs, the clock), so windows can be driven by tests.
struct AppContext {
    RunState &state;
    TDataModule1 &db;
    Prompter &prompter;
    Desktop &desktop;
    const Clock &clock;
    // Ends the run (the connection window's 退出, a cancelled logon); tests record it instead.
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
};
