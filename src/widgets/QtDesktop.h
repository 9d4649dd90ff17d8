#pragma once

#include "Desktop.h"

#include <memory>

class QSoundEffect;

// The system's own programs, and QSoundEffect for sounds.
class QtDesktop : public Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    bool open(const QString &path) override;
    void playSound(const QString &path) override;

private:
    std::unique_ptr<QSoundEffect> m_sound;
};
