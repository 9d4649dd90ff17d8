#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/RunState.h"
#include "app/ui/TMainForm.h"
#include "data/TDataModule1.h"
#include "widgets/AppContext.h"
#include "widgets/ApplicationSetup.h"
#include "widgets/QtDesktop.h"
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplicationSetup::apply(app);
    QApplication::setApplicationVersion(QStringLiteral(ZUVA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Zuva wedding-shop manager"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(u"home"_s, u"Program folder holding the configuration files and data."_s, u"DIR"_s);
    parser.addOption(home);
    parser.process(app);

    const QString folder = parser.isSet(home) ? parser.value(home) : QApplication::applicationDirPath();
    if (!QDir(folder).exists()) {
        QtPrompter().message(nullptr, u"程序文件夹不存在：%1"_s.arg(QDir::toNativeSeparators(folder)), QString(),
                             Prompter::Icon::Critical);
        return 1;
    }

    RunState state;
    state.appFolder = AppConfig::normalisedFolder(folder);
    state.skinName = AppConfig::readSkinName(state.appFolder);
    state.dbPath = AppConfig::readDbPath(state.appFolder);

    TDataModule1 db;
    QtPrompter prompter;
    QtDesktop desktop;
    SystemClock clock;
    AppContext context{state, db, prompter, desktop, clock};

    TMainForm mainForm(context);
    mainForm.showMaximized();
    return QApplication::exec();
}
