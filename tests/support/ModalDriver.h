#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

// Acts on the next modal window of type T once it shows (a window's own exec() blocks the test
// until the window closes). The action should close the window. Deleting the returned driver
// withdraws it, for a test that expects no such window.
template <typename T>
QPointer<QTimer> onNextModal(QObject *context, std::function<void(T *)> action, int timeoutMs = 10000)
{
    auto *timer = new QTimer(context);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, context, [timer, waited, action, timeoutMs] {
        *waited += 20;
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return timer;
}
