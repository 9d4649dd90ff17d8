/*
 * Routes AppContext's calls that reach beyond a window to the installed WindowPlumbing, asserting
 * in debug builds that one is installed, and builds the media-folder check on top of the settings
 * window.
 */
#include "AppContext.h"

#include "Prompter.h"
#include "app/AppConfig.h"
#include "app/RunState.h"
#include "catalogue/CategoryFolder.h"

#include <QDir>

namespace {

WindowPlumbing &plumbingOf(const AppContext &context)
{
    Q_ASSERT_X(context.plumbing, "AppContext", "no window plumbing installed");
    return *context.plumbing;
}

bool mediaFolderUsable(const RunState &state)
{
    // The folder read from the configuration under the app folder is turned to forward slashes and
    // cleaned before it is tested.
    return CategoryFolder::isUsableMediaFolder(
        QDir::cleanPath(QDir::fromNativeSeparators(AppConfig::readMediaFolder(state.appFolder))));
}

} // namespace

bool AppContext::ensureConnection(QWidget *parent) { return plumbingOf(*this).ensureConnection(*this, parent); }

bool AppContext::ensureMediaFolder(QWidget *parent, const QString &unusableMessage, AfterSettings after)
{
    if (mediaFolderUsable(state))
        return true;
    prompter.message(parent, unusableMessage);
    showSettings(parent);
    // With GiveUp the answer is false even if the user made the folder usable in settings; only
    // CheckAgain reads and tests the folder again.
    return after == AfterSettings::CheckAgain && mediaFolderUsable(state);
}

void AppContext::showSettings(QWidget *parent) { plumbingOf(*this).showSettings(parent); }

void AppContext::openCatalogue(const CatalogueRequest &request) { plumbingOf(*this).openCatalogue(request); }

void AppContext::showEffectiveOrder(QWidget *parent, WindowPlumbing::Showing how)
{
    plumbingOf(*this).showEffectiveOrder(parent, how);
}

void AppContext::runCommand(const QString &command) { plumbingOf(*this).runCommand(command); }
