#pragma once

#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "components/cliente_card/cliente_escolha_model.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;

/// The note number and the linked client before a fiscal note is issued again. It only collects them:
/// the statement re-issues.
class CorrigirNotaModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(pdv::TextFieldController *numero READ numero CONSTANT)
    Q_PROPERTY(pdv::ClienteEscolhaModel *clientes READ clientes CONSTANT)
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
public:
    /// The statement's continuation: the sale's id (empty when the sale has none), the number (none when
    /// the field is empty) and the chosen client (none without one).
    using OnConfirm = std::function<QCoro::Task<>(QString vendaId, std::optional<int> numero,
                                                  std::optional<ClienteEntityStruct> cliente)>;

    struct Options {
        OnConfirm onConfirm{};
        std::optional<int> numeroAtual{};
        VendaEntityStruct venda{};
        ClienteEscolhaServices clientes{};
    };

    /// The reporter must outlive the model.
    CorrigirNotaModalModel(Options options, ActionFailureReporter &reporter, QObject *parent = nullptr);

    [[nodiscard]] TextFieldController *numero() const { return m_numero; }
    [[nodiscard]] ClienteEscolhaModel *clientes() const { return m_clientes; }
    [[nodiscard]] bool processing() const { return m_processing; }

    /// "Confirmar e Emitir".
    Q_INVOKABLE QCoro::QmlTask confirmar();
    /// "Cancelar".
    Q_INVOKABLE void fechar();

    /// A number too long to read does nothing; a failure of the continuation goes to the error sheet.
    [[nodiscard]] QCoro::Task<> confirmarAsync();

signals:
    void processingChanged();
    void closeRequested();

private:
    void setProcessing(bool processing);

    Options m_options;
    ActionFailureReporter &m_reporter;
    TextFieldController *m_numero;
    ClienteEscolhaModel *m_clientes;
    bool m_processing = false;
};

} // namespace pdv
