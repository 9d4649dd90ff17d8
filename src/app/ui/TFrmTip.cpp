/*
 * A borderless, always-on-top tool window reporting one reminder kind, with its text and kind name
 * taken from Reminders. showNotice places it just below the screen's work area and animates its
 * position up to a fixed resting place, playing a sound file when one exists. The background
 * (gradients, hearts, title and close mark) is painted into a pixmap at the device pixel ratio and
 * rebuilt only on resize or a size mismatch. A left press outside the buttons and close mark drags
 * the window. 查看 checks the connection, closes the notice and emits viewRequested; closing deletes
 * the window.
 */
#include "TFrmTip.h"

#include "app/RunState.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Every notice has this fixed size; the header layout and the resting place depend on it.
constexpr QSize NoticeSize(280, 168);
// Height of the painted header band. The 22-pixel close mark is centred in it, which leaves (32 −
// 22) / 2 = 5 pixels above it.
constexpr int HeaderHeight = 32;
constexpr int CloseMarkSize = 22;
// Duration of the slide from below the work area to the resting place.
constexpr int SlideMilliseconds = 450;
const QColor HeaderTop(0xd6, 0x33, 0x6c);
const QColor HeaderBottom(0xa6, 0x1e, 0x4d);
const QColor BodyTop(0xff, 0xf8, 0xfa);
const QColor BodyBottom(0xfb, 0xe1, 0xea);
const QColor TextColour(0x4a, 0x14, 0x2c);

// A small heart, the shop's emblem, `size` wide with its top left at `origin`.
QPainterPath heart(QPointF origin, qreal size)
{
    // Four cubic curves run from the dip at the top centre (s/2, 0.3s) round the left lobe to the
    // point at (s/2, s) and back round the right lobe. For size 14 at origin (10, 9), the point
    // lies at (17, 23).
    const qreal s = size;
    QPainterPath path(origin + QPointF(s / 2, s * 0.3));
    path.cubicTo(origin + QPointF(s / 2, 0), origin + QPointF(0, 0), origin + QPointF(0, s * 0.35));
    path.cubicTo(origin + QPointF(0, s * 0.65), origin + QPointF(s * 0.35, s * 0.8), origin + QPointF(s / 2, s));
    path.cubicTo(origin + QPointF(s * 0.65, s * 0.8), origin + QPointF(s, s * 0.65), origin + QPointF(s, s * 0.35));
    path.cubicTo(origin + QPointF(s, 0), origin + QPointF(s / 2, 0), origin + QPointF(s / 2, s * 0.3));
    return path;
}
} // namespace

TFrmTip::TFrmTip(AppContext &context, NoticeKind kind, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_kind(kind)
    , m_redtmsg(new QTextEdit(this))
    , m_edtmsgflag(new QLineEdit(this))
    , m_btn1(new QPushButton(u"查看"_s, this))
    , m_btn2(new QPushButton(u"关闭"_s, this))
    , m_btn3(new QPushButton(u"忽略"_s, this))
    , m_lbl1(new QLabel(this))
    , m_slide(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(u"TFrmTip"_s);
    setWindowTitle(u"系统消息"_s);
    // Every close path deletes the notice, so a pointer to it is only good until it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating); // whoever is typing elsewhere keeps the keyboard
    setFixedSize(NoticeSize);

    m_redtmsg->setObjectName(u"redtmsg"_s);
    m_redtmsg->setReadOnly(true);
    m_redtmsg->setEnabled(false); // a press on the text drags the notice, as anywhere else
    m_redtmsg->setFrameShape(QFrame::NoFrame);
    m_redtmsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_redtmsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_redtmsg->viewport()->setAutoFillBackground(false);
    m_redtmsg->setAutoFillBackground(false);
    QPalette text = m_redtmsg->palette();
    // The Disabled group matters because the text edit is disabled; without it the style would
    // grey the text. The transparent Base lets the painted background show through.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        text.setColor(group, QPalette::Text, TextColour);
        text.setColor(group, QPalette::Base, Qt::transparent);
    }
    m_redtmsg->setPalette(text);
    QFont font = m_redtmsg->font();
    // Enlarged by a fifth, e.g. 9 pt becomes 10.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    m_redtmsg->setFont(font);
    m_redtmsg->append(Reminders::noticeText(kind));

    m_edtmsgflag->setObjectName(u"edtmsgflag"_s);
    // Carries the kind's text in a field that is never shown.
    m_edtmsgflag->setText(Reminders::kindText(kind));
    m_edtmsgflag->hide();

    m_btn1->setObjectName(u"btn1"_s);
    m_btn2->setObjectName(u"btn2"_s);
    m_btn3->setObjectName(u"btn3"_s);
    m_btn3->setToolTip(u"关闭此消息"_s);
    for (QPushButton *button : {m_btn1, m_btn2, m_btn3}) {
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    // The close mark in the picture's top right corner: a blank label over it takes the click.
    m_lbl1->setObjectName(u"lbl1"_s);
    m_lbl1->setFixedSize(CloseMarkSize, CloseMarkSize);
    m_lbl1->setCursor(Qt::PointingHandCursor);
    m_lbl1->setToolTip(u"关闭"_s);
    // Filtered by this window: presses on the label are swallowed and a left release closes the
    // notice.
    m_lbl1->installEventFilter(this);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addStretch();
    header->addWidget(m_lbl1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btn3);
    buttons->addWidget(m_btn2);
    auto *layout = new QVBoxLayout(this);
    // The 5-pixel top margin centres the close mark in the header. With the 5 + 8 = 13 spacing
    // after it, the text starts 40 pixels down, 8 below the 32-pixel header.
    layout->setContentsMargins(10, (HeaderHeight - CloseMarkSize) / 2, 6, 10);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addSpacing((HeaderHeight - CloseMarkSize) / 2 + 8);
    // Stretch factor 1 gives the text all the spare height.
    layout->addWidget(m_redtmsg, 1);
    layout->addWidget(m_edtmsgflag);
    layout->addLayout(buttons);
    buttons->setContentsMargins(0, 0, 4, 0);

    m_slide->setObjectName(u"slide"_s);
    m_slide->setDuration(SlideMilliseconds);
    // OutCubic starts fast and slows into the resting place.
    m_slide->setEasingCurve(QEasingCurve::OutCubic);

    connect(m_btn1, &QPushButton::clicked, this, &TFrmTip::btn1Click);
    // Both 关闭 and 忽略 only close the notice, which deletes it; neither emits viewRequested.
    connect(m_btn2, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btn3, &QPushButton::clicked, this, &QWidget::close);
}

QRect TFrmTip::workArea() const
{
    // The parent's screen comes first, then the notice's own, then the primary one. With no screen
    // at all, the area is a notice-sized rectangle at the origin.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), NoticeSize);
}

QPoint TFrmTip::restingPlace() const
{
    const QRect area = workArea();
    // The right edge sits one pixel inside the work area and the top 230 above its bottom. On a
    // 1920×1040 area at the origin, a 280-wide notice rests at (1639, 810), its 168-pixel height
    // ending at 978.
    return {area.left() + area.width() - width() - 1, area.top() + area.height() - RestingHeight};
}

void TFrmTip::showNotice()
{
    // Every notice computes the same resting place, so a later one covers an earlier one.
    const QPoint rest = restingPlace();
    const QPoint start(rest.x(), rest.y() + RestingHeight); // just below the work area
    move(start);
    show();
    // Raised so the newest notice lies above any earlier ones.
    raise();
    m_slide->setStartValue(start);
    m_slide->setEndValue(rest);
    m_slide->start();

    // The sound's location is resolved through the run state's path(), like the other program
    // files.
    const QString sound = m_context.state.path(u"sound/msg.wav"_s);
    if (QFileInfo::exists(sound)) // without the file the notice comes silently
        m_context.desktop.playSound(sound);
}

void TFrmTip::btn1Click()
{
    m_context.ensureConnection(this); // the matter is opened whatever the check finds
    // The kind is copied before close(), which schedules the deletion because of WA_DeleteOnClose;
    // the signal is sent after the window has closed.
    const NoticeKind kind = m_kind;
    close();
    Q_EMIT viewRequested(kind);
}

void TFrmTip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The background is rebuilt for the new size, so paintEvent only has to copy it.
    paintBackground();
}

void TFrmTip::paintBackground()
{
    // The pixmap is sized in device pixels, e.g. 560×336 for a 280×168 notice at ratio 2. setting
    // its ratio lets the painter keep using logical coordinates.
    m_background = QPixmap(size() * devicePixelRatioF());
    m_background.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(size()));

    QLinearGradient body(all.topLeft(), all.bottomLeft());
    body.setColorAt(0, BodyTop);
    body.setColorAt(1, BodyBottom);
    painter.fillRect(all, body);
    // Two faint hearts in the lower right corner of the body.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd6, 0x33, 0x6c, 28));
    // The hearts are 64 and 36 pixels wide with alpha 28 and 18 of 255. On a 280×168 notice the
    // larger starts at (188, 72) and the smaller at (152, 102).
    painter.drawPath(heart(QPointF(all.width() - 92, all.height() - 96), 64));
    painter.setBrush(QColor(0xd6, 0x33, 0x6c, 18));
    painter.drawPath(heart(QPointF(all.width() - 128, all.height() - 66), 36));

    // The header is painted after the body, so it covers the body's top 32 pixels and the hearts
    // never reach it.
    const QRectF headerRect(0, 0, all.width(), HeaderHeight);
    QLinearGradient header(headerRect.topLeft(), headerRect.bottomLeft());
    header.setColorAt(0, HeaderTop);
    header.setColorAt(1, HeaderBottom);
    painter.fillRect(headerRect, header);
    painter.setBrush(Qt::white);
    painter.drawPath(heart(QPointF(10, (HeaderHeight - 14) / 2.0), 14));
    QFont title = font();
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The title starts 32 pixels from the left, clear of the 14-pixel heart drawn from x 10 to 24.
    painter.drawText(headerRect.adjusted(32, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());

    // The close mark under lbl1.
    const QRectF mark = QRectF(m_lbl1->geometry()).adjusted(6, 6, -6, -6);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(mark.topLeft(), mark.bottomRight());
    painter.drawLine(mark.topRight(), mark.bottomLeft());

    painter.setPen(QPen(HeaderBottom, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it is drawn sharp just
    // inside the edge.
    painter.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
}

void TFrmTip::paintEvent(QPaintEvent *)
{
    // Built here when no resize has made a background yet, or when its logical size no longer
    // matches the window.
    if (m_background.isNull() || m_background.deviceIndependentSize().toSize() != size())
        paintBackground();
    QPainter(this).drawPixmap(0, 0, m_background);
}

void TFrmTip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_slide->stop(); // the user takes over from the slide
    m_dragging = true;
    // The offset of the press from the window's corner is kept. A press at (1700, 830) on a notice
    // at (1639, 810) gives (61, 20), and each move puts the window at the cursor minus that
    // offset.
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void TFrmTip::mouseMoveEvent(QMouseEvent *event)
{
    // The window moves only while a left-button drag that began with a press here is still held.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
    event->accept();
}

void TFrmTip::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button's release ends the drag.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

bool TFrmTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lbl1 && event->type() == QEvent::MouseButtonPress)
        return true; // a press on the close mark closes on release; it does not start a drag
    // Only a left release on the close mark closes the notice; releases of other buttons pass on
    // to the default handling.
    if (watched == m_lbl1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
