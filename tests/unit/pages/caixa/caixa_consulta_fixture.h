/*
 * Supplies a GoogleTest fixture that assembles the service bundles for two models out of lambdas
 * over its own members. A test fills the queues, builds a bundle, runs the model and then reads
 * the counters and logs. Each call to a queued service takes one entry from the front, and an
 * empty queue falls back to a default answer. Values and failures both leave through small
 * coroutines, so a model meets a failure when it awaits the task. The lambdas capture the fixture,
 * which therefore has to outlive the models built from it.
 */
#pragma once

// The closing history and the overview without the back office: their reads and the reprint answer from
// queues the test fills, and the sheet, the dialogs, the router and the password page are fakes.

#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/caixa/historico_encerramentos/historico_encerramentos_model.h"
#include "pages/caixa/visao_geral/visao_geral_model.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"
#include "ui/gate/protected_gate.h"
#include "ui/gate/usuario_pdv_reader.h"

#include <QTimeZone>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <variant>

namespace pdv::test {

// The text needs its trailing "Z" to be read as UTC; without an offset Qt takes it as local time,
// and malformed text gives an invalid QDateTime.
inline QDateTime utc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

/// The user lookup the gate makes, over a few users kept here.
class MapUsuarioReader final : public UsuarioPdvReader {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString id) override {
        std::optional<UsuarioPdvEntity> found;
        // An unknown id yields nullopt, not an exception. Inactive users are returned too. The map
        // key decides the match, so file each user under its own id.
        if (auto it = users.find(id); it != users.end()) found = it->second;
        co_return found;
    }
    std::map<QString, UsuarioPdvEntity> users;
};

/// The password page: records each hand-over with its success action, which a test runs as a typed
/// password would.
class PagePrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer) override {
        ++modals;
        co_return std::nullopt;
    }
    // Both vectors grow together, so renderers[i] and onSuccess[i] belong to the same hand-over.
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess success) override {
        renderers.push_back(std::move(renderer));
        onSuccess.push_back(std::move(success));
    }
    int modals = 0;
    std::vector<PasswordInputRenderer> renderers;
    std::vector<PinPassOnSuccess> onSuccess;
};

/// An answer of the fakes below: a value, or a failure thrown in its place.
template <class T>
using Answer = std::variant<T, std::exception_ptr>;

// Takes the answer by value so that the coroutine frame owns it after the calling lambda's local
// is gone. Being a coroutine, it stores the rethrown exception in the task instead of throwing at
// the call. A held exception_ptr must not be null, since rethrowing null is undefined.
template <class T>
QCoro::Task<T> answerWith(Answer<T> answer) {
    if (std::holds_alternative<std::exception_ptr>(answer)) std::rethrow_exception(std::get<std::exception_ptr>(answer));
    co_return std::get<T>(std::move(answer));
}

// Here a null pointer means success, unlike in answerWith.
inline QCoro::Task<> printAnswer(std::exception_ptr failure) {
    if (failure) std::rethrow_exception(failure);
    co_return;
}

template <class E>
std::exception_ptr failureOf(const char *message) {
    // make_exception_ptr keeps the type E, so a handler that catches by error type still matches.
    return std::make_exception_ptr(E(QString::fromUtf8(message)));
}

class CaixaConsultaFixture : public ::testing::Test {
protected:
    CaixaConsultaFixture() { time.setNow(utc("2026-03-10T18:00:00Z")); }

    HistoricoEncerramentosModel::Services historicoServices() {
        HistoricoEncerramentosModel::Services s{router, notifier, databases, time, {}, {}};
        // With nothing queued the history loads as an empty list, not as a failure.
        s.listar = [this]() {
            ++listagens;
            Answer<std::vector<FindManyOperacoesFinalizadasRes>> answer = std::vector<FindManyOperacoesFinalizadasRes>{};
            if (!listas.empty()) {
                answer = listas.front();
                listas.pop_front();
            }
            return answerWith(std::move(answer));
        };
        s.imprimir = [this](QString operacaoId, ImpressoraEntityStruct impressora) {
            // Logged before the outcome is chosen, so failed attempts appear as well.
            impressos.push_back(operacaoId + QStringLiteral(" @ ") + impressora.nome());
            std::exception_ptr failure;
            // A null entry lets one print succeed: queueing {nullptr, failure} makes the first
            // print work and the second fail.
            if (!falhasDeImpressao.empty()) {
                failure = falhasDeImpressao.front();
                falhasDeImpressao.pop_front();
            }
            return printAnswer(failure);
        };
        return s;
    }

    VisaoGeralModel::Services visaoServices() {
        VisaoGeralModel::Services s{router,   notifier, &dialogs, prompter, reader, time,
                                    {},       {},       {},       {}};
        s.checkInternet = [this] { return online; };
        s.getCurrentOperacao = [this]() {
            ++leituras;
            // Samples the model's loading state at the moment of the read; false is recorded when
            // visaoAberta is not set.
            loadingAoLer.push_back(visaoAberta && visaoAberta->loading());
            // The default is a failure: with an empty queue the read reports that no operation is
            // open.
            Answer<OperacaoCaixa> answer = failureOf<NotFoundDomainError>("Nenhuma operação de caixa aberta");
            if (!operacoes.empty()) {
                answer = operacoes.front();
                operacoes.pop_front();
            }
            return answerWith(std::move(answer));
        };
        s.hasPermission = [](const UsuarioPdvEntity &u) { return u.ativo && u.perfilPdv.acessoVisaoGeral; };
        // Refuses whatever is typed. The explicit template argument is required because T cannot
        // be deduced from an exception_ptr.
        s.authorizeByPassword = [](QString) {
            return answerWith<UsuarioPdvEntity>(failureOf<PermissionError>("Senha incorreta"));
        };
        return s;
    }

    // The name derives from the id: "u1" becomes "Nome u1".
    static UsuarioPdvEntity usuario(const char *id, bool acessoVisaoGeral, bool ativo = true) {
        UsuarioPdvEntity u;
        u.id = QString::fromLatin1(id);
        u.nome = QStringLiteral("Nome ") + u.id;
        u.ativo = ativo;
        u.perfilPdv.acessoVisaoGeral = acessoVisaoGeral;
        return u;
    }

    static FindManyOperacoesFinalizadasRes encerramento(const char *id, const char *nome, const char *abertura,
                                                        std::optional<const char *> fechamento) {
        FindManyOperacoesFinalizadasRes r;
        r.id = QString::fromLatin1(id);
        r.nomeResponsavelFechamento = QString::fromUtf8(nome);
        r.dataAbertura = utc(abertura);
        // Without a closing time dataFechamento keeps its default.
        if (fechamento) r.dataFechamento = utc(*fechamento);
        return r;
    }

    static SomaVendaMeioPagamento meio(const char *nome, double valor) {
        SomaVendaMeioPagamento m;
        m.nomeMeioPagamento = QString::fromUtf8(nome);
        // The id derives from the name, "Pix" giving "mp-Pix", so two entries with the same name
        // share an id.
        m.meioPagamentoId = QStringLiteral("mp-") + m.nomeMeioPagamento;
        m.valorContabilizado = valor;
        return m;
    }

    // Totals are stored as given and not summed from meios, so a test that needs them to agree
    // must pass matching numbers.
    static OperacaoCaixa operacao(const char *abertura, qint64 efetivadas, qint64 canceladas, qint64 produtos,
                                  double liquido, std::vector<SomaVendaMeioPagamento> meios = {}) {
        OperacaoCaixa op;
        op.id = QStringLiteral("op-1");
        op.dataAbertura = utc(abertura);
        op.resumoOperacao.countVendasEfetivadas = efetivadas;
        op.resumoOperacao.countVendasCanceladas = canceladas;
        op.resumoOperacao.countProdutosVendidos = produtos;
        op.resumoOperacao.totalLiquido = liquido;
        op.resumoPagamentos.meiosPagamento = std::move(meios);
        return op;
    }

    VirtualTime time;
    FakeRouter router;
    FakeNotifier notifier;
    FakeDialogHost dialogs;
    PagePrompter prompter;
    MapUsuarioReader reader;
    FixedDatabaseSource databases;

    std::deque<Answer<std::vector<FindManyOperacoesFinalizadasRes>>> listas;
    int listagens = 0;
    QStringList impressos;   // "operation @ printer"
    std::deque<std::exception_ptr> falhasDeImpressao;

    bool online = true;
    std::deque<Answer<OperacaoCaixa>> operacoes;
    int leituras = 0;
    std::vector<bool> loadingAoLer;
    // Not owned; the test points it at its model, which must stay alive while reads can still
    // happen.
    VisaoGeralModel *visaoAberta = nullptr;
};

} // namespace pdv::test
