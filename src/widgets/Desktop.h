#pragma once

#include <QString>

// Hands files and folders to the system's own programs and plays sounds, behind an interface so
// tests record what would have been opened instead of starting programs.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens a file or folder with the program the system associates with it; false when nothing could.
    virtual bool open(const QString &path) = 0;
    // Starts playing a wave file and returns at once; silent where there is no sound device.
    virtual void playSound(const QString &path) = 0;
};
