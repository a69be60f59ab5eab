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
class Clock;

/// The client an NF-e is issued to: a registered client must be chosen; its CNPJ, else its CPF, goes
/// with the confirmation.
class NfeCpfCnpjModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(bool processing READ processing NOTIFY processingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(pdv::ClienteEscolhaModel *clientes READ clientes CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *documento READ documento CONSTANT)
public:
    /// The opener's continuation: the document's digits, the client, and the sale with the client on it
    /// (none without a sale). It closes the dialog.
    using OnConfirm = std::function<QCoro::Task<>(QString digitos, ClienteEntityStruct cliente,
                                                  std::optional<VendaEntityStruct> venda)>;
    /// Puts the client on the sale and gives the updated sale back.
    using SetClienteNaVenda =
        std::function<QCoro::Task<VendaEntityStruct>(VendaEntityStruct venda, std::optional<ClienteEntityStruct> cliente)>;

    /// vendaSetClienteAction over the clock, which must outlive what is returned.
    [[nodiscard]] static SetClienteNaVenda vendaSetCliente(const Clock &clock);

    struct Options {
        OnConfirm onConfirm{};
        std::optional<VendaEntityStruct> venda{};
        ClienteEscolhaServices clientes{};
        SetClienteNaVenda setCliente{};
    };

    /// The reporter must outlive the model.
    NfeCpfCnpjModalModel(Options options, ActionFailureReporter &reporter, QObject *parent = nullptr);

    [[nodiscard]] bool processing() const { return m_processing; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] ClienteEscolhaModel *clientes() const { return m_clientes; }
    /// The chosen client's document; no field shows it.
    [[nodiscard]] TextFieldController *documento() const { return m_documento; }

    /// "Confirmar e Emitir".
    Q_INVOKABLE QCoro::QmlTask confirmar();
    /// "Cancelar".
    Q_INVOKABLE void fechar();

    /// A refusal shows in the red box and calls nothing; a failure to put the client on the sale shows
    /// there too and leaves the dialog open; a failure of the continuation goes to the error sheet.
    [[nodiscard]] QCoro::Task<> confirmarAsync();

signals:
    void processingChanged();
    void errorTextChanged();
    void closeRequested();

private:
    void takeDocumento(const ClienteEntityStruct &cliente);
    void setProcessing(bool processing);
    void setErrorText(const QString &text);

    Options m_options;
    ActionFailureReporter &m_reporter;
    ClienteEscolhaModel *m_clientes;
    TextFieldController *m_documento;
    bool m_processing = false;
    QString m_errorText;
};

} // namespace pdv
