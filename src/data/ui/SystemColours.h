#pragma once

#include <QColor>

// The named system colours the grids' row painting uses, fixed at the classic defaults of the
// desktop the shops' staff know, so the rows look the same on every platform and skin.
namespace SystemColours {

inline const QColor threeDLight{227, 227, 227};             // 3-D light (COLOR_3DLIGHT)
inline const QColor infoBackground{255, 255, 225};          // info-tip background (COLOR_INFOBK)
inline const QColor activeBorder{180, 180, 180};            // active border (COLOR_ACTIVEBORDER)
inline const QColor gradientActiveCaption{185, 209, 234};   // gradient active caption (COLOR_GRADIENTACTIVECAPTION)
inline const QColor skyBlue{166, 202, 240};
inline const QColor moneyGreen{192, 220, 192};
inline const QColor black{0, 0, 0};
inline const QColor red{255, 0, 0};
inline const QColor blue{0, 0, 255};

} // namespace SystemColours
