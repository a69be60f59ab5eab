#pragma once

#include "app_kit/app_util.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// The text of a text field, kept by the page model. Every text given to it passes its capitalisation
/// first, as an input formatter would, so the field shows what the model keeps.
class TextFieldController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page model")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    explicit TextFieldController(TextCapitalization capitalization = TextCapitalization::none,
                                 QObject *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    /// Keeps the text as its capitalisation gives it back; notifies when that differs from the kept one.
    void setText(const QString &text);
    /// Puts a stored text in as it is, without the capitalisation: a form filled at opening shows what was
    /// stored, and only what the operator types is capitalised.
    void setStoredText(const QString &text);

signals:
    void textChanged();

private:
    TextCapitalization m_capitalization;
    QString m_text;
};

} // namespace pdv
