#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class Router;

/// The clients shown, one row each: the name, or "indisponível" for a client stored without one.
class ClienteListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by CadastroClientesModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ClienteEntityStruct> clientes);
    [[nodiscard]] const std::vector<ClienteEntityStruct> &clientes() const { return m_clientes; }

private:
    std::vector<ClienteEntityStruct> m_clientes;
};

/// State and actions of CadastroClientesWidget.qml: the clients of the local tables behind the client
/// permission, searched half a second after the operator stops typing, and the way to the client form.
class CadastroClientesModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::CadastroListFrame *frame READ frame CONSTANT)
    Q_PROPERTY(pdv::ClienteListModel *clientes READ clientesModel CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *searchBarTextController READ searchBarTextController CONSTANT)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY clientesChanged)
    Q_PROPERTY(bool vazia READ vazia NOTIFY clientesChanged)
public:
    static const QString searchKey;   // "_model.searchBarTextController"

    CadastroClientesModel(Router &router, ScreenServices services, CadastroListParams params,
                          QObject *parent = nullptr);
    ~CadastroClientesModel() override;

    [[nodiscard]] CadastroListFrame *frame() const { return m_frame; }
    [[nodiscard]] ClienteListModel *clientesModel() const { return m_clientes; }
    [[nodiscard]] TextFieldController *searchBarTextController() const { return m_search; }
    [[nodiscard]] QString quantidadeTexto() const { return QString::number(m_clientes->clientes().size()); }
    /// A load answered with no client; before any answer (or after failures only) the list is not "empty".
    [[nodiscard]] bool vazia() const { return m_carregada && m_clientes->clientes().empty(); }
    [[nodiscard]] const std::vector<ClienteEntityStruct> &clientes() const { return m_clientes->clientes(); }

    /// After the first frame: the gate, then the visit's loads.
    Q_INVOKABLE void start();
    /// The operator typed: one search 500 ms after the last change.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The × icon: every client, at once.
    Q_INVOKABLE void limpar();
    /// Pull to refresh: every client, whatever the field holds.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void novo();
    Q_INVOKABLE void abrirCliente(int row);
    Q_INVOKABLE void voltar();

    /// One load; only the latest load's answer (or failure) is shown. False when it failed.
    [[nodiscard]] QCoro::Task<bool> load(QString search);
    [[nodiscard]] QCoro::Task<> novoAsync();
    [[nodiscard]] QCoro::Task<> abrirClienteAsync(int row);

signals:
    void clientesChanged();

private:
    [[nodiscard]] QCoro::Task<> reload(QString search);

    ScreenServices m_services;
    ClienteListModel *m_clientes;
    TextFieldController *m_search;
    CadastroListFrame *m_frame;
    KeyedDebouncer m_debouncer;
    bool m_carregada = false;
};

} // namespace pdv
