// Writes the files an installation ships for every user's first installation: the light skin,
// the reminder sound and the main window's background. Run by the build; not installed.

#include "admin/DemoCatalogue.h"
#include "admin/DemoInstallation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    // The background's texts are drawn with fonts, which need a GUI application even without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: zuva_assets DIR" << Qt::endl;
        return 2;
    }
    const QDir root(arguments.at(1));
    const QString background = root.filePath(u"image/bg.jpg"_s);
    const bool ok =
        write(root.filePath(u"skin/1.qss"_s), DemoInstallation::styleSheet().toUtf8())
        && write(root.filePath(u"sound/msg.wav"_s), DemoInstallation::chime())
        && QDir().mkpath(root.filePath(u"image"_s))
        && DemoCatalogue::background(u"Zuva 婚庆管理"_s, u"用心成就每一场美好婚礼"_s).save(background, "JPG", 90);
    if (!ok) {
        QTextStream(stderr) << "zuva_assets: cannot write into " << root.path() << Qt::endl;
        return 1;
    }
    return 0;
}
