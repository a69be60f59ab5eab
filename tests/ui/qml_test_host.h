#pragma once

#include "ui/theme/app_pictures.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickStyle>
#include <QUrl>

#include <memory>

namespace pdv::test {

/// The controls are drawn in the app's style; it can be chosen once per process.
inline void useMaterialStyle() {
    if (QQuickStyle::name() != QLatin1String("Material")) QQuickStyle::setStyle(QStringLiteral("Material"));
}

/// Makes QML objects from source text that imports Pdv, and collects the engine's warnings.
class QmlTestHost {
public:
    QmlTestHost() {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        addAppPictures(m_engine);
        QObject::connect(&m_engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError> &w) { m_warnings += w; });
    }

    std::unique_ptr<QObject> create(const QByteArray &qml, const QVariantMap &properties = {}) {
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Host.qml")));
        if (!component.isReady()) {
            m_warnings += component.errors();
            return nullptr;
        }
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        m_warnings += component.errors();
        return object;
    }

    [[nodiscard]] QStringList warnings() const {
        QStringList out;
        for (const QQmlError &e : m_warnings) out << e.toString();
        return out;
    }

    QQmlEngine &engine() { return m_engine; }

private:
    QQmlEngine m_engine;
    QList<QQmlError> m_warnings;
};

} // namespace pdv::test
