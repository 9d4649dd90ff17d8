#pragma once

#include "app/Reminders.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

struct AppContext;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QTextEdit;

// "系统消息": a small borderless notice that slides up at the lower right of the screen with a
// sound. 查看 asks for the matter to be opened (viewRequested); the close buttons and the close
// mark only close it. Pressing anywhere else drags it. It deletes itself when closed.
class TFrmTip : public QWidget {
    Q_OBJECT

public:
    // How far above the work area's bottom a notice's top comes to rest.
    static constexpr int RestingHeight = 230;

    TFrmTip(AppContext &context, NoticeKind kind, QWidget *parent = nullptr);

    NoticeKind kind() const { return m_kind; }
    // Shows the notice just below the work area's bottom right and slides it up to its resting
    // place (every notice rests at the same place; the latest lies on top), then plays the sound.
    void showNotice();
    // The top left corner the notice slides to.
    QPoint restingPlace() const;

    // 查看: the connection check, then the notice closes and asks for its matter to be opened.
    void btn1Click();

Q_SIGNALS:
    void viewRequested(NoticeKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect workArea() const;
    void paintBackground();

    AppContext &m_context;
    NoticeKind m_kind;
    QTextEdit *m_redtmsg;
    QLineEdit *m_edtmsgflag;
    QPushButton *m_btn1;
    QPushButton *m_btn2;
    QPushButton *m_btn3;
    QLabel *m_lbl1;
    QPropertyAnimation *m_slide;
    QPixmap m_background;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
