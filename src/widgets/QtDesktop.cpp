#include "QtDesktop.h"

#include <QDesktopServices>
#include <QSoundEffect>
#include <QUrl>

QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

bool QtDesktop::open(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void QtDesktop::playSound(const QString &path)
{
    // Created on first use: with no audio device it neither fails nor finishes, so nobody waits on it.
    if (!m_sound)
        m_sound = std::make_unique<QSoundEffect>();
    m_sound->setSource(QUrl::fromLocalFile(path));
    m_sound->play();
}
