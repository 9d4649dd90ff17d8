#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The shared key filters of the data windows. Keys outside the filter's set are dropped. Enter
// runs the given action (pressing the window's main button, moving on); without one it moves the
// focus on as Tab would in the moving-on filter, and keeps its ordinary meaning in the others.
class KeyFilter : public QObject {
    Q_OBJECT

public:
    enum class Kind {
        WholeNumber,  // digits, Backspace, Enter
        RoleDigit,    // 0-3, Backspace, Enter
        Decimal,      // digits, ".", Backspace, Enter (several points are not refused)
        EnterMovesOn, // every key; Enter moves on
    };

    // Installs a filter on `field`, owned by it.
    static KeyFilter *install(QWidget *field, Kind kind, std::function<void()> onEnter = {});

    // Whether `kind` lets the typed text through (text as a key event carries it).
    static bool accepts(Kind kind, const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QWidget *field, Kind kind, std::function<void()> onEnter);

    Kind m_kind;
    std::function<void()> m_onEnter;
};
