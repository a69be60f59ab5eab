#pragma once

// The cash screens' models with no window: the back office behind a scripted gateway under the real use
// cases, dialogs and sheets that record what they showed, and the router's navigations.

#include "core/caixa/application/current_operacao/encerra_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/find_many_current_movimentacoes.h"
#include "core/caixa/application/current_operacao/registry_sangria_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/registry_suprimento_current_operacao_use_case.h"
#include "core/caixa/domain/ports/operacao_caixa_gateway.h"
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/pessoa/domain/policies/user_policy_port.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QUrl>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv::test {

/// The back office's cash register: answers from what the test put in, records what it was sent. A held
/// gate keeps the writes waiting until the test lets them go.
class ScriptedCaixaGateway final : public OperacaoCaixaGateway {
public:
    QCoro::Task<std::optional<OperacaoCaixa>> getCurrentOperacao(TipoRetornoOperacaoCaixa) override { co_return std::nullopt; }
    QCoro::Task<std::optional<OperacaoCaixa>> getOperacaoById(QString, TipoRetornoOperacaoCaixa) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> findManyOperacoesFinalizadas() override { co_return {}; }
    QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrentMovimentacoes() override {
        ++listas;
        if (!falhasDaLista.empty()) {
            const QString falha = falhasDaLista.front();
            falhasDaLista.pop_front();
            if (!falha.isEmpty()) throw ConnectionError(falha);
        }
        std::optional<std::vector<Movimentacao>> atuais;
        if (operacaoAberta) atuais = movimentacoes;
        co_return atuais;
    }
    QCoro::Task<> registrySangria(QString descricao, QString realizadoPorId, double valor) override {
        escritas << QStringLiteral("sangria|%1|%2|%3").arg(descricao, realizadoPorId).arg(valor);
        QCoro::Task<> esperando = esperar();
        co_await std::move(esperando);
        if (!recusa.isEmpty()) throw ApiError(recusa);
    }
    QCoro::Task<> registrySuprimento(QString descricao, QString realizadoPorId, double valor) override {
        escritas << QStringLiteral("suprimento|%1|%2|%3").arg(descricao, realizadoPorId).arg(valor);
        QCoro::Task<> esperando = esperar();
        co_await std::move(esperando);
        if (!recusa.isEmpty()) throw ApiError(recusa);
    }
    QCoro::Task<EncerraOperacaoRes> encerraCurrentOperacao(QString fechadoPorId, double valorFornecido) override {
        escritas << QStringLiteral("encerra|%1|%2").arg(fechadoPorId).arg(valorFornecido, 0, 'f', 2);
        if (!recusa.isEmpty()) throw ApiError(recusa);
        co_return EncerraOperacaoRes{QStringLiteral("op-fechada")};
    }

    void segurar() {
        gate.emplace();
        gate->start();
    }
    void soltar() {
        if (gate) gate->finish();
    }

    std::vector<Movimentacao> movimentacoes;
    bool operacaoAberta = true;   // false: the back office knows no open operation
    std::deque<QString> falhasDaLista;   // an empty text: that load succeeds
    QString recusa;                      // the back office's refusal of every write; empty: accepted
    QStringList escritas;
    int listas = 0;
    std::optional<QPromise<void>> gate;

private:
    QCoro::Task<> esperar() {
        if (!gate) co_return;
        QFuture<void> aberto = gate->future();
        co_await aberto;
    }
};

/// A user of the cash screens.
inline UsuarioPdvEntityStruct usuarioCaixa(const QString &id, bool ativo, bool encerrarCaixa) {
    UsuarioPdvEntity usuario;
    usuario.id = id;
    usuario.nome = QStringLiteral("Ana Gerente");
    usuario.ativo = ativo;
    usuario.perfilPdv.encerrarCaixa = encerrarCaixa;
    return usuario.toStruct();
}

/// The closing permission, counting how often it was asked about a user.
class CountingCaixaPolicy final : public UserPolicy {
public:
    [[nodiscard]] bool checkPermission(const UsuarioPdvEntity &usuario) const override {
        ++perguntas;
        return usuario.perfilPdv.encerrarCaixa;
    }
    mutable int perguntas = 0;
};

/// The password page as the gate hands over to it: what it was given, kept for the test to run.
class CapturingPrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer) override { co_return std::nullopt; }
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) override {
        ++pages;
        checks.push_back(std::move(renderer));
        continuations.push_back(std::move(onSuccess));
    }
    int pages = 0;
    std::vector<PasswordInputRenderer> checks;
    std::vector<PinPassOnSuccess> continuations;
};

/// The shared dialogs: the offer answers from a queue, and a dialog of its own runs the test's script
/// over the model it was handed (none: a tap outside it).
class CaixaDialogs final : private UnusedUiParts, public DialogHost {
public:
    using Script = std::function<QCoro::Task<QVariant>(QObject *model)>;

    CaixaDialogs() : DialogHost(UnusedUiParts::engine, UnusedUiParts::router, UnusedUiParts::reporter) {}

    QCoro::Task<std::optional<bool>> success(QString title, bool showCancel, QString confirmText, QString cancelText,
                                             DialogAction, QString) override {
        offers << QStringLiteral("%1 | %2 | %3 | %4")
                      .arg(title, confirmText, showCancel ? cancelText : QStringLiteral("-"),
                           QString());
        std::optional<bool> answer;
        if (!offerAnswers.empty()) {
            answer = offerAnswers.front();
            offerAnswers.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<QVariant> custom(QUrl file, QVariantMap properties) override {
        files << file.fileName();
        shown.push_back(properties);
        QObject *model = properties.value(QStringLiteral("model")).value<QObject *>();
        if (!scripts.empty()) {
            const Script script = scripts.front();
            scripts.pop_front();
            QCoro::Task<QVariant> running = script(model);
            const QVariant value = co_await std::move(running);
            co_return value;
        }
        co_return QVariant();
    }

    QStringList offers;
    std::deque<std::optional<bool>> offerAnswers;
    QStringList files;
    std::vector<QVariantMap> shown;
    std::deque<Script> scripts;
};

/// 15:05 UTC of a day in March: 12:05 in the terminal's time zone.
inline QDateTime momentoCaixa(int minutos = 0) {
    return QDateTime(QDate(2026, 3, 10), QTime(15, 5 + minutos), Qt::UTC);
}

inline Movimentacao movimentacaoCaixa(TipoMovimentacao tipo, double valor, QString descricao = {}) {
    Movimentacao m;
    m.tipo = tipo;
    m.valor = valor;
    m.descricao = std::move(descricao);
    m.nomeResponsavel = QStringLiteral("Ana Gerente");
    m.dataCriacao = momentoCaixa();
    return m;
}

/// The parts every cash model is made over.
struct CaixaFixture {
    std::shared_ptr<ScriptedCaixaGateway> gateway = std::make_shared<ScriptedCaixaGateway>();
    std::shared_ptr<CountingCaixaPolicy> policy = std::make_shared<CountingCaixaPolicy>();
    std::shared_ptr<UserPolicyAuthorizer> acesso = std::make_shared<UserPolicyAuthorizer>(nullptr, policy);
    FakeRouter router;
    CaixaDialogs dialogs;
    FakeNotifier notifier;
    CapturingPrompter prompter;
    SystemClock clock;
    bool online = true;

    std::shared_ptr<FindManyCurrentMovimentacoes> movimentacoesUseCase() const {
        return std::make_shared<FindManyCurrentMovimentacoes>(gateway);
    }
    std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> sangriaUseCase() const {
        return std::make_shared<RegistrySangriaCurrentOperacaoUseCase>(gateway);
    }
    std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> suprimentoUseCase() const {
        return std::make_shared<RegistrySuprimentoCurrentOperacaoUseCase>(gateway);
    }
    std::shared_ptr<EncerraCurrentOperacaoUseCase> encerraUseCase() const {
        return std::make_shared<EncerraCurrentOperacaoUseCase>(gateway);
    }
    /// "name?key&…" of every replacement, in order; a user travels as a whole record, read with query().
    QStringList replaced() const {
        QStringList out;
        for (const FakeRouter::Navigation &n : router.replaced) {
            const QStringList keys = n.query.keys();
            out << (keys.isEmpty() ? n.name : n.name + u'?' + keys.join(u'&'));
        }
        return out;
    }
    QString query(size_t navigation, const QString &key) const {
        return navigation < router.replaced.size() ? router.replaced[navigation].query.value(key) : QString();
    }
};

} // namespace pdv::test
