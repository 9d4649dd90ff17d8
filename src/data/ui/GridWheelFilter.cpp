#include "GridWheelFilter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QWheelEvent>

namespace {

constexpr int wheelStep = 120; // one notch of a mouse wheel, in eighths of a degree
constexpr const char *optionName = "wheelMovesCurrentRow";

} // namespace

GridWheelFilter::GridWheelFilter(QObject *parent) : QObject(parent) {}

GridWheelFilter *GridWheelFilter::installOnApplication()
{
    auto *filter = new GridWheelFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    return filter;
}

bool GridWheelFilter::appliesTo(const QAbstractItemView *view)
{
    const QVariant option = view->property(optionName);
    if (option.isValid())
        return option.toBool();
    return qobject_cast<const QTableView *>(view) != nullptr;
}

bool GridWheelFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // A view receives wheel events on its viewport; the scroll bars keep scrolling.
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport || !appliesTo(view) || !view->isEnabled())
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Ctrl and Shift with the wheel, and sideways turns, keep their usual meaning.
    if (wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier) || wheel->angleDelta().y() == 0)
        return QObject::eventFilter(watched, event);

    int &pending = m_pending[view];
    if ((pending > 0) != (wheel->angleDelta().y() > 0))
        pending = 0; // turning back starts afresh
    pending += wheel->angleDelta().y();
    while (pending >= wheelStep || pending <= -wheelStep) {
        const bool up = pending > 0;
        pending += up ? -wheelStep : wheelStep;
        QKeyEvent key(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &key);
    }
    if (pending == 0)
        m_pending.remove(view);
    return true;
}
