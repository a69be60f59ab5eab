#pragma once

#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_field_model.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

/// The CPF/CNPJ field shared by the dialogs that link a document to a sale: the field's model, and a
/// busy flag and the error handling around the operation that stores the document.
class DocumentoCpfCnpjInteractionController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a dialog's model")
    Q_PROPERTY(pdv::DocumentoCpfCnpjFieldModel *fieldModel READ fieldModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *field READ field CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool isLoading READ busy NOTIFY busyChanged)
public:
    /// Stores the document on the sale (the trimmed text, and the value handed to
    /// validateAndPersistIfNeeded unchanged): whether it was stored.
    using Persist = std::function<QCoro::Task<bool>(QString documento, bool valor)>;
    /// Shows a failure's message; awaited before the failed operation gives its nothing.
    using MessageHandler = std::function<QCoro::Task<>(QString mensagem)>;

    explicit DocumentoCpfCnpjInteractionController(QObject *parent = nullptr);

    /// Fills the field with the sale's (formatted) document; onChange runs whenever what the field or
    /// the busy flag shows changes.
    void initialize(const QString &documento, std::function<void()> onChange);

    void setValidationError(const QString &mensagem);
    void clearValidationError();

    /// Busy while the action runs (it is started only once the flag is set); a failure goes on to the
    /// caller with the busy flag cleared.
    [[nodiscard]] QCoro::Task<bool> runWithLoading(std::function<QCoro::Task<bool>()> acao);
    /// The action's sale, busy while it runs. A validation failure shows its own message under the field
    /// and goes to onValidationError; any other shows mensagemErroDesconhecido and goes to onUnknownError.
    /// Both give nothing.
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>>
    runWithErrorHandling(std::function<QCoro::Task<VendaEntityStruct>()> acao, QString mensagemErroDesconhecido,
                         MessageHandler onValidationError = {}, MessageHandler onUnknownError = {});
    /// An empty text clears the message and is handed to persist as "no document". Otherwise an invalid document sets the field's
    /// message and gives false; a valid one is handed to persist with the busy flag on, and its answer is
    /// given. A failure of persist propagates, with the busy flag cleared.
    [[nodiscard]] QCoro::Task<bool> validateAndPersistIfNeeded(bool valor, Persist persist);
    /// Forgets the change callbacks.
    void dispose();

    [[nodiscard]] DocumentoCpfCnpjFieldModel *fieldModel() const { return m_fieldModel; }
    [[nodiscard]] TextFieldController *field() const { return m_fieldModel->textController(); }
    [[nodiscard]] QString errorText() const { return m_fieldModel->errorText(); }
    [[nodiscard]] bool busy() const { return m_busy; }

signals:
    void errorTextChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    void changed();

    DocumentoCpfCnpjFieldModel *m_fieldModel;
    QString m_lastErrorText;
    bool m_busy = false;
    std::function<void()> m_onChange;
};

} // namespace pdv
