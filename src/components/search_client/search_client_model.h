#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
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
#include <vector>

namespace pdv {

class ActionFailureReporter;
class AppDatabaseSource;
class Clock;
class DialogHost;
class Scheduler;

/// What the client search works with; each must outlive the dialog.
struct SearchClientServices {
    const Clock &clock;
    Scheduler &scheduler;
    const AppDatabaseSource &databases;
    DialogHost &dialogs;
    ActionFailureReporter &reporter;
    /// The new-client form as a full page, handing the created client back; none when left otherwise.
    std::function<QCoro::Task<std::optional<ClienteEntityStruct>>()> novoCliente;
};

/// State and actions of SearchClientWidget.qml: picks the sale's client, drops it, or registers one on the
/// spot, and hands back a copy of the sale with it. Nothing is stored here.
class SearchClientModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openSearchClient")
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
    /// The listed clients less the chosen one: {id, nome, razaoSocial, documento}.
    Q_PROPERTY(QVariantList linhas READ linhas NOTIFY listaChanged)
    /// Nothing was listed at all (not merely the chosen client alone).
    Q_PROPERTY(bool listaVazia READ listaVazia NOTIFY listaChanged)
    Q_PROPERTY(bool temSelecionado READ temSelecionado NOTIFY listaChanged)
    Q_PROPERTY(QString selecionadoNome READ selecionadoNome NOTIFY listaChanged)
    Q_PROPERTY(QString selecionadoRazaoSocial READ selecionadoRazaoSocial NOTIFY listaChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr std::chrono::milliseconds searchDebounce{100};

    SearchClientModel(SearchClientServices services, std::optional<VendaEntityStruct> venda, QObject *parent = nullptr);

    void dispose() override;

    [[nodiscard]] TextFieldController *textController() const { return m_text; }
    [[nodiscard]] const std::vector<ClienteEntityStruct> &clientes() const { return m_clientes; }
    [[nodiscard]] const std::optional<ClienteEntityStruct> &clienteSelecionado() const { return m_selecionado; }
    [[nodiscard]] const std::optional<VendaEntityStruct> &vendaAtualizada() const { return m_vendaAtualizada; }
    [[nodiscard]] QVariantList linhas() const;
    [[nodiscard]] bool listaVazia() const { return m_clientes.empty(); }
    [[nodiscard]] bool temSelecionado() const;
    [[nodiscard]] QString selecionadoNome() const;
    [[nodiscard]] QString selecionadoRazaoSocial() const;
    [[nodiscard]] bool busy() const { return m_busy; }

    /// The first listing, then the sale's client (an empty record when it has none) as the chosen one.
    Q_INVOKABLE QCoro::QmlTask start();
    /// The search field changed: lists with its text once it has been quiet for 100 ms.
    Q_INVOKABLE void pesquisar(const QString &texto);
    /// The field's cross: empties it and lists everything.
    Q_INVOKABLE QCoro::QmlTask limparPesquisa();
    /// A row's tap, by its place among linhas.
    Q_INVOKABLE void escolher(int linha);
    /// The band's delete button.
    Q_INVOKABLE void removerSelecionado();
    Q_INVOKABLE QCoro::QmlTask novoCliente();
    Q_INVOKABLE QCoro::QmlTask salvar();
    /// The cancel button: closes without a value.
    Q_INVOKABLE void cancelar();

    /// Lists the clients matching the query (all when blank). A listing that a newer one overtook is dropped.
    [[nodiscard]] QCoro::Task<> listClients(QString query = {});
    [[nodiscard]] QCoro::Task<> startAsync();
    [[nodiscard]] QCoro::Task<> novoClienteAsync();
    [[nodiscard]] QCoro::Task<> salvarAsync();
    /// Waits for a search still waiting for its quiet time.
    [[nodiscard]] QCoro::Task<> flushPesquisa();

signals:
    void listaChanged();
    void busyChanged();
    /// A new row was chosen: the list goes back to its top.
    void scrollToTopRequested();
    /// saved: closed by "Salvar", with vendaAtualizada.
    void closeRequested(bool saved);

private:
    void setBusy(bool busy);

    SearchClientServices m_services;
    std::optional<VendaEntityStruct> m_venda;
    TextFieldController *m_text;
    KeyedDebouncer m_debouncer;
    std::vector<ClienteEntityStruct> m_clientes;
    std::optional<ClienteEntityStruct> m_selecionado;
    std::optional<VendaEntityStruct> m_vendaAtualizada;
    quint64 m_listagem = 0;
    bool m_busy = false;
};

/// Opens the client search centred over the window: a SearchClient result with the sale and its client
/// after "Salvar"; none when closed otherwise.
[[nodiscard]] QCoro::Task<std::optional<SalesActionReturnStruct>> openSearchClient(SearchClientServices services,
                                                                                  std::optional<VendaEntityStruct> venda);

} // namespace pdv
