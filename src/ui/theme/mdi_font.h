#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>
#include <string_view>

namespace pdv {

/// The codepoint of a Material Design Icons glyph by its name ("menu-down"), when the app bundles it.
[[nodiscard]] std::optional<char32_t> mdiCodepoint(std::string_view name) noexcept;

/// The icon font as QML uses it: Text { font.family: MdiFont.family; text: MdiFont.glyph("menu-down") }.
class MdiFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family() { return QStringLiteral("Material Design Icons"); }
    /// The glyph's text; an unknown name is logged and answers an empty text.
    Q_INVOKABLE static QString glyph(const QString &name);
};

} // namespace pdv
