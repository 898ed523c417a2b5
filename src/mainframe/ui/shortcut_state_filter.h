#pragma once
// Brings a window's command states up to date at the moment a key is pressed, before Qt matches the
// key to a shortcut. A disabled action's shortcut does nothing, and a command's state may have
// changed since a menu last opened (a selection in a list, a first edit), while nothing else told
// the action.

#include <QObject>

#include <functional>

class QWidget;

class ShortcutStateFilter : public QObject {
public:
    // Installs itself on the application; `refresh` runs for every key that reaches `window`.
    ShortcutStateFilter(QWidget* window, std::function<void()> refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void()> refresh_;
};
