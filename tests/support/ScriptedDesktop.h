#pragma once

#include "widgets/Desktop.h"

#include <QStringList>

// Records what would have been opened or played.
class ScriptedDesktop : public Desktop {
public:
    QStringList opened;
    QStringList sounds;
    bool openResult = true;

    bool open(const QString &path) override
    {
        opened << path;
        return openResult;
    }
    void playSound(const QString &path) override { sounds << path; }
};
