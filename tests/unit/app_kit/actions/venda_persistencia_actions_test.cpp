// The table and counter actions over a real local database. Which road a table takes follows the
// terminal's table-sharing preference, as the screens find it.
#include "app_kit/actions/balcao_create_new_venda.h"
#include "app_kit/actions/balcao_has_new_items_to_save.h"
#include "app_kit/actions/balcao_recupera_venda_nao_finalizada.h"
#include "app_kit/actions/mesa_add_new_mesa.h"
#include "app_kit/actions/mesa_get_byid.h"
#include "app_kit/actions/mesa_has_new_items_to_save.h"
#include "app_kit/actions/mesa_list_mesas_resumidas.h"
#include "app_kit/actions/mesa_on_back_to_mesas_without_save.h"
#include "app_kit/actions/mesa_on_open_existent_mesa.h"
#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/actions/pagamento_new_pagamento_action.h"
#include "app_kit/actions/venda_cancel_venda.h"
#include "app_kit/actions/venda_finaliza_venda.h"
#include "app_kit/actions/venda_set_cliente_action.h"
#include "app_kit/actions/venda_set_identificacao_action.h"
#include "app_kit/actions/save_mesa_block.h"
#include "app_kit/actions/venda_upsert_venda.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/factories/mesa_cache_factories.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "components/nav_bar_payment/nav_bar_payment_model.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_model.h"
#include "pages/pagamento/pagamento_inicio/pagamento_inicio_openers.h"
#include "shared/errors/disk_space.h"
#include "shared/sql/sql_error.h"
#include "support/small_disk.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// This terminal with table sharing as given.
class TerminalCompartilhando final : public ConfiguracoesRepositoryContract {
public:
    explicit TerminalCompartilhando(bool compartilhar) : m_compartilhar(compartilhar) {}
    // The id is the one field set; the other terminal fields keep their defaults.
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = QStringLiteral("t1");
        co_return terminal;
    }
    // Each listener is told the preference once, at the moment it subscribes, and the empty
    // subscription means no later change will come. Switching the preference therefore takes a new
    // instance, which is what the fixture's compartilhar does.
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        // Copied to a local so that the lambda captures the value and not this object, which the
        // stream might outlive.
        const bool compartilhar = m_compartilhar;
        return Stream<PreferenciasTerminalEntity>([compartilhar](Stream<PreferenciasTerminalEntity>::Listener listener) {
            PreferenciasTerminalEntity p;
            p.compartilharMesas = compartilhar;
            listener(p);
            return Subscription();
        });
    }

private:
    bool m_compartilhar;
};

// Joins the database fixture to the application's static state and services. The actions get their
// database, clock and payments from a context, but read table sharing from the static state and
// use the job engine set here, so both are set up for each test and taken down after it.
class VendaPersistenciaActions : public VendaDbFixture {
protected:
    // Tables are local unless a test asks for sharing itself.
    VendaPersistenciaActions() { compartilhar(false); }
    // The services and the state are static and would reach the next test. The engine goes first
    // because it holds a repository over this database; the body runs before the base fixture's
    // members are destroyed, so the database is still there while pending events are drained.
    ~VendaPersistenciaActions() override {
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        drainEvents();
    }

    // May be called again within a test: the state is marked as not loaded before it is
    // initialised with the new preference, and a fresh engine replaces the former one.
    void compartilhar(bool on) {
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<TerminalCompartilhando>(on), std::make_shared<EmpresaFixa>(),
                                    windows));
        drainEvents();
        // Jobs are stored and never run.
        auto engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                                  std::make_shared<JobHandlerRegistry>(), relogio, relogio);
        // Stopped before it is published, and its handler registry is empty, so a stored job stays
        // in the table where a test can count it.
        engine->stop();
        TovraAppServices::setJobEngine(engine);
    }
    // Built anew on each call but over the same source, clock and payment service, so successive
    // actions see each other's writes. Its remote part keeps the defaults.
    VendaActionsContext contexto() { return {.databases = fonte, .clock = relogio, .payments = pagamentos}; }
    // The server is never reached here: a table pending deletion is answered before any call.
    VendaActionsContext semServidor() {
        VendaActionsContext c = contexto();
        c.remote.makeRemoteRepository = [] { return std::shared_ptr<VendaRemoteRepository>(); };
        c.remote.makeLock = [] { return std::shared_ptr<LockMesaHandler>(); };
        return c;
    }

    // Virtual time starts at a fixed moment, shortly after the 15:10 and 15:20 stamps that the
    // tests give to their lines.
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    // The base fixture is built first, so its database already exists when this source takes it.
    std::shared_ptr<const AppDatabaseSource> fonte = std::make_shared<FixedDatabaseSource>(db);
    std::shared_ptr<FakePaymentService> pagamentos = std::make_shared<FakePaymentService>();
};

TEST_F(VendaPersistenciaActions, aLocalTableIsOpenedAsTypedOrRefusedWithTheDomainsText) {
    struct Case {
        const char *numero;
        QStringList abertas;
        bool success;
        QString message;
    };
    // The number is compared as typed: "007" is accepted although "7" is open, and keeps its
    // zeros. "3" has no stored sale here, so its refusal comes from the list of open tables passed
    // in.
    const std::vector<Case> cases = {
        {"007", {"7", "3"}, true, QStringLiteral("Mesa criada com sucesso")},
        {"3", {"7", "3"}, false, QStringLiteral("Já existe uma mesa com esse número")},
        {"1a", {}, false, QStringLiteral("Valor inválido para número da mesa")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numero);
        // The rows share one database, so the count is taken afresh each time: it goes from 0 to 1
        // with the first row and stays at 1 for both refusals.
        const qint64 antes = count(QStringLiteral("venda"));
        const TryModifyVendaOutputStruct out =
            runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QString::fromLatin1(c.numero), c.abertas));
        EXPECT_EQ(out.success(), c.success);
        EXPECT_EQ(out.message(), c.message);
        EXPECT_EQ(count(QStringLiteral("venda")), antes + (c.success ? 1 : 0));
        if (c.success) {
            EXPECT_EQ(out.venda().mesaInfo().numeroMesa(), QStringLiteral("007"));
            EXPECT_FALSE(out.venda().vendaCompartilhada());
        }
    }
}

TEST_F(VendaPersistenciaActions, aLocalTableIsReadListedComparedAndLeftByItsStoredCopy) {
    // Opening the table already stores it, which is why the later steps can find it by id alone.
    const TryModifyVendaOutputStruct aberta =
        runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QStringLiteral("12"), {}));
    ASSERT_TRUE(aberta.success()) << aberta.message().toStdString();
    const QString id = aberta.venda().id();

    const TryBaseOutputStruct abrir = runTask(mesaOnOpenExistentMesa(contexto(), id, usuario().toStruct()));
    EXPECT_TRUE(abrir.success());
    EXPECT_EQ(abrir.message(), QStringLiteral("Sucesso ao abrir mesa"));
    EXPECT_FALSE(abrir.error());

    const VendaEntityStruct lida = runTask(mesaGetByid(contexto(), id));
    EXPECT_EQ(lida.id(), id);
    // Caught by hand to look at the text, which is searched for the phrase and not compared whole.
    try {
        (void)runTask(mesaGetByid(contexto(), QStringLiteral("nenhuma")));
        FAIL() << "sem exceção";
    } catch (const PdvError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Venda não encontrada"))) << e.message().toStdString();
    }

    const std::vector<MesaResumidaStruct> resumo = runTask(mesaListMesasResumidas(contexto()));
    ASSERT_EQ(resumo.size(), 1U);

    // The screen's copy holds a line that was never stored: it has new items, yet leaving it deletes the
    // stored, empty table.
    const VendaEntityStruct naTela = VendaDomainPresenter::toStruct(*ptr(VendaMesaMapper::fromStruct(lida, relogio))
                                                                         ->addProduto(relogio, linha({})));
    // Both calls are compared with the same stored copy: the added line makes the first differ,
    // while the sale just read back is equal to it.
    EXPECT_TRUE(runTask(mesaHasNewItemsToSave(contexto(), naTela)));
    EXPECT_FALSE(runTask(mesaHasNewItemsToSave(contexto(), lida)));
    // The action gets the screen's sale, with its unsaved line, but goes by the stored one.
    // Judging by what it was given would keep a table that has nothing saved in it.
    runTask(mesaOnBackToMesasWithoutSave(contexto(), naTela));
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = '%1'").arg(id)), 0);
    // Leaving the same table again finds no stored copy to judge by, and that is an error, not a
    // silent success.
    EXPECT_THROW(runTask(mesaOnBackToMesasWithoutSave(contexto(), naTela)), std::exception);
}

// A client or an identification given at the table and not saved yet is as much to lose as a new line; the
// same ones as the stored copy's are not.
TEST_F(VendaPersistenciaActions, aClientOrNameGivenAtTheTableCountsAsUnsaved) {
    const TryModifyVendaOutputStruct aberta =
        runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QStringLiteral("7"), {}));
    ASSERT_TRUE(aberta.success()) << aberta.message().toStdString();
    const VendaEntityStruct lida = runTask(mesaGetByid(contexto(), aberta.venda().id()));
    // The stored sale keeps its client by id and reads it back from the registry.
    c().execute(QStringLiteral("INSERT INTO cliente (id, nome, cpf, ativo, empresa_id, data_criacao, data_atualizacao) "
                               "VALUES ('cli-ana', 'Ana Souza', '52998224725', 1, 'e1', '2026-01-01T00:00:00Z', "
                               "'2026-01-01T00:00:00Z')"));
    ClienteEntityStruct ana;
    ana.setId(QStringLiteral("cli-ana"));
    ana.setNome(QStringLiteral("Ana Souza"));
    // Same id, other name: this row makes a comparison by id alone fall short.
    ClienteEntityStruct outraAna = ana;
    outraAna.setNome(QStringLiteral("Ana S. Lima"));
    // The action returns a new sale, so the one read from the database can still serve below as
    // the unchanged case.
    const VendaEntityStruct comAna = runTask(vendaSetClienteAction(relogio, lida, ana));

    const struct {
        const char *caso;
        VendaEntityStruct naTela;
        bool naoSalvo;
    } antes[] = {
        {"como guardada", lida, false},
        {"cliente escolhido", comAna, true},
        {"identificação dada", runTask(vendaSetIdentificacaoAction(relogio, lida, QStringLiteral("Aniversário"))), true},
    };
    // The case name is printed on failure, since the rows share this one expectation.
    for (const auto &c : antes) EXPECT_EQ(runTask(mesaHasNewItemsToSave(contexto(), c.naTela)), c.naoSalvo) << c.caso;

    // Stored with Ana: the same client is nothing new; another name or none is.
    const TryBaseOutputStruct guardada = runTask(vendaUpsertVenda(contexto(), comAna));
    ASSERT_TRUE(guardada.success()) << guardada.message().toStdString();
    const VendaEntityStruct salva = runTask(mesaGetByid(contexto(), lida.id()));
    const struct {
        const char *caso;
        VendaEntityStruct naTela;
        bool naoSalvo;
    } depois[] = {
        {"mesma cliente", salva, false},
        {"outro nome", runTask(vendaSetClienteAction(relogio, salva, outraAna)), true},
        {"cliente tirado", runTask(vendaSetClienteAction(relogio, salva, std::nullopt)), true},
    };
    for (const auto &c : depois) EXPECT_EQ(runTask(mesaHasNewItemsToSave(contexto(), c.naTela)), c.naoSalvo) << c.caso;
}

TEST_F(VendaPersistenciaActions, aFailedSaveOfATableLeavesTheScreenWhereItIs) {
    const TryModifyVendaOutputStruct aberta =
        runTask(mesaAddNewMesa(contexto(), usuario().toStruct(), QStringLiteral("5"), {}));
    ASSERT_TRUE(aberta.success()) << aberta.message().toStdString();

    FakeRouter router;
    // This source has no database at all, while the table itself was opened through the working
    // one. The sale is thus valid and only its saving can fail.
    VendaActionsContext fechado{.databases = std::make_shared<FixedDatabaseSource>(), .clock = relogio};
    EXPECT_THROW(runTask(saveMesaBlock(fechado, router, aberta.venda(), usuario().toStruct())), StateError);
    // The action receives the router and changes the page itself. The exception has to leave it
    // before that, or the operator would lose sight of a table that was not saved.
    EXPECT_TRUE(router.replaced.empty());
}

TEST_F(VendaPersistenciaActions, aSharedTablePendingDeletionIsGoneWithTheErrorKept) {
    // Sharing has to be on for the action to take the road that looks at pending deletions.
    compartilhar(true);
    // The mark is written through the same source that the action's context carries, so the action
    // finds it in the local database.
    runTask(makePendingRemoteMesaDeletionStore(fonte, relogio)
                ->markPendingDeletion(QStringLiteral("venda-m1"), QStringLiteral("on_back_to_mesas_without_save")));
    const TryBaseOutputStruct out =
        runTask(mesaOnOpenExistentMesa(semServidor(), QStringLiteral("venda-m1"), usuario().toStruct()));
    EXPECT_FALSE(out.success());
    EXPECT_EQ(out.message(), QStringLiteral("Mesa não encontrada"));
    // Asserted because rethrowing a null exception pointer is undefined behaviour.
    ASSERT_TRUE(out.error());
    // An exception pointer shows its type only when rethrown. The last handler turns any other
    // type into a failure with a readable text.
    try {
        std::rethrow_exception(out.error());
    } catch (const NotFoundApiError &e) {
        // A missing status becomes 0 and fails the comparison, where reading an empty optional
        // directly would throw.
        EXPECT_EQ(e.status().value_or(0), 404);
    } catch (...) {
        ADD_FAILURE() << "não é NotFoundApiError";
    }
}

TEST_F(VendaPersistenciaActions, aCounterSaleIsCreatedUnstoredRecoveredAndStoredLocallyEvenWhenSharing) {
    compartilhar(true);
    // With no unfinished sale the recovery still succeeds, with the same message; the caller has
    // to ask whether there is a sale before using it.
    const TryModifyVendaOutputStruct nenhuma = runTask(balcaoRecuperaVendaNaoFinalizada(contexto()));
    EXPECT_TRUE(nenhuma.success());
    EXPECT_EQ(nenhuma.message(), QStringLiteral("Venda recuperada com sucesso"));
    EXPECT_FALSE(nenhuma.hasVenda());

    const TryModifyVendaOutputStruct nova = runTask(balcaoCreateNewVenda(contexto(), usuario().toStruct()));
    ASSERT_TRUE(nova.success()) << nova.message().toStdString();
    EXPECT_EQ(nova.message(), QStringLiteral("Nova Venda balcão criada"));
    // A new counter sale exists only in the answer until it is saved, so an abandoned one leaves
    // no row behind.
    EXPECT_EQ(count(QStringLiteral("venda")), 0);

    const VendaEntityStruct comLinha = VendaDomainPresenter::toStruct(
        *VendaDomainMapper::fromStruct(nova.venda(), relogio)->addProduto(relogio, linhaCompleta("l1", "2026-03-10T15:10:00.000Z")));
    // The same struct is asked about before and after the save: first there is no stored copy that
    // has its line, then there is one.
    EXPECT_TRUE(runTask(balcaoHasNewItemsToSave(contexto(), comLinha)));
    const TryBaseOutputStruct stored = runTask(vendaUpsertVenda(contexto(), comLinha));
    ASSERT_TRUE(stored.success()) << stored.message().toStdString();
    EXPECT_EQ(stored.message(), QStringLiteral("Upsert realizado com sucesso"));
    EXPECT_FALSE(runTask(balcaoHasNewItemsToSave(contexto(), comLinha)));

    const TryModifyVendaOutputStruct recuperada = runTask(balcaoRecuperaVendaNaoFinalizada(contexto()));
    ASSERT_TRUE(recuperada.hasVenda());
    // The recovered sale is the one created above, found without giving any id, because it is
    // stored and not yet finished.
    EXPECT_EQ(recuperada.venda().id(), nova.venda().id());

    // A table sale goes to the local database too, never to the server, whatever the preference says.
    const TryBaseOutputStruct mesaLocal = runTask(vendaUpsertVenda(contexto(), VendaDomainPresenter::toStruct(mesa({}))));
    EXPECT_TRUE(mesaLocal.success()) << mesaLocal.message().toStdString();
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-m1'")), 1);
}

TEST_F(VendaPersistenciaActions, aPaymentOnAPaidSaleIsRefusedAndNothingIsStored) {
    const VendaEntityStruct aberta = VendaDomainPresenter::toStruct(balcao({linha({})}));
    const MeioPagamentoEntityStruct dinheiro = meio(pagamento::FormasPagamentoAceitas::MONEY).toStruct();
    // An amount of 0 settles what is due: after this single payment the sale counts as paid. The
    // sale had not been saved before, so the stored payment shows that the action saves as well.
    const TryModifyVendaOutputStruct paga =
        runTask(pagamentoNewPagamentoAction(contexto(), aberta, usuario().toStruct(), dinheiro, 0));
    ASSERT_TRUE(paga.success()) << paga.message().toStdString();
    EXPECT_EQ(paga.message(), QStringLiteral("Pagamento adicionado"));
    EXPECT_EQ(paga.venda().pagamentos().size(), 1U);
    EXPECT_EQ(count(QStringLiteral("pagamento")), 1);

    // Works on the paid sale from the first answer, as the original struct would still look
    // unpaid. The refusal carries no sale and leaves the payment count at one.
    const TryModifyVendaOutputStruct outra =
        runTask(pagamentoNewPagamentoAction(contexto(), paga.venda(), usuario().toStruct(), dinheiro, 5));
    EXPECT_FALSE(outra.success());
    EXPECT_EQ(outra.message(), QStringLiteral("Venda já está paga"));
    EXPECT_FALSE(outra.hasVenda());
    EXPECT_EQ(count(QStringLiteral("pagamento")), 1);
}

TEST_F(VendaPersistenciaActions, refusalsOfCancelAndFinalizeReachTheMessage) {
    const VendaEntityStruct vazia = VendaDomainPresenter::toStruct(balcao({}));
    // The sale has no lines and no payment, so there is nothing to finish. The refusal must come
    // back as text and not as an exception.
    const TryBaseOutputStruct fim = runTask(vendaFinalizaVenda(contexto(), vazia, FiscalPayload{}));
    EXPECT_FALSE(fim.success());
    EXPECT_FALSE(fim.message().isEmpty());

    // An unknown sale type together with a blank reason: the check asks for a failure with some
    // text and leaves open which of the two is named.
    VendaEntityStruct estranha = vazia;
    estranha.setTipoVenda(QStringLiteral("delivery"));
    const TryBaseOutputStruct cancel =
        runTask(vendaCancelVenda(contexto(), estranha, usuario("cancelou").toStruct(), QStringLiteral("   ")));
    EXPECT_FALSE(cancel.success());
    EXPECT_FALSE(cancel.message().isEmpty());
}

/// The fiscal options dialog as an operator who picks "Não Imprimir".
class NaoImprimir final : public FinalizaVendaDialogs {
public:
    // Picks the option at once and waits for the callback, so the whole finish runs before the
    // dialog call returns. The count goes up first, so an opening is recorded even when the
    // callback fails.
    QCoro::Task<> openFiscalOptions(FiscalOptionsModalModel::Options options) override {
        ++abertos;
        QCoro::Task<> going = options.onOptionSelected(FiscalOption::naoImprimir);
        co_await std::move(going);
    }
    // Closes without confirming, so a sale that took this way would not be finished.
    QCoro::Task<> openNfeCpfCnpj(VendaEntityStruct, NfeCpfCnpjModalModel::OnConfirm) override { co_return; }
    int abertos = 0;
};

TEST_F(VendaPersistenciaActions, aCounterSaleIsPaidOnThePaymentScreenAndFinishedOnce) {
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    TypingPrompter prompter;
    FakeRouter router;
    // Kept by the test as well as by the services, so the number of openings can be read after the
    // services have been moved into the model.
    const auto fiscal = std::make_shared<NaoImprimir>();
    // The fields are filled by position, so the order here must follow the struct's declaration.
    PagamentoInicioServices services{dialogs,
                                     notifier,
                                     prompter,
                                     relogio,
                                     std::make_shared<PlaceholderPagamentoInicioDialogs>(),
                                     fiscal,
                                     std::make_shared<PlaceholderVendaDialogOpeners>(),
                                     pagamentoInicioCalls(dialogs, contexto(),
                                                          TableOperationState{&TovraAppServices::connectivityService,
                                                                              &TovraAppState::compartilharMesas}),
                                     PagamentosListCalls{}};
    // One line worth 100 gives the round total that the amounts below are taken from.
    const VendaEntityStruct aberta = VendaDomainPresenter::toStruct(balcao({linha({.valor = 100})}));
    PagamentoInicioModel model(router, std::move(services), {aberta, TipoVenda::balcao, std::nullopt});
    runTask(model.firstFrameAsync());
    // Presses the keypad one digit at a time, then adds the payment. The digits fill from the
    // cents, so "4000" is 40,00.
    const auto pagar = [&](const char *digitos, pagamento::FormasPagamentoAceitas forma) {
        for (const char *d = digitos; *d; ++d) model.onClickInTecladoButton(QString(QLatin1Char(*d)));
        runTask(model.addPagamentoAsync(meio(forma).toStruct()));
    };

    // The payment screen refuses a finish while something is unpaid.
    runTask(model.finalizarAsync());
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Atenção | Finalize o pagamento antes de concluir")});
    // The unpaid sale is stopped before the fiscal dialog, so the operator is not asked for a
    // choice that could not be used.
    EXPECT_EQ(fiscal->abertos, 0);

    // 150,00 by card on a sale of 100,00 is refused, since there is no change to give on a card.
    pagar("15000", pagamento::FormasPagamentoAceitas::CREDIT);
    EXPECT_EQ(notifier.sheets.last(), QStringLiteral("Erro ao adicionar pagamento | Valor digitado maior que valor restante"));
    // The typed amount is dropped with the refusal, so the digits of the next payment do not
    // continue from it.
    EXPECT_EQ(model.valorDigitado().formatted(), QStringLiteral("0,00"));
    EXPECT_EQ(count(QStringLiteral("pagamento")), 0);

    pagar("4000", pagamento::FormasPagamentoAceitas::CREDIT);
    // What is left is 100,00 less 40,00.
    EXPECT_EQ(model.primeiroCardValor(), QStringLiteral("60,00"));
    pagar("3000", pagamento::FormasPagamentoAceitas::PIX);
    EXPECT_EQ(model.primeiroCardTitulo(), QStringLiteral("A pagar"));
    EXPECT_EQ(model.primeiroCardValor(), QStringLiteral("30,00"));
    // 50,00 in cash on the 30,00 still due is accepted, unlike the card above: the extra 20,00
    // turns the card's title from what is owed to the change.
    pagar("5000", pagamento::FormasPagamentoAceitas::MONEY);
    EXPECT_EQ(model.primeiroCardTitulo(), QStringLiteral("Troco"));
    EXPECT_EQ(model.primeiroCardValor(), QStringLiteral("20,00"));
    EXPECT_EQ(count(QStringLiteral("pagamento")), 3);
    // Still the two refusals from before, so none of the three accepted payments raised a message.
    EXPECT_EQ(notifier.sheets.size(), 2);

    // Runs the whole chain: the fiscal dialog opens, picks its option at once, the sale is
    // finished and the page is replaced. Events are drained before looking at the results.
    runTask(model.finalizarAsync());
    drainEvents();
    EXPECT_EQ(fiscal->abertos, 1);
    // On failure the messages shown to the operator are printed, as they tell why the page did not
    // change.
    ASSERT_EQ(router.replaced.size(), 1U) << notifier.sheets.join(u'|').toStdString();
    EXPECT_EQ(router.replaced.front().name, QStringLiteral("ConfirmacaoVendaPage"));
    EXPECT_EQ(router.replaced.front().query.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    // The paid sale is closed in the database too, not just on the screen.
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-b1' AND data_finalizacao IS NOT NULL")), 1);

    // The page is still up until the navigation turns: a second finish does nothing.
    EXPECT_FALSE(runTask(model.finalizarVenda(FiscalPayload{FiscalOption::naoImprimir, std::nullopt})));
    // The second finish added no further page change.
    EXPECT_EQ(router.replaced.size(), 1U);
}

// The fiscal request is stored with the closed sale: when its write is refused the finish fails whole, the
// sale stays open with its payment, and the screen lets the operator finalize again.
TEST_F(VendaPersistenciaActions, aFinalizeWhoseFiscalWriteIsRefusedFailsAndLeavesTheSaleOpen) {
    const VendaPtr aberta = ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    // The payment is added to the domain object and returns a new sale; it is then saved directly
    // through the repository, so the database holds a paid, open table before the finish is tried.
    const VendaPtr paga =
        aberta->addNewPagamento(relogio, meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 100).venda;
    (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"), paga));
    // Refuses just those updates that fill the fiscal column, so other writes of the finish can go
    // through and have to be undone. A TEMP trigger belongs to its connection, so the action must
    // write through this same one to meet it.
    c().execute(QStringLiteral("CREATE TEMP TRIGGER fiscal_falha BEFORE UPDATE ON venda "
                               "WHEN NEW.feedback_emissao_fiscal IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));

    const TryBaseOutputStruct fim =
        runTask(vendaFinalizaVenda(contexto(), VendaDomainPresenter::toStruct(*paga), FiscalPayload{FiscalOption::imprimir, {}}));
    EXPECT_FALSE(fim.success());
    EXPECT_TRUE(fim.message().contains(QStringLiteral("disco cheio"))) << fim.message().toStdString();
    // Read straight from the row: no closing date, and the sale number still at 0, so neither was
    // kept from the failed attempt.
    const sql::SqlRow row = vendaRow(QStringLiteral("venda-m1"));
    EXPECT_TRUE(row.at("data_finalizacao").isNull());
    EXPECT_EQ(row.at("numero_venda").toInt(), 0);
    // The payment was saved before the finish and must outlast its failure, or the customer would
    // be asked to pay again.
    EXPECT_EQ(count(QStringLiteral("pagamento"), QStringLiteral("venda_id = 'venda-m1'")), 1);
    // No job may stay queued for a sale that did not close.
    EXPECT_EQ(count(QStringLiteral("jobs")), 0);

    // Without the failure nothing travels in error.
    c().execute(QStringLiteral("DROP TRIGGER fiscal_falha"));
    // Another sale, with its own id and not saved beforehand, goes through the same call once the
    // trigger is gone, so the failure above came from the refused write alone.
    const VendaPtr outra = ptr(balcao({linhaCompleta("l2", "2026-03-10T15:20:00.000Z")}, std::nullopt, "venda-b2"));
    const TryBaseOutputStruct limpo = runTask(vendaFinalizaVenda(
        contexto(),
        VendaDomainPresenter::toStruct(
            *outra->addNewPagamento(relogio, meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 100).venda),
        FiscalPayload{FiscalOption::imprimir, {}}));
    EXPECT_TRUE(limpo.success()) << limpo.message().toStdString();
    EXPECT_FALSE(limpo.error());
}

// The database's folder on a small disk of its own, for the fixture's lifetime: its temporary folder is made
// there while this base is in front of it.
class NoDiscoPequeno {
protected:
    // Saves the current value before pointing TMPDIR at the small disk. When nothing could be
    // mounted the variable stays as it is, and the database file is capped instead.
    NoDiscoPequeno() : m_tmpdir(qgetenv("TMPDIR")), m_tinhaTmpdir(qEnvironmentVariableIsSet("TMPDIR")) {
        if (disco.mounted()) qputenv("TMPDIR", disco.path().toLocal8Bit());
    }
    // A variable that was not set reads as empty, so the flag is needed to tell the two apart:
    // setting it to empty would not be the same as removing it.
    void devolveTmpdir() {
        if (m_tinhaTmpdir) {
            qputenv("TMPDIR", m_tmpdir);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    SmallDisk disco{QStringLiteral("4m")};

private:
    QByteArray m_tmpdir;
    bool m_tinhaTmpdir;
};

// The order of the bases matters. The small disk is built first, so TMPDIR already points there
// when the database fixture makes its folder, and it is destroyed last, after the database has let
// go of its files.
class VendaEmDiscoPequeno : public NoDiscoPequeno, public VendaPersistenciaActions {
protected:
    // Both bases are complete by now and the folder exists, so the variable can go back to its
    // former value.
    VendaEmDiscoPequeno() { devolveTmpdir(); }
    // The disk state is reached through static calls and would outlive the test that filled the
    // disk; reporting a successful write clears it for the tests that follow.
    ~VendaEmDiscoPequeno() override { DiskSpace::reportWritten(); }

    // Where no tmpfs can be mounted the database file is capped instead (SQLite's max_page_count) and filled
    // up to the cap: a write that needs one page more meets the same SQLITE_FULL that a full disk gives.
    void enche() {
        if (disco.mounted()) return disco.fill();
        // The cap is set four pages above the present size, so a file of 60 pages may grow to 64.
        // The filler table and its rows then use up that room.
        const qint64 paginas = c().selectFirst(QStringLiteral("PRAGMA page_count"))->at(0).toInt();
        (void)c().select(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 4));
        c().execute(QStringLiteral("CREATE TABLE enchimento (dado BLOB)"));
        // Large blobs take most of the room, and each smaller size fills gaps that the one before
        // no longer fits in, down to a single byte.
        for (const int bytes : {2048, 256, 16, 1}) {
            try {
                // Ends by the error alone: rows are inserted until one is refused, then the next
                // size is tried.
                for (;;) c().execute(QStringLiteral("INSERT INTO enchimento VALUES (zeroblob(%1))").arg(bytes));
            } catch (const sql::SqlError &) {
            }
        }
    }
    void libera() {
        if (disco.mounted()) return disco.free();
        (void)c().select(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        // The cap is lifted first, and dropping the filler gives its pages back to the database
        // for reuse.
        c().execute(QStringLiteral("DROP TABLE enchimento"));
    }
};

TEST_F(VendaEmDiscoPequeno, aSaveRefusedForSpaceIsSaidAtOnceAndSucceedsOnceSpaceIsFreed) {
    const VendaPtr aberta = ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    ASSERT_TRUE(runTask(vendaUpsertVenda(contexto(), VendaDomainPresenter::toStruct(*aberta))).success());
    // What the screen holds: the stored sale and the lines typed after it, more than the room left inside
    // the pages already written, so that keeping them needs space the disk no longer has.
    VendaPtr tela = aberta;
    // Adds l2 to l41, which is 40 lines on top of the stored l1, hence the 41 expected at the end.
    for (int i = 2; i <= 41; ++i) {
        // The id needs a name of its own, because constData points into it and must stay valid
        // during the call.
        const QByteArray id = "l" + QByteArray::number(i);
        tela = tela->addProduto(relogio, linhaCompleta(id.constData(), "2026-03-10T15:20:00.000Z"));
    }
    // Prepared before the disk is filled, and used unchanged for both attempts.
    const VendaEntityStruct naTela = VendaDomainPresenter::toStruct(*tela);

    enche();
    const TryBaseOutputStruct recusada = runTask(vendaUpsertVenda(contexto(), naTela));
    EXPECT_FALSE(recusada.success());
    // Only the beginning is pinned, so further detail may follow the sentence meant for the
    // operator.
    EXPECT_TRUE(recusada.message().startsWith(QStringLiteral("Sem espaço em disco: a venda não foi salva.")))
        << recusada.message().toStdString();
    // The refused save also sets the shared disk state, which other parts can ask without trying a
    // write.
    EXPECT_TRUE(DiskSpace::isFull());
    // Nothing half-written: the stored sale is the one saved before.
    EXPECT_EQ(count(QStringLiteral("produto_lancado"), QStringLiteral("venda_id = 'venda-m1'")), 1);

    libera();
    // The very struct that was refused is sent again, so the operator loses none of the typed
    // lines.
    const TryBaseOutputStruct salva = runTask(vendaUpsertVenda(contexto(), naTela));
    EXPECT_TRUE(salva.success()) << salva.message().toStdString();
    EXPECT_EQ(count(QStringLiteral("produto_lancado"), QStringLiteral("venda_id = 'venda-m1'")), 41);
}

} // namespace
} // namespace pdv::test
