/*
 * Builds a progress window that stays on top, has a title but no system buttons, and holds one bar
 * from 0 to 100 that the caller moves as work proceeds.
 */
#include "TFrmreplaceprg.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

const QString TFrmreplaceprg::Caption = u"正在为您生成合同, 请稍等..."_s;

TFrmreplaceprg::TFrmreplaceprg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"TFrmreplaceprg"_s);
    setWindowTitle(Caption);
    m_ProgressBar1 = new QProgressBar(this);
    m_ProgressBar1->setObjectName(u"ProgressBar1"_s);
    m_ProgressBar1->setRange(0, 100);
    m_ProgressBar1->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ProgressBar1);
    setMinimumWidth(360);
}

void TFrmreplaceprg::setFraction(double fraction)
{
    // The fraction is clamped and then rounded, so 0.456 gives 46 and 1.3 gives 100. repaint()
    // draws at once instead of waiting for the event loop.
    m_ProgressBar1->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0)));
    m_ProgressBar1->repaint();
}
