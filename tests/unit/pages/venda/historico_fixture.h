#pragma once

// Closed sales, terminal users and fiscal summaries in a real local database, written by SQL as the sync
// service writes them, and the sales history's model over fakes of the sheet, the router and the password
// prompt.

#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/venda/historico_vendas/historico_vendas_model.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <deque>
#include <memory>
#include <optional>

namespace pdv::test {

/// The password prompt: the modal types the queued passwords into the real check in turn (a none, or an
/// empty queue, cancels); the page is kept so that the test can type into it.
class HistoricoPrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) override {
        ++modals;
        lastRenderer = renderer;
        while (!passwords.empty()) {
            const std::optional<QString> typed = passwords.front();
            passwords.pop_front();
            if (!typed) break;
            QString refusal;
            try {
                QCoro::Task<UsuarioPdvEntity> checking = renderer.authorizeByPassword(*typed);
                const UsuarioPdvEntity user = co_await std::move(checking);
                co_return user;
            } catch (const PdvError &e) {
                refusal = e.message();
            }
            refusals << refusal;
        }
        if (renderer.onCancel) {
            QCoro::Task<> cancelling = renderer.onCancel(nullptr);
            co_await std::move(cancelling);
        }
        co_return std::nullopt;
    }
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) override {
        ++pages;
        lastRenderer = std::move(renderer);
        pageSuccess = std::move(onSuccess);
    }

    int modals = 0;
    int pages = 0;
    std::deque<std::optional<QString>> passwords;
    QStringList refusals;
    PasswordInputRenderer lastRenderer;
    PinPassOnSuccess pageSuccess;
};

class HistoricoSession final : public PersistedAppState {
public:
    [[nodiscard]] QString authToken() const override { return {}; }
    [[nodiscard]] QString empresaId() const override { return QStringLiteral("e1"); }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

/// One closed sale as the history reads it; times in UTC as stored.
struct VendaSeed {
    QString id{};
    int numero = 1;
    QString codigo{};
    QString tipo = QStringLiteral("balcao");
    QDateTime criacao{};
    std::optional<QDateTime> finalizacao{};
    std::optional<QDateTime> cancelamento{};
    std::optional<QString> mesa{};
    double valorFinal = 20;
};

/// "u-hist" may see the history (password 1234), "u-caixa" may not (1111), "u-inativo" had the right but
/// is inactive (5555).
class HistoricoFixture : public PessoaDbFixture {
protected:
    void SetUp() override {
        installPersistedAppState(&session);
        putPerfil(QStringLiteral("p-hist"), {QStringLiteral("acesso_historico")});
        putPerfil(QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-hist"), QStringLiteral("Gerente"), QStringLiteral("1234"), QStringLiteral("p-hist"));
        putUsuario(QStringLiteral("u-caixa"), QStringLiteral("Caixa"), QStringLiteral("1111"), QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-inativo"), QStringLiteral("Inativo"), QStringLiteral("5555"),
                   QStringLiteral("p-hist"), false);
    }
    void TearDown() override { installPersistedAppState(nullptr); }

    static QString stored(const QDateTime &t) { return t.toUTC().toString(Qt::ISODateWithMs); }

    void putVenda(const VendaSeed &v) {
        const QString criacao = stored(v.criacao);
        c().execute(QStringLiteral("INSERT INTO venda (id, numero_venda, codigo_venda, tipo_venda, venda_compartilhada, "
                                   "empresa_id, terminal_id, valor_final, total_desconto, total_acrescimo, "
                                   "data_criacao, data_ultima_modificacao, data_ultimo_produto_lancado, data_finalizacao, "
                                   "data_cancelamento, "
                                   "numero_mesa, status_mesa, ultimo_responsavel_id, aberto_por_id) VALUES (?, ?, ?, ?, 0, "
                                   "'e1', 't1', ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 'u-caixa', 'u-caixa')"),
                    {v.id, v.numero, v.codigo, v.tipo, v.valorFinal, criacao, criacao, criacao,
                     v.finalizacao ? sql::SqlValue(stored(*v.finalizacao)) : sql::SqlValue(),
                     v.cancelamento ? sql::SqlValue(stored(*v.cancelamento)) : sql::SqlValue(),
                     v.mesa ? sql::SqlValue(*v.mesa) : sql::SqlValue(),
                     v.mesa ? sql::SqlValue(QStringLiteral("encerrada")) : sql::SqlValue()});
    }

    /// `count` finalized counter sales, one a minute from `from`, ids "v0".., codes "C0"...
    void putVendas(int count, const QDateTime &from) {
        for (int i = 0; i < count; ++i) {
            const QDateTime t = from.addSecs(60LL * i);
            putVenda({.id = QStringLiteral("v%1").arg(i), .numero = i + 1, .codigo = QStringLiteral("C%1").arg(i),
                      .criacao = t, .finalizacao = t});
        }
    }

    /// A summary as the sync service stores it.
    void putResumo(const QString &id, const QString &vendaId, const QString &status, int numero,
                   const QString &criacao = QStringLiteral("2026-01-01T12:00:00.000Z")) {
        c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, "
                                   "venda_pos_id, data_criacao, data_ultima_modificacao) VALUES (?, ?, ?, 'NFCE', 65, "
                                   "'e1', ?, ?, ?)"),
                    {id, status, numero, vendaId, criacao, criacao});
    }

    static UsuarioPdvEntityStruct usuario(const char *id) {
        return UsuarioPdvEntityStruct({.id = QString::fromLatin1(id), .nome = QStringLiteral("Nome"), .ativo = true});
    }

    HistoricoVendasServices services() { return {clock, clock, router, notifier, prompter, reader, source}; }

    /// The screen as its route makes it; the gate decides as the view would start it.
    std::unique_ptr<HistoricoVendasModel> open(HistoricoVendasParams params) {
        auto m = std::make_unique<HistoricoVendasModel>(services(), std::move(params));
        m->gate()->start();
        drainEvents();
        return m;
    }
    /// Opened by a user who may see the history.
    std::unique_ptr<HistoricoVendasModel> openAsGerente(std::optional<TipoVenda> tipo = std::nullopt) {
        HistoricoVendasParams p;
        p.tipoVenda = tipo;
        p.usuarioPdv = usuario("u-hist");
        return open(std::move(p));
    }

    static QStringList codigos(const HistoricoVendasModel &m) {
        QStringList out;
        for (const VendaEntityStruct &v : m.vendas()) out << v.codigoVenda();
        return out;
    }

    HistoricoSession session;
    FakeNotifier notifier;
    FakeRouter router;
    HistoricoPrompter prompter;
    FixedDatabaseSource source{db};
    DbUsuarioPdvReader reader{source};
};

} // namespace pdv::test
