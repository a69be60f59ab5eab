// The remote sale repository over a real local database: a shared table's document rebuilt as the same
// rows that the local repository reads, and rebuilt still when this terminal's registry lacks some of them.

#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/infra/repositories/venda_api_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/shared/domain/documento_cpf_cnpj.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::runTask;
using test::usuario;
using test::utc;

/// The server's side, kept in memory: what was sent, and the document that reads give back.
class ServidorEmMemoria final : public RemoteVendaHandler {
public:
    // The arguments of one save or update as they arrived. An update receives no company, terminal
    // or sale number, so its record holds empty strings and -1 in those places.
    struct Salvo {
        QString empresaId;
        int numeroVenda = -1;
        QString terminalId;
        MesaResumidaRequest resumo;
        VendaFromApiEntity venda;
    };
    std::vector<Salvo> salvos;
    std::vector<Salvo> atualizados;
    // The answer to each of the three single-sale reads, whatever id they ask for. Empty stands
    // for a sale the server does not have.
    std::optional<VendaFromApiEntity> documento;

    QCoro::Task<> saveNewVendaMesa(QString empresaId, int numeroVenda, MesaResumidaRequest resumo, QString terminalId,
                                   VendaFromApiEntity venda) override {
        salvos.push_back({empresaId, numeroVenda, terminalId, resumo, venda});
        co_return;
    }
    QCoro::Task<> updateVendaMesa(VendaFromApiEntity venda, MesaResumidaRequest resumo) override {
        atualizados.push_back({{}, -1, {}, resumo, venda});
        co_return;
    }
    QCoro::Task<std::vector<MesaResumidaResponse>> getAllMesasResumidas() override { co_return {}; }
    QCoro::Task<std::optional<VendaFromApiEntity>> getVendaMesaById(QString) override {
        // The reader gets a copy, so documento stays whole for the next read and for the
        // comparisons that follow it.
        std::optional<VendaFromApiEntity> copia = documento;
        co_return copia;
    }
    QCoro::Task<> deleteVendaMesaById(QString) override { co_return; }
    QCoro::Task<std::optional<VendaFromApiEntity>> getVendaByTefIdentifier(QString) override {
        std::optional<VendaFromApiEntity> copia = documento;
        co_return copia;
    }
    QCoro::Task<std::optional<VendaFromApiEntity>> getLastVendaWithTefPayment(QString) override {
        std::optional<VendaFromApiEntity> copia = documento;
        co_return copia;
    }
    QCoro::Task<> confirmTefPayment(ConfirmTefPayment) override { co_return; }
};

// Puts the remote repository on the same database as the fixture's local one, with only the sale
// itself coming from the in-memory server. Both sides look up products, users and payment means in
// one registry, so their rows can be compared directly, and deleting a registry row affects what
// the remote read can find.
class VendaApiRows : public test::VendaDbFixture {
protected:
    VendaApiRows() {
        // The application state is static and outlives a single test, so it is marked as not
        // loaded before init here and again in the destructor. The terminal id given to init is
        // the one the sales below are saved under.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(QStringLiteral("term-a")),
                                    std::make_shared<test::EmpresaFixa>(), test::windows));
        api = std::make_shared<VendaApiRepository>(pessoas, std::make_shared<ClientesDbRepository>(db),
                                                   std::make_shared<CardapioDbRepository>(db),
                                                   std::make_shared<PagamentoDbRepository>(db, pessoas), servidor);
    }
    ~VendaApiRows() override {
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    /// A table sale stored locally and read back: two lines with complements and a note, the second
    /// removed, a fee, a credit payment and a cash payment that was cancelled.
    VendaRow vendaLocal() {
        VendaPtr venda = ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z"),
                                   linhaCompleta("l2", "2026-03-10T15:20:00.000Z", "prod-2")},
                                  0, "venda-m1", true));
        (void)runTask(repo->saveVenda("e1", 0, "term-a", venda));
        // The edits start from the sale as stored and read back, not from the object built in
        // memory, so they act on what the database returned.
        venda = VendaDomainMapper::fromRow(*runTask(repo->getVendaById("venda-m1")));
        venda = venda->removeProduto(relogio, QStringLiteral("l2"), usuario("cancelou"), QStringLiteral("engano"));
        venda = venda->addTaxa(relogio, test::taxaLancada({})).venda;
        venda = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::CREDIT), usuario(), 5).venda;
        // The clock moves a minute before the cash payment and another before its cancellation.
        // Starting at 16:00, the credit payment falls at 16:00, the cash one at 16:01 and the
        // cancellation at 16:02, so no two of them share an instant.
        relogio.advance(std::chrono::minutes(1));
        const auto dinheiro = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::MONEY), usuario("abriu"), 3);
        relogio.advance(std::chrono::minutes(1));
        // Continues from dinheiro.venda because adding a payment returns a new sale; venda itself
        // still has the credit payment alone. Cancelling on venda would look for a payment it does
        // not hold.
        venda = dinheiro.venda->cancelPagamento(relogio, dinheiro.pagamento.id(), usuario("cancelou"));
        (void)runTask(repo->updateVenda(venda));
        return *runTask(repo->getVendaById("venda-m1"));
    }

    // Turns a stored row into the document a terminal would send, by way of the domain sale and
    // with sale number 0. The row must be a table sale: the cast to a reference throws
    // std::bad_cast for any other kind.
    static VendaFromApiEntity documentoDe(const VendaRow &row) {
        const VendaPtr venda = VendaDomainMapper::fromRow(row);
        return VendaMesaMapper::toVendaApiEntity(dynamic_cast<const VendaMesaEntity &>(*venda), 0);
    }

    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    std::shared_ptr<ServidorEmMemoria> servidor = std::make_shared<ServidorEmMemoria>();
    std::shared_ptr<VendaApiRepository> api;
};

TEST_F(VendaApiRows, aSharedSaleReadsBackAsTheSameRowsAsTheLocalOne) {
    const VendaRow local = vendaLocal();
    servidor->documento = documentoDe(local);

    // The same document is read through each of the three calls that return a sale, and every pass
    // must resolve it to the same rows. The pass number is printed when a read comes back empty: 0
    // by id, 1 by TEF identifier, 2 by last TEF payment.
    for (int leitura = 0; leitura < 3; ++leitura) {
        std::optional<VendaRow> remota;
        if (leitura == 0) remota = runTask(api->getVendaById(QStringLiteral("venda-m1")));
        if (leitura == 1) remota = runTask(api->getVendaByTefIdentifier(QStringLiteral("tef")));
        if (leitura == 2) remota = runTask(api->getLastVendaWithTefPayment(QStringLiteral("term-a")));
        ASSERT_TRUE(remota.has_value()) << leitura;
        EXPECT_EQ(remota->venda.id, local.venda.id);
        // The line and payment rows are the document's; what they name comes from this terminal's file.
        ASSERT_EQ(remota->produtosLancados.size(), local.produtosLancados.size());
        for (size_t i = 0; i < local.produtosLancados.size(); ++i) {
            const ProdutoLancadoRow &r = remota->produtosLancados[i];
            const ProdutoLancadoRow &l = local.produtosLancados[i];
            // The whole line is compared with the document, whereas the local line is matched by
            // id alone. The product, group and users below are compared in full with the local
            // read, since both come from the same registry.
            EXPECT_EQ(r.produtoLancado, servidor->documento->produtosLancados[i].produtoLancado) << i;
            EXPECT_EQ(r.produtoLancado.id, l.produtoLancado.id) << i;
            EXPECT_EQ(r.produto, l.produto) << i;
            EXPECT_EQ(r.grupoProduto, l.grupoProduto) << i;
            EXPECT_EQ(r.lancadoPor, l.lancadoPor) << i;
            EXPECT_EQ(r.removidoPor, l.removidoPor) << i;
            ASSERT_EQ(r.complementos.size(), l.complementos.size()) << i;
            for (size_t j = 0; j < l.complementos.size(); ++j) {
                EXPECT_EQ(r.complementos[j].complemento, l.complementos[j].complemento) << i << "/" << j;
                EXPECT_EQ(r.complementos[j].complementoLancado.id, l.complementos[j].complementoLancado.id) << i << "/" << j;
            }
            ASSERT_EQ(r.observacoes.size(), l.observacoes.size()) << i;
            for (size_t j = 0; j < l.observacoes.size(); ++j) {
                EXPECT_EQ(r.observacoes[j].observacao.observacao, l.observacoes[j].observacao.observacao) << i << "/" << j;
            }
        }
        ASSERT_EQ(remota->pagamentos.size(), local.pagamentos.size());
        for (size_t i = 0; i < local.pagamentos.size(); ++i) {
            // Follows the pattern of the lines: the payment equals the document's entry, and its
            // means and users equal those of the local read. This relies on both reads listing the
            // payments in the same order.
            const PagamentoRow &r = remota->pagamentos[i];
            const PagamentoRow &l = local.pagamentos[i];
            EXPECT_EQ(r.pagamento, servidor->documento->pagamentos[i]) << i;
            EXPECT_EQ(r.pagamento.id, l.pagamento.id) << i;
            EXPECT_EQ(r.meioPagamento, l.meioPagamento) << i;
            EXPECT_EQ(r.realizadoPor, l.realizadoPor) << i;
            EXPECT_EQ(r.canceladoPor, l.canceladoPor) << i;
        }
        EXPECT_EQ(remota->abertoPor, local.abertoPor);
        EXPECT_EQ(remota->ultimoResponsavel, local.ultimoResponsavel);
        EXPECT_EQ(remota->canceladoPor, local.canceladoPor);
        EXPECT_EQ(remota->cliente, local.cliente);
        EXPECT_EQ(remota->taxasLancadas, servidor->documento->taxasLancadas);
        // The remote read leaves the fiscal summary unset, so callers must not count on finding
        // one in a shared sale's row.
        EXPECT_FALSE(remota->resumoFiscal.has_value());
    }
    // The cancelled payment keeps who cancelled it, so that storing the sale again keeps it too.
    ASSERT_EQ(local.pagamentos.size(), 2U);
    // Index 1 is the cash payment, added second. Without this check the loop above would also pass
    // if both reads had lost the canceller.
    ASSERT_TRUE(local.pagamentos[1].canceladoPor.has_value());
    EXPECT_EQ(local.pagamentos[1].canceladoPor->usuarioPdv.nome, QStringLiteral("Nome cancelou"));

    // With no document on the server the read gives an empty optional and does not throw.
    servidor->documento.reset();
    EXPECT_FALSE(runTask(api->getVendaById(QStringLiteral("venda-m1"))).has_value());
}

TEST_F(VendaApiRows, rowsThisTerminalLacksAreRebuiltFromTheDocumentAndTheTableStillCloses) {
    const VendaRow local = vendaLocal();
    servidor->documento = documentoDe(local);
    const QString credito = test::meio(FormasPagamentoAceitas::CREDIT).id;
    // The deletions come after the document is built, so it still names the four rows: a product,
    // a complement, a user and a payment means. The local row was read earlier too, and remains
    // available as the expected value.
    c().execute(QStringLiteral("DELETE FROM produto WHERE id = 'prod-2'"));
    c().execute(QStringLiteral("DELETE FROM complemento_produto WHERE id = 'c-sem-sal'"));
    c().execute(QStringLiteral("DELETE FROM usuario_pdv WHERE id = 'cancelou'"));
    c().execute(QStringLiteral("DELETE FROM meio_pagamento WHERE id = ?"), {credito});

    const VendaRow remota = *runTask(api->getVendaById(QStringLiteral("venda-m1")));
    ASSERT_EQ(remota.produtosLancados.size(), 2U);
    // The first line's product was not deleted and still resolves, so one missing row does not
    // affect its neighbours.
    EXPECT_TRUE(remota.produtosLancados[0].produto.has_value());
    const ProdutoLancadoRow &semProduto = remota.produtosLancados[1];
    EXPECT_FALSE(semProduto.produto.has_value());
    // The group is absent along with the product, although the test deletes no group.
    EXPECT_FALSE(semProduto.grupoProduto.has_value());
    // The ids of the missing product and complement survive because they belong to the document's
    // own lines. They are what lets the sale be written back unchanged further down.
    EXPECT_EQ(semProduto.produtoLancado.produtoId, QStringLiteral("prod-2"));
    ASSERT_EQ(semProduto.complementos.size(), 2U);
    EXPECT_TRUE(semProduto.complementos[0].complemento.has_value());
    EXPECT_FALSE(semProduto.complementos[1].complemento.has_value());
    EXPECT_EQ(semProduto.complementos[1].complementoLancado.complementoId, QStringLiteral("c-sem-sal"));
    ASSERT_TRUE(semProduto.removidoPor.has_value());
    // A user the registry lacks becomes a substitute built from the id. The row is therefore
    // filled, and the fact that someone removed the line is kept even though the name is not known
    // here.
    EXPECT_EQ(*semProduto.removidoPor, usuarioPdvAusente(QStringLiteral("cancelou")));
    ASSERT_EQ(remota.pagamentos.size(), 2U);
    // A missing payment means still yields a row with the id from the document, while the fiscal
    // form inside it has an empty name. Code that reads this row must cope with that empty name.
    EXPECT_EQ(remota.pagamentos[0].meioPagamento.meioPagamento.id, credito);
    EXPECT_TRUE(remota.pagamentos[0].meioPagamento.formaPagamentoFiscal.nome.isEmpty());
    EXPECT_EQ(remota.pagamentos[1].canceladoPor, usuarioPdvAusente(QStringLiteral("cancelou")));

    // The rebuilt rows make a sale that can still be closed and sent back with nothing lost.
    const VendaPtr venda = VendaDomainMapper::fromRow(remota);
    const auto &linhas = venda->produtosLancados();
    ASSERT_EQ(linhas.size(), 2U);
    // With the product row gone, the name has to come from the line itself, where the document
    // carries it.
    EXPECT_EQ(linhas[1].produto().nome, local.produtosLancados[1].produtoLancado.nomeProduto);
    const VendaMesaEntity fechada = dynamic_cast<const VendaMesaEntity &>(*venda).finalizeVenda(relogio, 42);
    const VendaFromApiEntity devolvido = VendaMesaMapper::toVendaApiEntity(fechada, 42);
    // Lines and payments must match what was received, including those whose registry rows are
    // missing. The sale's own row is left out of the comparison: it has been closed under number
    // 42, while the document was written with number 0.
    EXPECT_EQ(devolvido.produtosLancados, servidor->documento->produtosLancados);
    EXPECT_EQ(devolvido.pagamentos, servidor->documento->pagamentos);
}

TEST_F(VendaApiRows, savingSendsTheDocumentWithItsSummaryAndAnUpdateNeedsASaleNumber) {
    // The sale has no number of its own, which the refused update below depends on. Each change
    // returns a new sale, so the results are chained or reassigned.
    VendaMesaEntity aberta = mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, std::nullopt, "venda-m2", true);
    aberta = aberta.setIdentificacao(relogio, QStringLiteral("Aniversário"));
    const VendaPtr comCliente = aberta.setCliente(relogio, test::cliente())->setDocumentoCpfCnpj(
        relogio, DocumentoCpfCnpj::create(QStringLiteral("52998224725")));
    // The 0 is passed as an argument and reaches the server as it is, although the sale itself has
    // no number. Saving returns an empty optional.
    EXPECT_FALSE(runTask(api->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("term-a"), comCliente)).has_value());
    ASSERT_EQ(servidor->salvos.size(), 1U);
    const auto &salvo = servidor->salvos.front();
    EXPECT_EQ(salvo.numeroVenda, 0);
    EXPECT_EQ(salvo.venda.venda.id, QStringLiteral("venda-m2"));
    EXPECT_EQ(salvo.resumo.id, QStringLiteral("venda-m2"));
    EXPECT_EQ(salvo.resumo.numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(salvo.resumo.status, QStringLiteral("aberta"));
    EXPECT_EQ(salvo.resumo.abertoPorNome, usuario("abriu").nome);
    EXPECT_EQ(salvo.resumo.ultimoUsuarioNome, usuario().nome);
    EXPECT_EQ(salvo.resumo.identificacao, QStringLiteral("Aniversário"));
    EXPECT_EQ(salvo.resumo.clienteNome, test::cliente().nome);
    // The eleven digits given above come out punctuated in the summary.
    EXPECT_EQ(salvo.resumo.documentoCpfCnpj, QStringLiteral("529.982.247-25"));
    EXPECT_EQ(salvo.resumo.dataUltimoProdutoLancado, comCliente->dataUltimoProdutoLancado());

    // The missing number is detected before anything is sent, which is why the server has recorded
    // no update on the next check. The message is compared as exact text.
    EXPECT_EQ(test::vendaErrorMessage([&] { (void)runTask(api->updateVenda(comCliente)); }),
              QStringLiteral("Número da venda não encontado no update venda"));
    EXPECT_TRUE(servidor->atualizados.empty());
    // This sale has a number but no lines, which shows that an empty table can still be updated.
    // The number 7 must reach the server inside the document, as an update has no separate
    // argument for it.
    const VendaPtr numerada = ptr(mesa({}, 7, "venda-m3", true));
    EXPECT_FALSE(runTask(api->updateVenda(numerada)).has_value());
    ASSERT_EQ(servidor->atualizados.size(), 1U);
    EXPECT_EQ(servidor->atualizados.front().venda.venda.numeroVenda, 7);

    // Built as a different kind of sale, this one is refused on saving, because the remote
    // repository accepts table sales alone.
    EXPECT_EQ(test::vendaErrorMessage([&] { (void)runTask(api->saveVenda("e1", 0, "term-a", ptr(balcao({})))); }),
              QStringLiteral("Apenas vendas de mesa são compartilhadas"));
}

// Returns a default outcome without contacting anything; the HTTP stack needs a login gateway in
// order to be built.
class SemLogin final : public SessionLoginGateway {
public:
    QCoro::Task<SessionLoginOutcome> safeLogin() override { co_return SessionLoginOutcome{}; }
};

TEST_F(VendaApiRows, theRemotePlaceGetsTheTableSharingClientUnlessAnotherIsGiven) {
    const test::SharedHttpStack stack(std::make_shared<SemLogin>());
    const test::FixedDatabaseSource aberto(db);
    // The remote repository can be built only while its base address is configured. The empty load
    // at the end of the test takes the address away, and the same call then throws StateError
    // instead of returning a repository that could not reach a server.
    Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), QStringLiteral("http://127.0.0.1:9/compartilhador/api/v1")}});
    // The factory returns the common interface, so the cast is what reveals which class it chose;
    // a null result would mean the other one.
    EXPECT_NE(dynamic_cast<VendaApiRepository *>(makeLocalOrRemoteVendaRepository(PersistenceLocation::remote, aberto).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<VendaDbRepository *>(makeLocalOrRemoteVendaRepository(PersistenceLocation::local, aberto).get()),
              nullptr);
    Environment::load({});
    EXPECT_THROW((void)makeLocalOrRemoteVendaRepository(PersistenceLocation::remote, aberto), StateError);
}

} // namespace
} // namespace pdv
