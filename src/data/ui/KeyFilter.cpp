/*
 * Filters the keys and typed text of one field: install() makes the filter a child of the field
 * and installs it there, so it goes when the field does. eventFilter() checks the text committed
 * by an input method and the text of each key press against accepts(), and returning true drops
 * the event. Enter runs the action if there is one, or becomes a Tab in EnterMovesOn.
 */
#include "KeyFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

KeyFilter::KeyFilter(QWidget *field, Kind kind, std::function<void()> onEnter)
    : QObject(field), m_kind(kind), m_onEnter(std::move(onEnter))
{
}

KeyFilter *KeyFilter::install(QWidget *field, Kind kind, std::function<void()> onEnter)
{
    auto *filter = new KeyFilter(field, kind, std::move(onEnter));
    field->installEventFilter(filter);
    return filter;
}

// Every character must pass, so empty text passes: "12.5" passes Decimal but fails WholeNumber at
// the point, and "4" fails RoleDigit.
bool KeyFilter::accepts(Kind kind, const QString &typed)
{
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        bool ok = false;
        switch (kind) {
        case Kind::WholeNumber:
            ok = u >= u'0' && u <= u'9';
            break;
        case Kind::RoleDigit:
            ok = u >= u'0' && u <= u'3';
            break;
        case Kind::Decimal:
            ok = (u >= u'0' && u <= u'9') || u == u'.';
            break;
        case Kind::EnterMovesOn:
            ok = true;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Text committed by an input method never arrives as a key press. A commit with even one
    // refused character is dropped whole.
    if (event->type() == QEvent::InputMethod && m_kind != Kind::EnterMovesOn) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        return !accepts(m_kind, im->commitString());
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);

    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_onEnter) {
            m_onEnter();
            return true;
        }
        if (m_kind != Kind::EnterMovesOn)
            return false; // a number field keeps Enter's ordinary meaning (none in our windows)
        // Sent to the same field, the Tab passes this filter again, because EnterMovesOn lets
        // every key through, and reaches the field, which moves the focus on.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
    if (m_kind == Kind::EnterMovesOn)
        return false;
    if (key->matches(QKeySequence::Paste))
        return true; // pasting would bypass the filter
    // Editing, movement and control keys (Backspace, Delete, arrows, Escape) type no printable
    // text and keep their meaning; everything that types text must pass the filter.
    const QString text = key->text();
    // Keys that type only non-printable text, or none, go on unchecked.
    if (text.isEmpty() || std::none_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    return !accepts(m_kind, text);
}
