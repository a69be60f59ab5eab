#pragma once

#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/venda_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;

/// The justification of a fiscal note's cancellation. It only collects it: the statement cancels.
class CancelarNotaModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(pdv::TextFieldController *justificativa READ justificativa CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
public:
    /// The statement's continuation: the sale's id and the trimmed justification.
    using OnConfirm = std::function<QCoro::Task<>(QString vendaId, QString justificativa)>;

    /// The reporter must outlive the model.
    CancelarNotaModalModel(OnConfirm onConfirm, std::optional<VendaEntityStruct> venda,
                           ActionFailureReporter &reporter, QObject *parent = nullptr);

    [[nodiscard]] TextFieldController *justificativa() const { return m_justificativa; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool processing() const { return m_processing; }

    /// "Confirmar e Enviar".
    Q_INVOKABLE QCoro::QmlTask confirmar();
    /// "Cancelar".
    Q_INVOKABLE void fechar();

    /// A refusal shows under the field and calls nothing; a failure of the continuation goes to the error
    /// sheet.
    [[nodiscard]] QCoro::Task<> confirmarAsync();

signals:
    void errorTextChanged();
    void processingChanged();
    void closeRequested();

private:
    void setErrorText(const QString &text);
    void setProcessing(bool processing);

    OnConfirm m_onConfirm;
    std::optional<VendaEntityStruct> m_venda;
    ActionFailureReporter &m_reporter;
    TextFieldController *m_justificativa;
    QString m_errorText;
    bool m_processing = false;
};

} // namespace pdv
