// Closing counter sales over a real database: the number a never-stored sale takes, its order number from
// the terminal's counter, the print jobs, and the fiscal step on the numbered sale.
#include "core/balcao/application/mappers/venda_balcao_mapper.h"
#include "core/balcao/factories/make_balcao_use_cases.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/application/services/fiscal_processor.h"
#include "core/job/application/job_engine.h"
#include "core/job/repositories/job_db_repository.h"
#include "core/pdv_application/dispatchers/cancela_venda_dispatcher.h"
#include "core/pdv_application/dispatchers/finalize_venda_dispatcher.h"
#include "core/pdv_application/dispatchers/upsert_venda_dispatcher.h"
#include "core/pdv_application/factories/dispatchers.h"
#include "core/pdv_application/use_cases/finalize_venda_balcao_use_case.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "core/venda/domain/entities/venda_com_campos.h"
#include "core/venda/domain/services/venda_domain_service.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::finalize_balcao_test {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

// Closes counter and table sales against a real database and then reads the rows back: the sale,
// its payment, the kitchen event and the queued jobs. The fixture seeds three numbered sales and
// one terminal preference row, and the expected numbers in the tests follow from those seeds.
// Sales are closed either by a use case assembled in finalizar or through the dispatchers, which
// share the same database. A job engine and the terminal state are published process-wide before
// each test and withdrawn afterwards. The engine is stopped, so queued jobs remain as rows that
// can be compared.
class FinalizeBalcaoTest : public test::VendaDbFixture {
protected:
    FinalizeBalcaoTest() {
        clock.setNow(utc("2026-03-10T16:00:00.000Z"));
        // The state is process-wide, so whatever an earlier test loaded is dropped before the
        // fixed terminal and company are loaded.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
        engine = std::make_shared<JobEngine>(std::make_shared<JobDbRepository>(db),
                                             std::make_shared<JobHandlerRegistry>(), clock, clock);
        // The engine must be stopped before it is published; a running one could take up jobs
        // before a test has read their rows.
        engine->stop();
        TovraAppServices::setJobEngine(engine);
        int i = 0;
        // The highest number in use is 5, so the next sale gets 6. The gap at 4 is not filled,
        // which leaves 4 free for the tests that store a sale under a number of their own.
        for (const int numero : {0, 3, 5}) {
            const QByteArray id = "outra-" + QByteArray::number(i++);
            (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.constData()))));
        }
        // The counter starts at the top of its range, 5 to 7 with 7 next, so a single senha is
        // enough to show both the value handed out and the return to 5.
        c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, "
                                   "fiscal_ativo, senha_numero_min, senha_numero_max, senha_proximo_numero) "
                                   "VALUES ('pref-1', 't1', 'e1', 1, 0, 5, 7, 7)"));
    }
    // The engine pointer and the terminal state outlive the fixture unless they are cleared here,
    // and the next test would then start with an engine tied to this test's database.
    ~FinalizeBalcaoTest() override {
        TovraAppServices::setJobEngine(nullptr);
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    // Three rows have to line up before a sale gets a senha: the printer, its link to terminal t1
    // with imprimir_senha set to 1, and the link from the product to that printer. The caller
    // picks the product, and so decides whether the sale of prod-1 qualifies.
    void impressoraDeSenhaPara(const QString &produtoId) {
        c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                   "data_criacao) VALUES ('imp', 'imp', 'Cozinha', 'e1', '2026-01-01T10:00:00Z', "
                                   "'2026-01-01T10:00:00Z')"));
        c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                   "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, imprimir_senha) VALUES ('map', "
                                   "'imp', 't1', 'e1', 'generico', 1, 0, 'ethernet', '127.0.0.1', '9100', 1)"));
        c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                   "VALUES ('pim', 'imp', ?, 'e1')"),
                    {produtoId});
    }

    /// A counter sale with a line of prod-1, paid in cash, never stored.
    std::shared_ptr<const VendaBalcaoEntity> balcaoPago() {
        const VendaPtr aberta = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
        // addNewPagamento is const and hands back the paid sale under the general sale pointer,
        // while the use case wants the counter type, hence the cast.
        return std::dynamic_pointer_cast<const VendaBalcaoEntity>(
            aberta->addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY), test::usuario(), 100)
                .venda);
    }

    // Each call assembles a new use case, so nothing is remembered between two attempts except
    // what the database holds. The last session function answers false, which keeps fiscal off for
    // these sales.
    std::shared_ptr<FinalizeVendaBalcaoUseCase> finalizar() {
        auto configuracoes = std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"),
                                                                         [] { return QStringLiteral("t1"); });
        FinalizeVendaLocal local{repo, makeOrderPrintFacade(PersistenceLocation::local, *databases, {}, nullptr),
                                 makeLocalOrderPrintingRepository(*databases), std::make_shared<JobDbRepository>(db)};
        return std::make_shared<FinalizeVendaBalcaoUseCase>(
            std::move(local), std::make_shared<FiscalProcessor>(configuracoes, repo, clock),
            std::make_shared<SenhaVendaService>(configuracoes),
            VendaSessao{[] { return QStringLiteral("e1"); }, [] { return QStringLiteral("t1"); }, [] { return false; }},
            clock);
    }

    /// "key payload" of every job, in the order they were stored; a job that carries its kitchen event is
    /// marked " +pedido" in place of the event.
    QStringList jobs() {
        QStringList out;
        // The event and its id are generated on each run, so they are cut from the payload to
        // leave text that can be compared literally. Ordering by rowid gives the order of
        // insertion, which the expected lists rely on.
        for (const sql::SqlRow &row : c().select(QStringLiteral(
                 "SELECT key, json_remove(payload, '$.orderData', '$.printingJobId'), "
                 "json_extract(payload, '$.printingJobId') IS NOT NULL FROM jobs ORDER BY rowid"))) {
            out << row.at(0).toText() + u' ' + row.at(1).toText() +
                       (row.at(2).toInt() != 0 ? QStringLiteral(" +pedido") : QString());
        }
        return out;
    }
    // Reads the counter without advancing it, so it can be called before and after a finish.
    qint64 proximaSenha() {
        return c().selectFirst(QStringLiteral("SELECT senha_proximo_numero FROM preferencias_terminal"))->at(0).toInt();
    }

    // Wraps the same database the repository of the base fixture uses, so what a dispatcher writes
    // is visible to the direct queries.
    std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    std::shared_ptr<JobEngine> engine;
};

TEST_F(FinalizeBalcaoTest, aNeverStoredSaleIsNumberedAndTakesTheSenhaItsProductCallsFor) {
    impressoraDeSenhaPara(QStringLiteral("prod-1"));
    const auto venda = balcaoPago();
    const FinalizeVendaResult r = runTask(finalizar()->execute(venda, {FiscalOption::imprimir, {}}));

    EXPECT_FALSE(r.fiscalFalhou()) << r.falhaFiscal.value_or(QString()).toStdString();
    const sql::SqlRow row = vendaRow(QStringLiteral("venda-b1"));
    // One above the highest stored number, 5; the sale had no row and no number before this call.
    EXPECT_EQ(row.at("numero_venda").toInt(), 6);
    // The senha is the counter's value before the call, 7. As 7 is also the maximum, the counter
    // goes back to the minimum, which is the 5 checked below.
    EXPECT_EQ(row.at("senha").toText(), QStringLiteral("7"));
    EXPECT_EQ(row.at("data_finalizacao").toText(), QStringLiteral("2026-03-10T16:00:00.000Z"));
    EXPECT_FALSE(row.at("feedback_emissao_fiscal").isNull());
    EXPECT_EQ(proximaSenha(), 5);
    // The kitchen order comes before the receipt, and with fiscal off the receipt is not marked as
    // contingency.
    EXPECT_EQ(jobs(), (QStringList{
                          R"(print_order {"vendaId":"venda-b1","persistenceLocation":"local","removeRemoteRegistry":true} +pedido)",
                          R"(print_checkout {"vendaId":"venda-b1","persistenceLocation":"local","imprimirContingencia":"false"})"}));

    // Again: refused, no second senha, number or job.
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(finalizar()->execute(venda, {FiscalOption::imprimir, {}})); }),
              QStringLiteral("Venda já finalizada ou cancelada"));
    // The object in memory is still the open sale, so the refusal rests on the stored row. Had the
    // second attempt gone further, it would have taken senha 5 and left the counter at 6.
    EXPECT_EQ(proximaSenha(), 5);
    EXPECT_EQ(jobs().size(), 2);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("id = 'venda-b1'")), 1);
}

TEST_F(FinalizeBalcaoTest, aStoredSaleKeepsItsNumberAndGetsNoSenhaWithoutASenhaPrinter) {
    // The senha printer serves prod-2 and the sale holds only prod-1, so the printer exists but
    // does not apply to this sale.
    impressoraDeSenhaPara(QStringLiteral("prod-2"));
    const auto venda = balcaoPago();
    (void)runTask(repo->saveVenda("e1", 4, "t1", venda));
    // The sale is read back from its row so that the entity passed on carries number 4; the one in
    // memory was built without a number.
    const auto numerada = std::make_shared<const VendaBalcaoEntity>(
        VendaBalcaoMapper::fromRow(*runTask(repo->getVendaById(QStringLiteral("venda-b1")))));
    const FinalizeVendaResult r = runTask(finalizar()->execute(numerada, {FiscalOption::naoImprimir, {}}));

    EXPECT_FALSE(r.fiscalFalhou());
    const sql::SqlRow row = vendaRow(QStringLiteral("venda-b1"));
    // The number stays 4 although a new sale would have received 6.
    EXPECT_EQ(row.at("numero_venda").toInt(), 4);
    EXPECT_TRUE(row.at("senha").isNull());
    // An unused senha must not be spent, so the counter still stands at 7.
    EXPECT_EQ(proximaSenha(), 7);
    // naoImprimir leaves out the customer's receipt only; the kitchen order is queued all the
    // same.
    EXPECT_EQ(jobs(), (QStringList{
                          R"(print_order {"vendaId":"venda-b1","persistenceLocation":"local","removeRemoteRegistry":true} +pedido)"}));
}

/// A sale of a kind no dispatcher knows.
class OutraVenda final : public VendaComCampos<VendaBalcaoFields> {
public:
    explicit OutraVenda(VendaBalcaoFields f) : VendaComCampos(std::move(f)) {}
    // Claims to be a counter sale on purpose: a dispatcher that trusted this value would accept
    // the object, so the refusals below show that the concrete class decides.
    [[nodiscard]] TipoVenda tipoVenda() const override { return TipoVenda::balcao; }

protected:
    // Has no sale to give back, which is enough for an object that is refused at dispatch.
    [[nodiscard]] VendaPtr withComportamento(const Clock &, VendaComportamento) const override { return nullptr; }
};

TEST_F(FinalizeBalcaoTest, dispatchersRouteEachKindAndRefuseAnyOther) {
    const auto upsert = makeUpsertVendaDispatcher(PersistenceLocation::local, databases);
    runTask(upsert->dispatch(ptr(balcao({}, std::nullopt, "nova-b"))));
    runTask(upsert->dispatch(ptr(mesa({}, std::nullopt, "nova-m"))));
    // Storing an unnumbered counter sale gives it the next number at once, 6, while an open table
    // is stored with 0 and gets its number when it closes.
    EXPECT_EQ(vendaRow(QStringLiteral("nova-b")).at("numero_venda").toInt(), 6);
    EXPECT_EQ(vendaRow(QStringLiteral("nova-m")).at("numero_venda").toInt(), 0);
    EXPECT_EQ(vendaRow(QStringLiteral("nova-m")).at("tipo_venda").toText(), QStringLiteral("mesa"));

    const VendaPtr outra = std::make_shared<OutraVenda>(VendaBalcaoFields{.id = QStringLiteral("x")});
    const auto finalize = makeFinalizeVendaDispatcher(PersistenceLocation::local, databases, clock);
    const auto cancela = makeCancelaVendaDispatcher(databases, clock);
    // Each dispatcher has its own wording, so the message also tells which of the three refused.
    EXPECT_EQ(vendaErrorMessage([&] { runTask(upsert->dispatch(outra)); }), QStringLiteral("tipo de venda não suportado"));
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(finalize->dispatch(outra, {FiscalOption::imprimir, {}})); }),
              QStringLiteral("(Finalize venda dispatcher) tipo de venda não suportado"));
    EXPECT_EQ(vendaErrorMessage([&] { runTask(cancela->dispatch(outra, test::usuario(), std::nullopt)); }),
              QStringLiteral("(Cancela venda dispatcher) tipo de venda não suportado"));

    // Who may cancel is asked of the counter sale's use case, whatever the kind.
    EXPECT_FALSE(cancela->authorize(test::usuario()));
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(cancela->authorizeByPassword(QStringLiteral("errada"))); }),
              QStringLiteral("Senha incorreta"));
    // A wrong password and a correct one whose user lacks the permission end in different
    // messages; this is the second, reached only after the password has matched.
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(cancela->authorizeByPassword(QStringLiteral("senha-user-1"))); }),
              QStringLiteral("Usuário não possui permissão"));

    // A finalize through the dispatcher reaches the counter sale's use case.
    const FinalizeVendaResult r = runTask(finalize->dispatch(balcaoPago(), {FiscalOption::naoImprimir, {}}));
    EXPECT_FALSE(r.fiscalFalhou());
    // The counter sale stored earlier in this test took 6, so this one gets 7.
    EXPECT_EQ(vendaRow(QStringLiteral("venda-b1")).at("numero_venda").toInt(), 7);
}

// A crash or a refused write anywhere in a finish: the closed sale, its kitchen event, its print jobs and
// its fiscal request are all stored, or the sale stays open with its payment and none of them is. Each
// case refuses one of the writes after the others have run; both kinds go through the finish the
// terminal wires.
struct Recusa {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char *nome;
    bool mesa;
    const char *gatilho;   // the refused write, as the trigger's "<when> ON <table> [WHEN …]"
};

// Runs the same scenario once for each refused write, on top of the seeds and helpers of the
// fixture above.
class FinalizeTudoOuNada : public FinalizeBalcaoTest, public ::testing::WithParamInterface<Recusa> {
protected:
    /// The sale, stored open with its cash payment as the payment screen leaves it.
    VendaPtr abertaEPaga(bool ehMesa) {
        // The two kinds start differently: the table waits with number 0 and is numbered on
        // closing, the counter sale already holds 4 and must keep it.
        const VendaPtr aberta = ehMesa ? ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 0))
                                       : ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 4));
        const VendaPtr paga =
            aberta->addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY), test::usuario(), 100).venda;
        (void)runTask(repo->saveVenda("e1", ehMesa ? 0 : 4, "t1", paga));
        return paga;
    }
    // Goes through the dispatcher and not through finalizar, so the wiring made by the factory is
    // under test too. It is built anew for each attempt.
    FinalizeVendaResult finalizarPelaTela(const VendaPtr &venda) {
        const auto finalize = makeFinalizeVendaDispatcher(PersistenceLocation::local, databases, clock);
        return runTask(finalize->dispatch(venda, {FiscalOption::imprimir, {}}));
    }
    /// The stored kitchen events of the sale, each as "id: line×quantity …".
    QStringList eventos(const QString &vendaId) {
        QStringList out;
        // The cast drops the decimal part, so a quantity of one reads "l1×1". Events are grouped
        // by id, so a duplicate event would appear as a second entry.
        for (const sql::SqlRow &row : c().select(
                 QStringLiteral("SELECT e.id, group_concat(p.produto_lancado_id || '×' || CAST(p.quantidade AS INTEGER), ' ') "
                                "FROM order_printing_job e JOIN produto_printing p ON p.order_printing_job_id = e.id "
                                "WHERE e.venda_id = ? GROUP BY e.id"),
                 {vendaId})) {
            out << row.at(0).toText() + QStringLiteral(": ") + row.at(1).toText();
        }
        return out;
    }
};

TEST_P(FinalizeTudoOuNada, aRefusedWriteLeavesTheSaleOpenAndThenTheFinishStoresEverythingTogether) {
    const Recusa &k = GetParam();
    // With fiscal on, the finish also queues an emission job, which two kinds of case below need
    // as the write to refuse.
    c().execute(QStringLiteral("UPDATE preferencias_terminal SET fiscal_ativo = 1"));
    const VendaPtr venda = abertaEPaga(k.mesa);
    const QString id = venda->id();
    // In SQLite, ABORT undoes only the statement that failed and leaves earlier changes of the
    // transaction in place. Clean tables after the error therefore show that the finish itself
    // rolled back the rest.
    c().execute(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE %1 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END")
                    .arg(QString::fromLatin1(k.gatilho)));

    // Looks for the trigger's text inside the message, since the database layer may put its own
    // words around it.
    EXPECT_TRUE(vendaErrorMessage([&] { (void)finalizarPelaTela(venda); }).contains(QStringLiteral("disco cheio")));
    const sql::SqlRow aberta = vendaRow(id);
    EXPECT_TRUE(aberta.at("data_finalizacao").isNull());
    EXPECT_TRUE(aberta.at("feedback_emissao_fiscal").isNull());
    EXPECT_EQ(aberta.at("numero_venda").toInt(), k.mesa ? 0 : 4);
    // The payment was stored before the attempt, so the rollback must not reach back to it.
    EXPECT_EQ(count(QStringLiteral("pagamento"), QStringLiteral("venda_id = '%1'").arg(id)), 1);
    EXPECT_TRUE(jobs().isEmpty()) << jobs().join(u'\n').toStdString();
    EXPECT_TRUE(eventos(id).isEmpty());

    // Once writes work again the same finish stores the sale with every promise of it, once.
    c().execute(QStringLiteral("DROP TRIGGER recusa"));
    // The very same object is finalized again, as when the operator repeats the action on the
    // screen.
    EXPECT_FALSE(finalizarPelaTela(venda).fiscalFalhou());
    const sql::SqlRow fechada = vendaRow(id);
    EXPECT_FALSE(fechada.at("data_finalizacao").isNull());
    // The table gets 6 and not 7: the failed attempt used up no number.
    EXPECT_EQ(fechada.at("numero_venda").toInt(), k.mesa ? 6 : 4);
    EXPECT_TRUE(fechada.at("feedback_emissao_fiscal").toText().contains(QStringLiteral("INQUEUE")));
    const QStringList pedidos = eventos(id);
    // One event after two attempts shows that the first left none behind. The assertion stops the
    // test here, because the next line indexes the list.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral(": l1×1"))) << pedidos[0].toStdString();
    const QString onde = QStringLiteral("\"vendaId\":\"%1\",\"persistenceLocation\":\"local\"").arg(id);
    // The fiscal request is queued last, after both prints, which is why a case that refuses only
    // that job has the others already inserted.
    EXPECT_EQ(jobs(), (QStringList{QStringLiteral("print_order {%1,\"removeRemoteRegistry\":true} +pedido").arg(onde),
                                   QStringLiteral("print_checkout {%1,\"imprimirContingencia\":\"false\"}").arg(onde),
                                   QStringLiteral("emitir_nota_from_venda {\"vendaId\":\"%1\",\"modelo\":65}").arg(id)}));
    // The print job carries the stored event: it prints that event, and a restart finds it sent.
    const auto evento = c().selectFirst(QStringLiteral(
        "SELECT json_extract(payload, '$.printingJobId') = json_extract(payload, '$.orderData.id') AND "
        "json_extract(payload, '$.printingJobId') = (SELECT id FROM order_printing_job WHERE venda_id = ?) "
        "FROM jobs WHERE key = 'print_order'"),
        {id});
    ASSERT_TRUE(evento.has_value());
    EXPECT_EQ(evento->at(0).toInt(), 1);
}

// Conditions on a trigger decide how far the finish gets. A plain insert on jobs fails at the
// first job, while the one limited to emitir_nota_from_venda lets print_order and print_checkout
// through first, so more work has to be undone. The update on venda fires only once a closing date
// is set.
INSTANTIATE_TEST_SUITE_P(
    Finalizar, FinalizeTudoOuNada,
    ::testing::Values(Recusa{"balcaoVenda", false, "UPDATE ON venda WHEN NEW.data_finalizacao IS NOT NULL"},
                      Recusa{"balcaoEvento", false, "INSERT ON order_printing_job"},
                      Recusa{"balcaoLinhaDoEvento", false, "INSERT ON produto_printing"},
                      Recusa{"balcaoTarefa", false, "INSERT ON jobs"},
                      Recusa{"balcaoEmissaoFiscal", false, "INSERT ON jobs WHEN NEW.key = 'emitir_nota_from_venda'"},
                      Recusa{"mesaVenda", true, "UPDATE ON venda WHEN NEW.data_finalizacao IS NOT NULL"},
                      Recusa{"mesaEvento", true, "INSERT ON order_printing_job"},
                      Recusa{"mesaRecibo", true, "INSERT ON jobs WHEN NEW.key = 'print_checkout'"},
                      Recusa{"mesaEmissaoFiscal", true, "INSERT ON jobs WHEN NEW.key = 'emitir_nota_from_venda'"}),
    [](const ::testing::TestParamInfo<Recusa> &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pdv::finalize_balcao_test
