/*
 * Opens a table's sale over a cache and a played server whose answers arrive in virtual time. A
 * test may store a copy with emCache, sets servidor and the failure members, builds a model with
 * modelo and starts it with inicia; the watch then shows the cached copy, if there is one, and
 * fetches through buscaNoServidor, whose answer comes once avanca has passed its delay. The
 * callbacks from calls() record what the model asked in chamadas and read the fixture's members at
 * the time of the call. TearDown lets a pending fetch finish before the fixture goes.
 */
#pragma once

#include "shared/helpers/read_list.h"

// The table screen's model over the real cached watch of one table (an in-memory database on virtual time)
// and a table-sharing server played by the test: its copy, its delay and its failures. Dialogs, the
// notification sheet, the password prompt and the router are the recording fakes.
#include "core/mesa/application/cache/get_cached_venda_mesa.h"
#include "core/shared/cache/make_cache_store.h"
#include "database/local_db/app_database.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/impressoes/historico_impressoes/historico_impressoes_model.h"
#include "pages/venda/venda_mesa/venda_mesa_model.h"
#include "shared/async/virtual_time.h"
#include "shared/cache/cached_query.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/errors/errors.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "unit/pages/venda/venda_shared/components/venda_edit_fixture.h"

#include <QStringList>

#include <chrono>
#include <deque>
#include <memory>

namespace pdv::test {

// The product's id derives from the line's: line "1" holds product "p-1". No price is set, so
// these lines serve for counting and not for sums.
inline ProdutoLancadoEntityStruct linhaDeMesa(const char *id) {
    ProdutoLancadoEntityStruct l;
    l.setId(QString::fromLatin1(id));
    ProdutoEntityStruct p;
    p.id = QStringLiteral("p-") + QString::fromLatin1(id);
    p.nome = QStringLiteral("Chopp");
    l.setProduto(p);
    l.setQuantidade(1);
    return l;
}

// The id is "v-5" whatever the arguments, so a cached copy and a server copy made here are the
// same table. The total is plain text, not worked out from the lines: ("30,00", 2) gives that
// total with lines "1" and "2".
inline VendaEntityStruct vendaDeMesa(const char *total, int linhas = 0) {
    VendaEntityStruct v;
    v.setId(QStringLiteral("v-5"));
    v.setTipoVenda(QStringLiteral("mesa"));
    v.setMesaInfo(MesaInfoStruct({.numeroMesa = QStringLiteral("5"), .status = QStringLiteral("em_uso")}));
    v.setValorTotalString(QString::fromLatin1(total));
    std::vector<ProdutoLancadoEntityStruct> lancados;
    // The QByteArray is a temporary that lives until the end of this statement, long enough for
    // linhaDeMesa to copy the text.
    for (int i = 0; i < linhas; ++i) lancados.push_back(linhaDeMesa(QByteArray::number(i + 1).constData()));
    v.setProdutosLancados(lancados);
    return v;
}

inline UsuarioPdvEntity usuarioDe(const char *id, const char *nome, bool cancela, bool exigeMotivo) {
    UsuarioPdvEntity u;
    u.id = QString::fromLatin1(id);
    // Names carry accents, as in "João", and need fromUtf8; fromLatin1 would turn the two bytes of
    // "ã" into two characters.
    u.nome = QString::fromUtf8(nome);
    u.ativo = true;
    u.perfilPdv.cancelarVenda = cancela;
    u.perfilPdv.exigirMotivoCancelamento = exigeMotivo;
    return u;
}

/// The table-sharing server as the watch's fetch sees it.
struct ServidorDeMesas {
    VendaEntityStruct venda = vendaDeMesa("30,00", 2);
    // Tests advance by this same 500 ms to receive the answer; changing it shifts the moment at
    // which their copies arrive.
    std::chrono::milliseconds demora{500};
    bool falha = false;
    /// The server's copy came but was refused, with this reason.
    QString recusa;
    int chamadas = 0;
};

// Holds references across the wait, so the clock and the server must outlive the task. The
// failures are read after the sleep, so a test can still change the outcome while a fetch is on
// its way; falha wins if recusa is set as well.
inline QCoro::Task<VendaEntityStruct> buscaNoServidor(VirtualTime &time, ServidorDeMesas &servidor) {
    ++servidor.chamadas;
    co_await time.sleep(servidor.demora);
    if (servidor.falha) throw ConnectionError(QStringLiteral("Verifique sua conexão com a internet"));
    if (!servidor.recusa.isEmpty()) throw InvalidDocumentError(servidor.recusa);
    // Copied after the wait: the answer is the table as it stands at that moment, and the server
    // keeps its own for the next fetch.
    VendaEntityStruct venda = servidor.venda;
    co_return venda;
}

class VendaMesaFixture : public ::testing::Test {
protected:
    // The database lives in memory and belongs to this fixture, so a test starts with no cached
    // table. The cases looped over inside one test do share it.
    VendaMesaFixture()
        : db(std::make_shared<AppDatabase>(
              [] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); }, time)),
          fonte(std::make_shared<FixedDatabaseSource>(db)),
          cache(makeFollowingCacheStore(fonte), time, [] { return QStringLiteral("e1"); }) {}

    // The server fetch of a table is shared process-wide by its cache key until it ends. One left asleep on
    // this test's clock would never end, and every later test's watch of the same table would join it.
    void TearDown() override {
        // One minute is far beyond the default 500 ms delay. A demora set above it could still be
        // asleep here and fail the check below.
        time.advance(std::chrono::minutes(1));
        drainEvents();
        EXPECT_EQ(detail::CachedQueryEngine::inFlightCount(), 0) << "uma busca da mesa ficou pendente";
    }

    /// The table's copy as this terminal stored it last.
    void emCache(const VendaEntityStruct &venda) { runTask(cache.writeThrough(venda, venda.id())); }

    // Builds callbacks that hold a plain pointer to the fixture, so a model must be destroyed
    // before it. What they do sits in the static coroutines further down, which get the fixture as
    // a parameter and so don't rely on a lambda's captures while suspended.
    VendaMesaCalls calls() {
        VendaMesaCalls c;
        c.grupoProdutosList = [this]() -> QCoro::Task<ReadList<GrupoProdutoEntityStruct>> {
            return gruposDoCardapio(this);
        };
        // Works in two stages. Asking for the watch records the call and may throw at once, before
        // any copy is looked for; only when the returned function gets a listener does the cache
        // start watching. A failure of the first kind therefore leaves the model without a copy or
        // a fetch.
        c.watchMesa = [this](QString mesaId) -> VendaMesaCalls::MesaWatch {
            chamadas << QStringLiteral("watch:") + mesaId;
            if (falhaAntesDoWatch) throw StateError(QStringLiteral("nenhum banco aberto"));
            return [this, mesaId](VendaMesaCalls::Listener listener) {
                const GetCachedVendaMesa::Fetch fetch = [this] { return buscaNoServidor(time, servidor); };
                return cache.watch(fetch, onde, mesaId, std::move(listener));
            };
        };
        c.mesaOnSaveMesa = [this](VendaEntityStruct venda) { return registra(this, QStringLiteral("salvar"), venda); };
        c.mesaHasNewItemsToSave = [this](VendaEntityStruct venda) -> QCoro::Task<bool> {
            return temNovos(this, venda);
        };
        c.mesaOnBackToMesasWithoutSave = [this](VendaEntityStruct venda) {
            return registra(this, QStringLiteral("sairSemSalvar"), venda);
        };
        c.saveMesaBlock = [this](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario) {
            // registra adds the sale's id, so the entry has three parts: "saveMesaBlock:João
            // Garçom:v-5".
            return registra(this, QStringLiteral("saveMesaBlock:") + usuario.nome(), venda);
        };
        c.authorize = [](const UsuarioPdvEntity &u) { return u.ativo && u.perfilPdv.cancelarVenda; };
        c.authorizeByPassword = [this](QString password) { return porSenha(this, password); };
        c.vendaCancelVenda = [this](VendaEntityStruct venda, UsuarioPdvEntityStruct usuario, std::optional<QString> motivo) {
            return cancela(this, venda, usuario, motivo);
        };
        c.openHasNewItemsToSaveDialog = [this](VendaMesaCalls::DialogChoice salvar, VendaMesaCalls::DialogChoice sair) {
            return escolheNoDialogo(this, salvar, sair);
        };
        c.releaseMesaLock = [this](QString mesaId) { return libera(this, mesaId); };
        return c;
    }

    // Products come from produtosDe, while edits to the sale go through the real actions behind
    // edicao.calls().
    std::unique_ptr<VendaMesaModel> modelo(VendaMesaParams params) {
        VendaScreenServices screen{time, time, {}, {}, false, [this](QString grupoId) { return produtosDe(this, grupoId); },
                                   edicao.calls()};
        VendaMesaServices services{std::move(screen),
                                   dialogs,
                                   notifier,
                                   prompter,
                                   router,
                                   calls(),
                                   FloatingSalesMenuServices{router, notifier, {}, &openHistoricoImpressoes},
                                   {}};
        return std::make_unique<VendaMesaModel>(std::move(services), std::move(params));
    }

    /// Opened from the table list, as the open-tables screen opens a table it has just locked.
    VendaMesaParams doLista() const {
        // The id must match the one vendaDeMesa sets: emCache stores a copy under the sale's id
        // and the watch looks it up by this one. The sale itself is left out, so the model has to
        // fetch it.
        return VendaMesaParams{garcom.toStruct(), QStringLiteral("v-5"), true, std::nullopt};
    }

    /// Starts the screen and lets the first frame's work run.
    void inicia(VendaMesaModel &model) {
        // The clock stands still here, so afterwards the server hasn't answered yet and a test can
        // look at the loading state or the cached copy before it calls avanca.
        runTask(model.startAsync());
        drainEvents();
    }
    void avanca(std::chrono::milliseconds ms) {
        time.advance(ms);
        drainEvents();
    }
    [[nodiscard]] QStringList rotas() const {
        QStringList out;
        for (const auto &n : router.replaced) out << n.name;
        return out;
    }

    static QCoro::Task<ReadList<GrupoProdutoEntityStruct>> gruposDoCardapio(VendaMesaFixture *f) {
        f->chamadas << QStringLiteral("grupos");
        if (f->falhaGrupos) throw std::runtime_error("Exception: cardápio ilegível");
        ReadList<GrupoProdutoEntityStruct> grupos;
        // The order counts: the model selects the first group. The name is the id without its
        // first two characters, so "g-bebidas" is shown as "bebidas".
        for (const char *id : {"g-bebidas", "g-pratos"}) {
            GrupoProdutoEntityStruct g;
            g.setId(QString::fromLatin1(id));
            g.setNome(QString::fromLatin1(id).mid(2));
            grupos.push_back(g);
        }
        co_return grupos;
    }
    static QCoro::Task<ReadList<ProdutoEntityStruct>> produtosDe(VendaMesaFixture *f, QString grupoId) {
        // The group is only recorded; both branches below return the same products for whichever
        // group is asked.
        f->chamadas << QStringLiteral("produtos:") + grupoId;
        if (f->cardapioReal) {
            QCoro::Task<ReadList<ProdutoEntityStruct>> listing =
                produtosListAction(f->edicao.databases, QString(), std::nullopt, true, true);
            ReadList<ProdutoEntityStruct> produtos = co_await std::move(listing);
            co_return produtos;
        }
        ProdutoEntityStruct p;
        p.id = QStringLiteral("p-agua");
        p.nome = QStringLiteral("Água mineral");
        co_return ReadList<ProdutoEntityStruct>(std::vector<ProdutoEntityStruct>{p});
    }
    static QCoro::Task<> registra(VendaMesaFixture *f, QString what, VendaEntityStruct venda) {
        f->chamadas << what + QStringLiteral(":") + venda.id();
        // Compares only the part before the first colon, so "saveMesaBlock:João Garçom" fails when
        // falhas holds "saveMesaBlock". The entry above is already recorded by then.
        if (f->falhas.contains(what.section(u':', 0, 0)))
            throw ApiError(QStringLiteral("A mesa está sendo utilizada por outro usuário no momento"));
        co_return;
    }
    static QCoro::Task<> libera(VendaMesaFixture *f, QString mesaId) {
        f->chamadas << QStringLiteral("liberar:") + mesaId;
        co_return;
    }
    static QCoro::Task<bool> temNovos(VendaMesaFixture *f, VendaEntityStruct venda) {
        f->chamadas << QStringLiteral("temNovos:") + venda.id();
        if (f->falhas.contains(QStringLiteral("temNovos"))) throw ConnectionError(QStringLiteral("sem conexão"));
        co_return f->novosItens;
    }
    static QCoro::Task<UsuarioPdvEntity> porSenha(VendaMesaFixture *f, QString password) {
        // Reads the manager's profile at the time of the call, so a test can change it between
        // cases and the next authorised cancellation follows the new one.
        if (password != QStringLiteral("1234")) throw PermissionError(QStringLiteral("Senha incorreta"));
        // A copy: handed to co_return, the fixture's own user would be moved out, nameless for the next case.
        UsuarioPdvEntity gerente = f->gerente;
        co_return gerente;
    }
    static QCoro::Task<TryBaseOutputStruct> cancela(VendaMesaFixture *f, VendaEntityStruct venda,
                                                    UsuarioPdvEntityStruct usuario, std::optional<QString> motivo) {
        // A missing reason is written as "<nenhum>", which keeps it apart from a reason given as
        // empty text.
        f->chamadas << QStringLiteral("cancelar:%1:%2:%3").arg(venda.id(), usuario.nome(), motivo.value_or(QStringLiteral("<nenhum>")));
        TryBaseOutputStruct out;
        // A refusal comes back as an unsuccessful output with a message, unlike registra, which
        // throws.
        out.setSuccess(!f->falhas.contains(QStringLiteral("cancelar")));
        out.setMessage(f->falhas.contains(QStringLiteral("cancelar")) ? QStringLiteral("Venda já paga")
                                                                       : QStringLiteral("Venda cancelada com sucesso"));
        co_return out;
    }
    // The unsaved-items dialog: records it was shown, presses the queued buttons in turn.
    static QCoro::Task<> escolheNoDialogo(VendaMesaFixture *f, VendaMesaCalls::DialogChoice salvar,
                                          VendaMesaCalls::DialogChoice sair) {
        f->chamadas << QStringLiteral("dialogoNovosItens");
        // With no button left the dialog ends without a choice, and the model neither saves nor
        // leaves.
        while (!f->botoes.empty()) {
            const QString botao = f->botoes.front();
            // Removed before it is pressed, so a choice that fails isn't repeated; the next turn
            // presses the following button.
            f->botoes.pop_front();
            try {
                QCoro::Task<> running = botao == QStringLiteral("Salvar e sair") ? salvar() : sair();
                co_await std::move(running);
                co_return;
            } catch (const std::exception &) {
                // An error from the choice stops here and keeps the dialog open. With "Salvar e
                // sair" then "Sair sem salvar" queued and saveMesaBlock failing, chamadas gets the
                // failed save, this entry and then "sairSemSalvar:v-5".
                f->chamadas << QStringLiteral("dialogoContinuaAberto");
            }
        }
    }

    // Must stay the first member: the database, the cache and edicao are built with it, and
    // members are constructed in declaration order.
    VirtualTime time{QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00.000Z"), Qt::ISODateWithMs)};
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<FixedDatabaseSource> fonte;
    GetCachedVendaMesa cache;
    ServidorDeMesas servidor;
    // Read when the watch starts, so set it before inicia. With local, a failing fetch is reported
    // with a different message than with remote.
    PersistenceLocation onde = PersistenceLocation::remote;
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    TypingPrompter prompter;
    FakeRouter router;
    VendaEditDoubles edicao{time, dialogs, notifier};
    // Lacks the cancel permission, so cancelling as this user asks for a password; "1234" then
    // answers with gerente, whose profile allows it and demands a reason.
    UsuarioPdvEntity garcom = usuarioDe("u-joao", "João Garçom", false, false);
    UsuarioPdvEntity gerente = usuarioDe("u-ana", "Ana Gerente", true, true);
    QStringList chamadas;
    // Names of the calls that must fail, such as "salvar", "temNovos" or "cancelar". Releasing the
    // lock doesn't look here and can't be made to fail.
    QStringList falhas;
    bool falhaGrupos = false;
    bool falhaAntesDoWatch = false;
    bool novosItens = false;
    /// Every group shows the edit doubles' menu (pizza, coca) instead of the one bottle of water.
    bool cardapioReal = false;
    std::deque<QString> botoes;
};

} // namespace pdv::test
