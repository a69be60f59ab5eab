#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <any>

namespace pdv {

/// The model of a page whose screen is not there yet: it holds what the route read for the page, so the
/// navigation works end to end before the screen exists.
class RoutePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString routeName READ routeName CONSTANT)
    Q_PROPERTY(QString pageName READ pageName CONSTANT)
public:
    RoutePageModel(QString routeName, QString pageName, std::any params, QObject *parent = nullptr);

    [[nodiscard]] QString routeName() const { return m_routeName; }
    [[nodiscard]] QString pageName() const { return m_pageName; }
    /// The page's parameters; null when they are of another type.
    template <class T>
    [[nodiscard]] const T *params() const {
        return std::any_cast<T>(&m_params);
    }

private:
    QString m_routeName;
    QString m_pageName;
    std::any m_params;
};

} // namespace pdv
