#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The main window's windows by command name: each is made by its factory on first use and kept
// for the rest of the run (its parent, the main window, owns it).
class WindowRegistry {
public:
    using Factory = std::function<QWidget *()>;

    void add(const QString &command, Factory factory) { m_factories.insert(command, std::move(factory)); }
    bool contains(const QString &command) const { return m_factories.contains(command); }
    // Whether the window has been made yet.
    bool made(const QString &command) const { return !m_windows.value(command).isNull(); }

    // The command's window, made now if it was not yet; null for an unknown command.
    QWidget *window(const QString &command)
    {
        QPointer<QWidget> &window = m_windows[command];
        if (!window) {
            const Factory factory = m_factories.value(command);
            if (!factory)
                return nullptr;
            window = factory();
        }
        return window;
    }
    template <typename T> T *window(const QString &command) { return qobject_cast<T *>(window(command)); }

    // Closes and deletes every window made so far; each is made anew on its next use.
    void closeAll()
    {
        for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
            if (window) {
                window->close();
                window->deleteLater();
            }
        }
        m_windows.clear();
    }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
};
