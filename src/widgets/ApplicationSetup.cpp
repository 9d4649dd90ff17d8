/*
 * Sets the application's name, icon, Qt's Chinese texts, the grids' wheel filter and the style, in
 * that order, before any window exists.
 */
#include "ApplicationSetup.h"

#include "ZuvaStyle.h"
#include "data/ui/GridWheelFilter.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace ApplicationSetup {

void apply(QApplication &app)
{
    QApplication::setApplicationName(u"zuva"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/zuva.png"_s));
    loadChineseTranslations(app);
    GridWheelFilter::installOnApplication();
    // QApplication takes ownership of the style object passed to setStyle.
    QApplication::setStyle(new ZuvaStyle);
}

bool loadChineseTranslations(QApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application so an installed translator lives for the whole run; one that
    // fails to load is deleted at once.
    auto *translator = new QTranslator(&app);
    // The locale is given explicitly, so the system's own locale does not decide which translation
    // is loaded.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s, folder)) {
        qWarning("Qt's Chinese translations are missing in %s; Qt's own texts stay English", qPrintable(folder));
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

} // namespace ApplicationSetup
