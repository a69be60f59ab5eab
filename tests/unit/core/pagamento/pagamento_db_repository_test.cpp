/*
 * Saves one sale to a test database and reads its payments back through the repository, joined to
 * their means, fiscal forms and users. The deletion test first saves the sale and then removes
 * rows the payments refer to, so the read has to cope with ids that lead nowhere. Those payments
 * then go through the mapper to entity, screens' record and stored data, which must come out
 * unchanged. The last test covers the lookup of means by id.
 */
#include "backend/schema/structs/pagamento_structs.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::runTask;
using test::usuario;
using test::utc;

const QString kCredito = test::meio(FormasPagamentoAceitas::CREDIT).id;
const QString kDinheiro = test::meio(FormasPagamentoAceitas::MONEY).id;

class PagamentoDbRepositoryRead : public test::VendaDbFixture {
protected:
    /// A counter sale paid by credit, then in cash (cancelled by "cancelou"), then by credit again.
    void salvaVendaPaga() {
        // Each call hands back the resulting sale, which the next step builds on. The minute
        // between steps gives the payments distinct times, 16:00, 16:01 and 16:03, with the cancel
        // at 16:02.
        VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
        venda = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::CREDIT), usuario(), 3).venda;
        relogio.advance(std::chrono::minutes(1));
        const auto dinheiro = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::MONEY), usuario(), 4);
        relogio.advance(std::chrono::minutes(1));
        venda = dinheiro.venda->cancelPagamento(relogio, dinheiro.pagamento.id(), usuario("cancelou"));
        relogio.advance(std::chrono::minutes(1));
        venda = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::CREDIT), usuario("abriu"), 2).venda;
        (void)runTask(repo->saveVenda("e1", 3, "t1", venda));
    }

    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    std::shared_ptr<PagamentoDbRepository> pagamentos = std::make_shared<PagamentoDbRepository>(db, pessoas);
};

TEST_F(PagamentoDbRepositoryRead, paymentsComeOldestFirstWithTheirMeansAndUsers) {
    // A sale that is not stored yet gives an empty list, not an error.
    EXPECT_TRUE(runTask(pagamentos->fetchPagamentosCompletosByVendaId("venda-b1")).empty());
    salvaVendaPaga();
    const std::vector<PagamentoRow> rows = runTask(pagamentos->fetchPagamentosCompletosByVendaId("venda-b1"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].meioPagamento.meioPagamento.id, kCredito);
    EXPECT_EQ(rows[0].meioPagamento.formaPagamentoFiscal.codigoFiscal, QStringLiteral("03"));
    EXPECT_EQ(rows[1].meioPagamento.meioPagamento.nome, QStringLiteral("Dinheiro"));
    EXPECT_EQ(rows[1].canceladoPor->usuarioPdv.nome, QStringLiteral("Nome cancelou"));
    EXPECT_EQ(rows[2].realizadoPor.usuarioPdv.nome, QStringLiteral("Nome abriu"));
    EXPECT_FALSE(rows[0].canceladoPor.has_value());
}

TEST_F(PagamentoDbRepositoryRead, nothingGoneFromTheRegistryDropsOrFailsAPayment) {
    salvaVendaPaga();
    // 'abriu' stays, so the third payment shows that a known user still resolves beside the
    // missing ones.
    c().execute("DELETE FROM usuario_pdv WHERE id IN ('user-1', 'cancelou')");
    // The cash payment loses its means row, while the credit ones keep theirs and lose only the
    // form, so the loop below meets both ways of ending up with the placeholder.
    c().execute("DELETE FROM meio_pagamento WHERE id = ?", {kDinheiro});
    c().execute("DELETE FROM forma_pagamento_fiscal WHERE nome = 'cartao_credito'");

    const std::vector<PagamentoRow> rows = runTask(pagamentos->fetchPagamentosCompletosByVendaId("venda-b1"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].realizadoPor, usuarioPdvAusente(QStringLiteral("user-1")));
    EXPECT_EQ(rows[1].canceladoPor, usuarioPdvAusente(QStringLiteral("cancelou")));
    EXPECT_EQ(rows[2].realizadoPor.usuarioPdv.nome, QStringLiteral("Nome abriu"));

    // Each reads as a payment with the placeholder means, and survives the screens' record.
    for (const PagamentoRow &row : rows) {
        const PagamentoEntity p = PagamentoMapper::pagamentoFromRowToEntity(row);
        EXPECT_EQ(p.meioPagamento(), MeioPagamentoEntity::ausente(row.pagamento.meioPagamentoId));
        const PagamentoEntity deVolta = PagamentoMapper::pagamentoFromStruct(p.toStruct());
        EXPECT_EQ(deVolta.toStruct(), p.toStruct());
        // Writing the payment again must not lose the ids of deleted means and users.
        EXPECT_EQ(PagamentoMapper::toPagamentoData("e1", deVolta, "t1", "venda-b1"), row.pagamento);
    }
}

TEST_F(PagamentoDbRepositoryRead, meansMapHoldsTheStoredIdsOnlyAndAsksNothingForNone) {
    putForma(QStringLiteral("pix"));
    putMeio(QStringLiteral("meio-sem-forma"), QStringLiteral("Antigo"), QStringLiteral("vale_presente"));
    // Four ids go in and two entries come out: the repeated credit id collapses into one key and
    // the unknown one is left out.
    const QHash<QString, MeioPagamentoRow> mapa =
        runTask(pagamentos->fetchMeiosPagamentoMap({kCredito, QStringLiteral("nao-existe"), kCredito,
                                                    QStringLiteral("meio-sem-forma")}));
    ASSERT_EQ(mapa.size(), 2);
    EXPECT_EQ(mapa.value(kCredito).meioPagamento.nome, QStringLiteral("Crédito"));
    EXPECT_EQ(mapa.value(kCredito).formaPagamentoFiscal.nome, QStringLiteral("cartao_credito"));
    EXPECT_FALSE(mapa.contains(QStringLiteral("nao-existe")));
    // A means whose form is gone is still there, its form empty: a payment naming it reads with the placeholder.
    EXPECT_EQ(mapa.value(QStringLiteral("meio-sem-forma")).formaPagamentoFiscal, FormaPagamentoFiscalData{});

    // With the database closed a query throws, so the empty request passes only if it returns
    // before querying. The same call with one id proves that the close took effect.
    db->close();
    EXPECT_TRUE(runTask(pagamentos->fetchMeiosPagamentoMap({})).isEmpty());
    EXPECT_THROW((void)runTask(pagamentos->fetchMeiosPagamentoMap({kCredito})), StateError);
}

} // namespace
} // namespace pdv
