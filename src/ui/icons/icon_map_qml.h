#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// The product-group icon names for QML: the glyph to draw for a name.
class IconMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The glyph of an icon name; a name outside the map (an older or newer back office's, or none) shows the
    /// neutral "food-fork-drink" rather than a question mark.
    Q_INVOKABLE static QString glyphName(const QString &iconName);
};

} // namespace pdv
