#pragma once

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;

/// Where the fiscal dialogs find a client.
struct ClienteEscolhaServices {
    /// The client picker over the sale: the sale record it closed with, none when closed otherwise.
    std::function<QCoro::Task<std::optional<SalesActionReturnStruct>>(std::optional<VendaEntityStruct>)> pesquisar;
    /// The client form as a full page, editing the client (`fromEdition`, `isEditing`) and handing the
    /// saved client back: that client, none when left otherwise.
    std::function<QCoro::Task<std::optional<ClienteEntityStruct>>(ClienteEntityStruct)> editar;
};

/// The client chosen in a fiscal dialog, what its card shows, and the ways to change it: the picker
/// (only a named client is taken), the form (a named client only) and the card's close.
class ClienteEscolhaModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a dialog's model")
    Q_PROPERTY(bool hasCliente READ hasCliente NOTIFY clienteChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY clienteChanged)
    Q_PROPERTY(QString razaoSocial READ razaoSocial NOTIFY clienteChanged)
    Q_PROPERTY(QVariantList blocos READ blocos NOTIFY clienteChanged)
    Q_PROPERTY(QString documentos READ documentos NOTIFY clienteChanged)
    Q_PROPERTY(QString contato READ contato NOTIFY clienteChanged)
    Q_PROPERTY(QString endereco READ endereco NOTIFY clienteChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    /// Runs after the picker or the form handed a client over and it was taken.
    using OnTaken = std::function<void(const ClienteEntityStruct &)>;

    /// The reporter must outlive the model.
    ClienteEscolhaModel(ClienteEscolhaServices services, ActionFailureReporter &reporter,
                        std::optional<VendaEntityStruct> venda, QObject *parent = nullptr);

    void setOnTaken(OnTaken onTaken) { m_onTaken = std::move(onTaken); }

    [[nodiscard]] const std::optional<ClienteEntityStruct> &cliente() const { return m_cliente; }
    void setCliente(std::optional<ClienteEntityStruct> cliente);

    /// A client with a name: the card and the edit button show only then.
    [[nodiscard]] bool hasCliente() const { return m_cliente && !m_cliente->nome().isEmpty(); }
    [[nodiscard]] QString nome() const;
    [[nodiscard]] QString razaoSocial() const { return m_cliente ? m_cliente->razaoSocial() : QString(); }
    /// The card's blocks (clienteCardBlocos); empty without a client.
    [[nodiscard]] QVariantList blocos() const;
    /// "CPF: …" and "CNPJ: …", formatted, on separate lines; empty without either.
    [[nodiscard]] QString documentos() const;
    /// The phone and the e-mail, " • " apart.
    [[nodiscard]] QString contato() const;
    /// The address in one line: street, number, district, city/state, postal code.
    [[nodiscard]] QString endereco() const;
    [[nodiscard]] bool busy() const { return m_busy; }

    /// "Selecionar cliente …".
    Q_INVOKABLE QCoro::QmlTask selecionar();
    /// "Editar dados do cliente".
    Q_INVOKABLE QCoro::QmlTask editar();
    /// The card's close.
    Q_INVOKABLE void remover();

    /// A failure of the picker or the form is logged and shown in the error sheet.
    [[nodiscard]] QCoro::Task<> selecionarAsync();
    [[nodiscard]] QCoro::Task<> editarAsync();

signals:
    void clienteChanged();
    void busyChanged();
    /// The card's close was used.
    void removed();

private:
    void take(const ClienteEntityStruct &cliente);
    void setBusy(bool busy);
    void report(const QString &what, const std::exception_ptr &failure);

    ClienteEscolhaServices m_services;
    ActionFailureReporter &m_reporter;
    std::optional<VendaEntityStruct> m_venda;
    std::optional<ClienteEntityStruct> m_cliente;
    OnTaken m_onTaken;
    bool m_busy = false;
};

} // namespace pdv
