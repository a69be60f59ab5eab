// The table and counter-sale use cases over a real local database: numbering, cancelling with its rules,
// leaving a table, recovering a counter sale. Jobs go to an engine that stores them without running them.
#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/balcao/application/use_cases/balcao_queries.h"
#include "core/balcao/application/use_cases/cancela_balcao_use_case.h"
#include "core/balcao/application/use_cases/upsert_venda_balcao_use_case.h"
#include "core/balcao/factories/make_balcao_use_cases.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/use_cases/add_new_mesa_use_case.h"
#include "core/mesa/application/use_cases/cancela_mesa_use_case.h"
#include "core/mesa/application/use_cases/mesa_queries.h"
#include "core/mesa/application/use_cases/on_back_to_mesas_without_save.h"
#include "core/mesa/application/use_cases/upsert_venda_mesa_use_case.h"
#include "core/mesa/domain/services/mesa_domain_service.h"
#include "core/mesa/factories/make_mesa_use_cases.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/json.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

// A user whose profile may cancel, demanding a reason or not.
UsuarioPdvEntity cancelador(bool podeCancelar = true, bool exigeMotivo = false, bool ativo = true) {
    // With the defaults the user is active, may cancel and owes no reason, so a test changes just
    // the flag it is about. The id "cancelou" is what a cancelled row later holds in
    // cancelado_por_id.
    UsuarioPdvEntity u = test::usuario("cancelou");
    u.perfilPdv.cancelarVenda = podeCancelar;
    u.perfilPdv.exigirMotivoCancelamento = exigeMotivo;
    u.ativo = ativo;
    return u;
}

class SaleUseCasesTest : public test::VendaDbFixture {
protected:
    // TovraAppState and TovraAppServices are reached through static calls and shared by the tests
    // of the process. The state is therefore reset before it is loaded for terminal t1, and the
    // destructor resets it again.
    SaleUseCasesTest() {
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(QStringLiteral("t1")),
                                    std::make_shared<test::EmpresaFixa>(), test::windows));
        // The default initializers of relogio and fonte have run by the time this body starts,
        // though both are declared at the end of the class, so the engine can be built on the
        // clock here.
        publicaMotor();
    }
    ~SaleUseCasesTest() override {
        // The engine was built on db and relogio. This body runs before members and base are
        // destroyed, so the engine is withdrawn while both still exist.
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    // Jobs are stored and never run: what was enqueued stays readable.
    void publicaMotor() {
        auto engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                                  std::make_shared<JobHandlerRegistry>(), relogio, relogio);
        // Stopped before it is published, so the use cases never meet it running.
        engine->stop();
        TovraAppServices::setJobEngine(engine);
    }
    // Stores counter sales without lines, with the ids v-0, v-1 and so on, to set the highest
    // number in the database. With {0, 3, 5} the next free number is 6.
    void storeNumbers(std::initializer_list<int> numeros) {
        int i = 0;
        for (const int numero : numeros) {
            const QByteArray id = "v-" + QByteArray::number(i++);
            (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.constData()))));
        }
    }
    /// "key vendaId" of each stored job, oldest first.
    QStringList jobs() {
        QStringList out;
        // The rowid settles the order of jobs scheduled at the same instant, which is likely here
        // because the tests do not advance the virtual clock.
        for (const auto &row : c().select(QStringLiteral("SELECT key, payload FROM jobs ORDER BY scheduled_at, rowid"))) {
            // A payload without vendaId gives the key followed by a space, so the missing id shows
            // in the comparison.
            const Json payload = Json::parse(row.at(1).toText().toStdString());
            out << row.at(0).toText() + u' ' + payload.value("vendaId", std::string()).c_str();
        }
        return out;
    }
    // One "mesaId source" text per table marked for remote deletion; a mark without a source ends
    // in a space.
    QStringList pendentes() {
        QStringList out;
        for (const auto &e : runTask(pendingStore()->listEntries())) out << e.mesaId + u' ' + e.source.value_or(QString());
        return out;
    }
    std::shared_ptr<PendingRemoteMesaDeletionStore> pendingStore() { return makePendingRemoteMesaDeletionStore(fonte, relogio); }
    // The sale number is 0, the value an open table carries until a cancel gives it a real one.
    VendaMesaEntity mesaCom(std::vector<ProdutoLancadoEntity> linhas, bool compartilhada, const char *id = "venda-m1") {
        return mesa(std::move(linhas), 0, id, compartilhada);
    }
    ProdutoLancadoEntity umaLinha(const char *id = "l1") { return linhaCompleta(id, "2026-03-10T15:10:00.000Z"); }

    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    std::shared_ptr<const AppDatabaseSource> fonte = std::make_shared<test::FixedDatabaseSource>(db);
};

// The numbers are compared as text: "7" is in the list and is refused, while "07" passes although
// it is the same integer. The text "<nada lançado>" is what vendaErrorMessage gives when nothing
// was thrown.
TEST_F(SaleUseCasesTest, tableNumbersAreComparedAsTyped) {
    const MesaDomainService service;
    EXPECT_EQ(vendaErrorMessage([&] { service.canAddNewMesaByExistentNumbers("7", {"3", "7"}); }),
              QStringLiteral("Já existe uma mesa com esse número"));
    EXPECT_EQ(vendaErrorMessage([&] { service.canAddNewMesaByExistentNumbers("07", {"3", "7"}); }),
              QStringLiteral("<nada lançado>"));
}

TEST_F(SaleUseCasesTest, aLocalTableIsStoredWithZeroReadBackAndUpdatedInPlace) {
    // A sale with number 4 is already there, so a table that was wrongly numbered on opening would
    // show 5 and not 0.
    storeNumbers({4});
    const auto add = makeAddNewMesaUseCase(PersistenceLocation::local, fonte, relogio);
    const VendaMesaEntity aberta = runTask(add->execute(mesaCom({umaLinha()}, false), test::usuario(), {"3"}));
    EXPECT_EQ(aberta.numeroVenda(), 0);
    EXPECT_EQ(aberta.produtosLancados().size(), 1u);
    // Opening a local table takes no lock and asks nobody.
    runTask(makeOnOpenExistentMesaUseCase(PersistenceLocation::local, fonte, relogio)->execute(aberta.id(), test::usuario()));

    // Same sale id with one more line: the row count must stay at 1 and the lines reach 2, which
    // shows that l1 was not inserted a second time. The sale from storeNumbers has no lines and
    // adds nothing to that count.
    runTask(makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte)->execute(mesaCom({umaLinha("l1"), umaLinha("l2")}, false)));
    EXPECT_EQ(count("venda", "id = 'venda-m1'"), 1);
    EXPECT_EQ(count("produto_lancado"), 2);
    EXPECT_EQ(vendaRow("venda-m1").at("numero_venda").toInt(), 0);

    EXPECT_EQ(vendaErrorMessage([&] {
                  (void)runTask(makeGetVendaMesaByIdUseCase(PersistenceLocation::local, fonte)->execute("nenhuma"));
              }),
              QStringLiteral("Venda não encontrada"));
}

TEST_F(SaleUseCasesTest, leavingALocalTableWithoutSavingRemovesItOnlyWhenNothingWasEverLaunched) {
    const auto upsert = makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte);
    runTask(upsert->execute(mesaCom({}, false, "vazia")));
    runTask(upsert->execute(mesaCom({umaLinha("l1")}, false, "removida")));
    // removeProduto hands back a new sale and leaves its source alone, so the result has to be
    // stored. The removed line stays part of the sale, and that is what later keeps the table from
    // being deleted.
    const VendaPtr semLinha = ptr(mesaCom({umaLinha("l1")}, false, "removida"))->removeProduto(relogio, "l1", test::usuario());
    // The result is typed as a general sale, while the upsert takes a table, hence the cast.
    runTask(upsert->execute(*std::dynamic_pointer_cast<const VendaMesaEntity>(semLinha)));

    const auto voltar = makeOnBackToMesasWithoutSave(PersistenceLocation::local, fonte, relogio);
    // The screen's copy holds a line, but only the stored one counts.
    runTask(voltar->execute(mesaCom({umaLinha("nao-salva")}, false, "vazia")));
    // The reverse of the case above: the screen's copy is empty, but the stored one once had l1,
    // so the row stays.
    runTask(voltar->execute(mesaCom({}, false, "removida")));
    EXPECT_EQ(count("venda", "id = 'vazia'"), 0);
    EXPECT_EQ(count("venda", "id = 'removida'"), 1);
    // A local table has no remote copy, so deleting it enqueues nothing.
    EXPECT_TRUE(jobs().isEmpty());
}

// One way to break a cancel rule. The fields comLinha and pagamentoValido shape the sale that is
// cancelled, and erro is the exact message expected for tables and counter sales alike.
struct CancelCase {
    const char *name;
    UsuarioPdvEntity usuario;
    std::optional<QString> motivo;
    bool comLinha;
    bool pagamentoValido;
    const char *erro;
};

// Each case goes through a local table, a shared table and a counter sale. After all of them the
// database must be as it was before the loop.
TEST_F(SaleUseCasesTest, aCancelThatBreaksARuleChangesNothingForEitherKind) {
    const CancelCase cases[] = {
        {"without the permission", cancelador(false), QStringLiteral("x"), true, false, "Usuário não possui permissão"},
        {"inactive", cancelador(true, false, false), QStringLiteral("x"), true, false, "Usuário não possui permissão"},
        {"a reason of spaces", cancelador(true, true), QStringLiteral("   "), true, false,
         "Motivo de cancelamento obrigatório"},
        {"no reason", cancelador(true, true), std::nullopt, true, false, "Motivo de cancelamento obrigatório"},
        {"nothing launched", cancelador(), std::nullopt, false, false, "Nenhum produto lançado"},
        {"a valid payment", cancelador(), std::nullopt, true, true,
         "Venda com pagamentos efetuados. Cancele os pagamentos primeiro."},
    };
    storeNumbers({3});
    // Stored with one line, yet the "nothing launched" case is refused because the copy handed to
    // the cancel has none. Cancelling judges the sale it is given, unlike leaving a table, which
    // looks at the stored one.
    const VendaMesaEntity local = mesaCom({umaLinha()}, false, "local");
    runTask(makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte)->execute(local));
    const auto cancelaMesa = makeCancelaMesaUseCase(fonte, relogio);
    const auto cancelaBalcao = makeCancelaBalcaoUseCase(*fonte, relogio);
    const MeioPagamentoEntity dinheiro = test::meio(pagamento::FormasPagamentoAceitas::MONEY);
    for (const CancelCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProdutoLancadoEntity> linhas;
        if (c.comLinha) linhas.push_back(umaLinha());
        VendaPtr mesaLocal = ptr(mesaCom(linhas, false, "local"));
        VendaPtr mesaCompartilhada = ptr(mesaCom(linhas, true, "compartilhada"));
        VendaPtr venda = ptr(balcao(linhas, std::nullopt, "balcao"));
        if (c.pagamentoValido) {
            // The sale with the payment is in the result and the original is unchanged, so the
            // pointer has to be replaced.
            mesaLocal = mesaLocal->addNewPagamento(relogio, dinheiro, test::usuario(), 5).venda;
            mesaCompartilhada = mesaCompartilhada->addNewPagamento(relogio, dinheiro, test::usuario(), 5).venda;
            venda = venda->addNewPagamento(relogio, dinheiro, test::usuario(), 5).venda;
        }
        // Both kinds of table go through the same use case. The cast to a reference throws
        // std::bad_cast if the pointer held another kind of sale.
        for (const VendaPtr &m : {mesaLocal, mesaCompartilhada}) {
            EXPECT_EQ(vendaErrorMessage([&] {
                          runTask(cancelaMesa->execute(dynamic_cast<const VendaMesaEntity &>(*m), c.usuario, c.motivo));
                      }),
                      QString::fromUtf8(c.erro));
        }
        EXPECT_EQ(vendaErrorMessage([&] {
                      runTask(cancelaBalcao->execute(dynamic_cast<const VendaBalcaoEntity &>(*venda), c.usuario, c.motivo));
                  }),
                  QString::fromUtf8(c.erro));
    }
    // The two rows are the sale numbered 3 and the local table. A third would mean that a refused
    // shared table or counter sale had been stored.
    EXPECT_EQ(count("venda"), 2);
    EXPECT_TRUE(vendaRow("local").at("data_cancelamento").isNull());
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_TRUE(jobs().isEmpty());
}

// The number is the highest stored one plus one: after 0, 3 and 5 the shared table gets 6 and the
// local one 7. A retry must find the number already given and keep it.
TEST_F(SaleUseCasesTest, aCancelledTableTakesTheNextNumberOnceEvenWhenRetried) {
    storeNumbers({0, 3, 5});
    const auto cancela = makeCancelaMesaUseCase(fonte, relogio);

    // Shared: a new local row for the history, the mark and the deletion job.
    const VendaMesaEntity compartilhada = mesaCom({umaLinha("lc")}, true, "compartilhada");
    // The shared table has no local row before this call; the cancel itself creates it.
    runTask(cancela->execute(compartilhada, cancelador()));
    const sql::SqlRow guardada = vendaRow("compartilhada");
    EXPECT_EQ(guardada.at("numero_venda").toInt(), 6);
    EXPECT_FALSE(guardada.at("data_cancelamento").isNull());
    EXPECT_EQ(guardada.at("cancelado_por_id").toText(), QStringLiteral("cancelou"));
    EXPECT_EQ(pendentes(), QStringList{"compartilhada cancela_mesa"});
    EXPECT_EQ(jobs(), QStringList{"delete_remote_mesa compartilhada"});

    // Local: its row is updated under the number.
    const VendaMesaEntity local = mesaCom({umaLinha()}, false, "local");
    runTask(makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte)->execute(local));
    // The reason is stored trimmed, without the spaces around it.
    runTask(cancela->execute(local, cancelador(true, true), QStringLiteral("  cliente desistiu ")));
    EXPECT_EQ(vendaRow("local").at("numero_venda").toInt(), 7);
    EXPECT_EQ(vendaRow("local").at("motivo_cancelamento").toText(), QStringLiteral("cliente desistiu"));
    EXPECT_EQ(count("venda", "id = 'local'"), 1);

    // The operator tries again after a failure further on: no number, no second row; marked and enqueued again.
    runTask(cancela->execute(compartilhada, cancelador()));
    runTask(cancela->execute(local, cancelador()));
    EXPECT_EQ(vendaRow("compartilhada").at("numero_venda").toInt(), 6);
    EXPECT_EQ(vendaRow("local").at("numero_venda").toInt(), 7);
    // Three sales from storeNumbers plus the two tables; the retries add no row.
    EXPECT_EQ(count("venda"), 5);
    // Marking the same table again leaves one entry, whereas the job list below grows by one per
    // attempt. The local table appears in neither.
    EXPECT_EQ(pendentes(), QStringList{"compartilhada cancela_mesa"});
    EXPECT_EQ(jobs(), (QStringList{"delete_remote_mesa compartilhada", "delete_remote_mesa compartilhada"}));
}

TEST_F(SaleUseCasesTest, withoutAJobEngineASharedTableIsNeitherStoredNorMarked) {
    TovraAppServices::setJobEngine(nullptr);
    const auto cancela = makeCancelaMesaUseCase(fonte, relogio);
    // The missing engine has to stop the cancel before anything remains in the database. Otherwise
    // the table would count as cancelled here with no job to delete it remotely.
    EXPECT_EQ(vendaErrorMessage([&] { runTask(cancela->execute(mesaCom({umaLinha()}, true), cancelador())); }),
              QStringLiteral("JobEngine is not initialized"));
    EXPECT_EQ(count("venda"), 0);
    EXPECT_TRUE(pendentes().isEmpty());
    // A local table needs no engine.
    const VendaMesaEntity local = mesaCom({umaLinha()}, false, "local");
    runTask(makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte)->execute(local));
    runTask(cancela->execute(local, cancelador()));
    // The table's own row, holding 0, is the only one, so the next number is 1.
    EXPECT_EQ(vendaRow("local").at("numero_venda").toInt(), 1);
}

// With no row at all there is no highest number to add to, and numbering must still begin at 1.
TEST_F(SaleUseCasesTest, aCancelledSharedTableIsNumberOneOnAnEmptyDatabase) {
    runTask(makeCancelaMesaUseCase(fonte, relogio)->execute(mesaCom({umaLinha()}, true), cancelador()));
    EXPECT_EQ(vendaRow("venda-m1").at("numero_venda").toInt(), 1);
}

// The highest number rises through the test: b1 gets 1, a table stored with 9 pushes b2 to 10, and
// b3 gets 11. A sale that already has a number keeps it, whatever the highest is by then.
TEST_F(SaleUseCasesTest, aCounterSaleIsNumberedAtItsFirstStoreAndKeepsItsNumber) {
    const auto upsert = makeUpsertVendaBalcaoUseCase(*fonte);
    runTask(upsert->execute(balcao({umaLinha()}, std::nullopt, "b1")));
    EXPECT_EQ(vendaRow("b1").at("numero_venda").toInt(), 1);
    // The screen stores again the sale it read back.
    const VendaBalcaoEntity lida = VendaBalcaoMapper::fromRow(*runTask(repo->getVendaById("b1")));
    runTask(upsert->execute(lida));
    EXPECT_EQ(vendaRow("b1").at("numero_venda").toInt(), 1);

    // Whatever kind the highest number belongs to.
    (void)runTask(repo->saveVenda("e1", 9, "t1", ptr(mesa({}, 9, "m9"))));
    runTask(upsert->execute(balcao({}, std::nullopt, "b2")));
    EXPECT_EQ(vendaRow("b2").at("numero_venda").toInt(), 10);

    // Never stored: cancelled and stored as new with the next number.
    runTask(makeCancelaBalcaoUseCase(*fonte, relogio)->execute(balcao({umaLinha("l3")}, std::nullopt, "b3"), cancelador(),
                                                               QStringLiteral(" engano ")));
    const sql::SqlRow cancelada = vendaRow("b3");
    EXPECT_EQ(cancelada.at("numero_venda").toInt(), 11);
    EXPECT_EQ(cancelada.at("motivo_cancelamento").toText(), QStringLiteral("engano"));
    EXPECT_FALSE(cancelada.at("data_cancelamento").isNull());
    // A counter sale whose only line was removed may still be cancelled.
    const VendaPtr soRemovida = ptr(balcao({umaLinha()}, 1, "b1"))->removeProduto(relogio, "l1", test::usuario());
    runTask(makeCancelaBalcaoUseCase(*fonte, relogio)->execute(dynamic_cast<const VendaBalcaoEntity &>(*soRemovida),
                                                               cancelador()));
    EXPECT_EQ(vendaRow("b1").at("numero_venda").toInt(), 1);
    EXPECT_FALSE(vendaRow("b1").at("data_cancelamento").isNull());
}

TEST_F(SaleUseCasesTest, authorizingByPasswordNamesTheHolderOnlyWhenMayCancel) {
    // The manager and the former user share this profile, so the difference between their results
    // comes from the inactive flag alone.
    putPerfil(QStringLiteral("gerencia"), {QStringLiteral("cancelar_venda")});
    putUsuario(QStringLiteral("gerente"), QStringLiteral("Gerente"), QStringLiteral("9999"), QStringLiteral("gerencia"));
    putUsuario(QStringLiteral("ex"), QStringLiteral("Ex"), QStringLiteral("8888"), QStringLiteral("gerencia"), false);
    const auto cancela = makeCancelaBalcaoUseCase(*fonte, relogio);
    const struct {
        const char *senha;
        // Either the id of the authorized user or the message of the error.
        const char *esperado;
    } cases[] = {{"9999", "gerente"}, {"0000", "Senha incorreta"}, {"8888", "Usuário não possui permissão"},
                 {"senha-abriu", "Usuário não possui permissão"}};
    for (const auto &c : cases) {
        // Holds the id or the error message, so one comparison covers both outcomes. An exception
        // other than PermissionError is not caught and fails the test.
        QString visto;
        try {
            visto = runTask(cancela->authorizeByPassword(QString::fromLatin1(c.senha))).id;
        } catch (const PermissionError &e) {
            visto = e.message();
        }
        EXPECT_EQ(visto, QString::fromUtf8(c.esperado)) << c.senha;
    }
}

// Each sale newer than "antiga" is ruled out for a different reason: one is finished, one is
// cancelled and one is a table. If one of these conditions were dropped from the search, the sale
// it excludes would be returned instead.
TEST_F(SaleUseCasesTest, theOpenCounterSaleIsTheNewestUnfinishedCounterSale) {
    const auto recupera = makeRecuperaVendaBalcaoNaoFinalizada(*fonte);
    EXPECT_FALSE(runTask(recupera->execute()).has_value());
    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1, "antiga", "2026-03-10T10:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 2, "t1", ptr(balcao({}, 2, "finalizada", "2026-03-10T11:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 3, "t1", ptr(balcao({}, 3, "cancelada", "2026-03-10T12:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}, 0, "mesa-nova"))));
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T11:30:00.000Z' WHERE id = 'finalizada'"));
    c().execute(QStringLiteral("UPDATE venda SET data_cancelamento = '2026-03-10T12:30:00.000Z' WHERE id = 'cancelada'"));
    // The table is made the newest of all at 23:00, so it would win if the kind of sale were not
    // checked.
    c().execute(QStringLiteral("UPDATE venda SET data_criacao = '2026-03-10T23:00:00.000Z' WHERE id = 'mesa-nova'"));
    const std::optional<VendaBalcaoEntity> aberta = runTask(recupera->execute());
    ASSERT_TRUE(aberta.has_value());
    EXPECT_EQ(aberta->id(), QStringLiteral("antiga"));
    // Once the last open sale is finished the answer is empty again, as on the empty database, and
    // no older closed sale is offered.
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T13:00:00.000Z' WHERE id = 'antiga'"));
    EXPECT_FALSE(runTask(recupera->execute()).has_value());
}

// The copy on the screen is compared with the stored one. With nothing stored, one line counts as
// new and an empty table does not; after l1 is stored, l1 alone is nothing new, while l1 with l2
// is.
TEST_F(SaleUseCasesTest, newItemsAreJudgedAgainstTheStoredCopy) {
    const auto mesaTem = makeMesaHasNewItemsToSave(PersistenceLocation::local, fonte);
    const auto balcaoTem = makeBalcaoHasNewItemsToSave(*fonte);
    EXPECT_TRUE(runTask(mesaTem->execute(mesaCom({umaLinha()}, false))));
    EXPECT_FALSE(runTask(mesaTem->execute(mesaCom({}, false))));
    runTask(makeUpsertVendaMesaUseCase(PersistenceLocation::local, fonte)->execute(mesaCom({umaLinha()}, false)));
    EXPECT_FALSE(runTask(mesaTem->execute(mesaCom({umaLinha()}, false))));
    EXPECT_TRUE(runTask(mesaTem->execute(mesaCom({umaLinha(), umaLinha("l2")}, false))));

    // The counter lines have ids of their own, because the table's l1 is already stored in the
    // same database.
    runTask(makeUpsertVendaBalcaoUseCase(*fonte)->execute(balcao({umaLinha("b-l1")})));
    EXPECT_FALSE(runTask(balcaoTem->execute(balcao({umaLinha("b-l1")}))));
    EXPECT_TRUE(runTask(balcaoTem->execute(balcao({umaLinha("b-l1"), umaLinha("b-l2")}))));
}

} // namespace
} // namespace pdv
