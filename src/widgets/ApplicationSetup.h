#pragma once

class QApplication;

// What the program sets on the application before its first window: names, icon, style, the
// grids' wheel behaviour and Qt's own texts in Chinese. No application display name is set, so
// no platform appends one to the windows' captions.
namespace ApplicationSetup {

void apply(QApplication &app);

// Loads Qt's Chinese texts (buttons "确定", "是", "否", "取消", the file dialogs) whatever the
// system's locale; false when the translation files are not installed.
bool loadChineseTranslations(QApplication &app);

} // namespace ApplicationSetup
