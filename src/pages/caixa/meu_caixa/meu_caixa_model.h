#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "core/caixa/domain/vos/operacao_caixa/movimentacao.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AcessoCaixaUseCase;
class Clock;
class DialogHost;
class FindManyCurrentMovimentacoes;
class InsertRemoveMoneyModel;
class Notifier;
class PasswordPrompter;
class RegistrySangriaCurrentOperacaoUseCase;
class RegistrySuprimentoCurrentOperacaoUseCase;
class Router;
class UserPolicyAuthorizer;

/// One withdrawal or reinforcement as its row shows it.
struct MovimentacaoRow {
    bool suprimento = false;
    QString nomeResponsavel;
    QString horaTexto;    // "Hm" of the creation, local time
    QString valorTexto;   // two decimals after a comma, no currency
    QString descricao;
};

[[nodiscard]] MovimentacaoRow movimentacaoRow(const Movimentacao &movimentacao, const Clock &clock);
/// Reinforcements add, withdrawals subtract.
[[nodiscard]] double saldoDasMovimentacoes(const std::vector<Movimentacao> &movimentacoes);

/// The rows of "Movimentações", newest first.
class MovimentacaoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by MeuCaixaModel")
public:
    enum Role { SuprimentoRole = Qt::UserRole + 1, NomeResponsavelRole, HoraTextoRole, ValorTextoRole, DescricaoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<MovimentacaoRow> rows);
    [[nodiscard]] const std::vector<MovimentacaoRow> &rows() const { return m_rows; }

private:
    std::vector<MovimentacaoRow> m_rows;
};

/// What "Meu Caixa" works with; each must outlive the screen.
struct MeuCaixaServices {
    Router &router;
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    const Clock &clock;
    std::function<bool()> checkInternet;
    std::shared_ptr<UserPolicyAuthorizer> acesso;
    std::shared_ptr<FindManyCurrentMovimentacoes> movimentacoes;
    std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> sangria;
    std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> suprimento;
};

/// State and actions of MeuCaixaWidget.qml: the open cash operation's withdrawals and reinforcements with
/// their balance, the way to record one more, and the way to the closing. Only a user who may close the
/// register gets past its gate, and only online.
class MeuCaixaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route MeuCaixa")
    Q_PROPERTY(bool acessoLiberado READ acessoLiberado NOTIFY acessoLiberadoChanged)
    Q_PROPERTY(QString saldoTexto READ saldoTexto NOTIFY movimentacoesChanged)
    Q_PROPERTY(bool temMovimentacoes READ temMovimentacoes NOTIFY movimentacoesChanged)
    /// The last load found no open operation: nothing to record or to close until a sale opens one.
    Q_PROPERTY(bool semOperacao READ semOperacao NOTIFY movimentacoesChanged)
    Q_PROPERTY(QString semOperacaoTexto READ semOperacaoTexto CONSTANT)
    Q_PROPERTY(pdv::MovimentacaoListModel *movimentacoes READ movimentacoesModel CONSTANT)
public:
    static const QString tag;

    MeuCaixaModel(MeuCaixaServices services, UsuarioPdvParams params, QObject *parent = nullptr);
    ~MeuCaixaModel() override;

    [[nodiscard]] bool acessoLiberado() const { return m_acessoLiberado; }
    /// "—" until a load has succeeded: an unknown balance is not a zero one.
    [[nodiscard]] QString saldoTexto() const;
    [[nodiscard]] bool temMovimentacoes() const { return !m_lista->rows().empty(); }
    [[nodiscard]] bool semOperacao() const { return m_semOperacao; }
    [[nodiscard]] static QString semOperacaoTexto();
    [[nodiscard]] MovimentacaoListModel *movimentacoesModel() const { return m_lista; }
    [[nodiscard]] std::optional<double> saldo() const { return m_saldo; }
    [[nodiscard]] std::optional<bool> online() const { return m_online; }

    /// After the first frame: the gate, then the internet check and the first load.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> startAsync();
    /// Reloads the movements and the balance; a failure keeps what was shown and says why.
    [[nodiscard]] QCoro::Task<> atualizar();
    /// "Inserção" and "Sangria": the recording dialog, then a reload whether it saved or not.
    Q_INVOKABLE void inserir();
    Q_INVOKABLE void sangrar();
    [[nodiscard]] QCoro::Task<> registrar(bool suprimento);
    /// "Encerrar": the closing page, for the same user.
    Q_INVOKABLE QCoro::QmlTask encerrar();
    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();

signals:
    void acessoLiberadoChanged();
    void movimentacoesChanged();

private:
    [[nodiscard]] QCoro::Task<> avisarSemInternet();
    void irParaHome();

    MeuCaixaServices m_services;
    OptionalUsuario m_usuario;
    MovimentacaoListModel *m_lista;
    std::optional<double> m_saldo;   // none until a load succeeded
    bool m_semOperacao = false;
    std::optional<bool> m_online;
    bool m_acessoLiberado = false;
    bool m_started = false;
};

} // namespace pdv
