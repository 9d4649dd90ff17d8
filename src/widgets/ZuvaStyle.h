#pragma once

#include <QProxyStyle>

#include <QWidget>

// The program's style: the platform's own, with hints that appear as soon as the pointer rests
// and go again after three seconds.
class ZuvaStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    static constexpr int HintDuration = 3000; // ms

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        // A window that set its own duration keeps it.
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(HintDuration);
    }
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 10;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
