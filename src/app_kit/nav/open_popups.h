#pragma once

#include <QObject>
#include <QQuickItem>   // complete for the meta-object of closeTop's argument
#include <QtQmlIntegration>

namespace pdv {

/// The dialogs, sheets, drawers and menus open over a window, for the keys that belong to them: Esc and the
/// back key close the top one before they count as a press toward leaving the app, wherever the keyboard
/// focus happens to be.
class OpenPopups : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The top open popup of the window that `anyItem` is shown in, or null. The notice that counts back
    /// presses is not one: the presses after it keep counting.
    [[nodiscard]] static QObject *top(const QQuickItem *anyItem);
    /// Closes the top open popup when it lets Escape close it. True whenever a popup was open: the key was
    /// its own even when it refuses to close (the password dialog).
    Q_INVOKABLE static bool closeTop(QQuickItem *anyItem);
};

} // namespace pdv
