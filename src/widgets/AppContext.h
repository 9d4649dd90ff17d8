#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class Clock;
class Desktop;
class Prompter;
class QWidget;
class TDataModule1;
struct AppContext;
struct CatalogueRequest;
struct RunState;

// The program's plumbing a window reaches beyond itself: the connection check with its
// connection window, the settings window and the catalogue window. The main window provides it
// for the run; window tests install a scripted one.
class WindowPlumbing {
public:
    virtual ~WindowPlumbing() = default;

    // The check that begins a data action: when the database does not answer, "连接数据失败" and
    // the connection window. Whether the database can be used afterwards.
    virtual bool ensureConnection(AppContext &context, QWidget *parent) = 0;
    // Shows the program's one settings window modally.
    virtual void showSettings(QWidget *parent) = 0;
    // Shows the catalogue window modally for an opener's request.
    virtual void openCatalogue(const CatalogueRequest &request) = 0;

    enum class Showing { Modeless, Modal };
    // Shows the effective-order processing window for the selected order number
    // (RunState::selectedOrderNo), which the opener sets first; it loads that order.
    virtual void showEffectiveOrder(QWidget *parent, Showing how) = 0;
    // Runs one of the main window's commands as its menu item does (e.g. "menusxdgl" opens the
    // effective-order list); nothing when the command has no window yet.
    virtual void runCommand(const QString &command) = 0;
};

// What every window is given: the run state, the data module, and the platform services behind
// interfaces (dialogs, the system's programs, the clock, the program's plumbing), so windows can
// be driven by tests.
struct AppContext {
    RunState &state;
    TDataModule1 &db;
    Prompter &prompter;
    Desktop &desktop;
    const Clock &clock;
    // Ends the run (the connection window's 退出, a cancelled logon); tests record it instead.
    std::function<void()> endProgram = [] { QCoreApplication::exit(0); };
    WindowPlumbing *plumbing = nullptr;

    bool ensureConnection(QWidget *parent);
    // What a window does once the settings window, shown for an unusable media folder, is closed.
    enum class AfterSettings { GiveUp, CheckAgain };
    // The media folder check: true when the folder set in mediaset.ini exists and holds an entry.
    // Otherwise shows `unusableMessage` and the settings window; then false, or (CheckAgain)
    // whether the user has made the folder usable there.
    bool ensureMediaFolder(QWidget *parent, const QString &unusableMessage, AfterSettings after);
    void showSettings(QWidget *parent);
    void openCatalogue(const CatalogueRequest &request);
    void showEffectiveOrder(QWidget *parent, WindowPlumbing::Showing how);
    void runCommand(const QString &command);
};
