#pragma once

#include "app_kit/text_field_controller.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>

namespace pdv {

/// The CPF/CNPJ field shared by the dialogs that link a document to a sale: its text, focus and
/// validation message, and a busy flag while the opener stores the document.
class DocumentoCpfCnpjInteractionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a dialog's model")
    Q_PROPERTY(pdv::TextFieldController *field READ field CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    /// Stores the document on the sale (the typed text, whether failures stay quiet): whether it was stored.
    using Persist = std::function<QCoro::Task<bool>(QString documento, bool silent)>;

    explicit DocumentoCpfCnpjInteractionController(QObject *parent = nullptr);

    /// Fills the field with the sale's document; onChange runs whenever what the field shows changes.
    void initialize(const QString &documento, std::function<void()> onChange);
    /// An empty text passes as is. Otherwise an invalid document sets the field's message and gives
    /// false; a valid one is handed to persist with the busy flag on, and its answer is given. A failure
    /// of persist propagates, with the busy flag cleared.
    [[nodiscard]] QCoro::Task<bool> validateAndPersistIfNeeded(bool silent, Persist persist);
    /// Forgets the change callback; the field goes with the controller.
    void dispose();

    [[nodiscard]] TextFieldController *field() const { return m_field; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool busy() const { return m_busy; }

signals:
    void errorTextChanged();
    void busyChanged();

private:
    void setErrorText(const QString &text);
    void setBusy(bool busy);
    void changed();

    TextFieldController *m_field;
    QString m_errorText;
    bool m_busy = false;
    std::function<void()> m_onChange;
};

} // namespace pdv
