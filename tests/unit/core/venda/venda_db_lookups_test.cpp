/*
 * Checks the repository's read side: finding sales by payment, kind or open state, and reading
 * their fiscal summary and sync stamps. Tests save sales through the repository, then often adjust
 * columns with direct SQL to reach states the builders don't produce, such as a finished sale or
 * an opener with no user row. Most expectations rest on timestamps, so each competing row is there
 * to be ruled out by one particular condition.
 */
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::usuario;
using test::utc;
using test::vendaErrorMessage;

class VendaDbLookups : public test::VendaDbFixture {
protected:
    /// A counter sale with one TEF payment of identifier `tef`, made at `quando`.
    void storeComTef(const char *id, const char *tef, const char *quando) {
        // Payment steps run against a clock set to quando, while the sale keeps balcao's default
        // creation time. Two sales stored this way therefore differ in payment time and not in
        // creation.
        VirtualTime em{utc(quando)};
        // The line reuses the sale's id, so lines of different sales don't collide.
        VendaPtr venda = ptr(balcao({test::linha({.id = id, .valor = 10})}, 1, id));
        const auto pago = venda->addNewPagamento(em, test::meio(pagamento::FormasPagamentoAceitas::CREDIT), usuario(), 5);
        // Conversion starts from the sale that addNewPagamento returned, since that is the one
        // holding the new payment's id.
        venda = pago.venda->convertPaymentToTef(em, pago.pagamento.id(), QString::fromLatin1(tef), Adquirente::Stone).venda;
        (void)runTask(repo->saveVenda("e1", 1, "t1", venda));
    }
    // Creation and modification times are the same for every row, so only ocorridoEm can set
    // summaries apart by date. Without it a default SqlValue is bound, which leaves the summary
    // undated.
    void putResumo(const char *id, const char *vendaId, std::optional<const char *> ocorridoEm, qint64 numero) {
        c().execute("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, venda_pos_id, "
                    "data_criacao, data_ultima_modificacao, ocorrido_em) VALUES (?, 'EMITIDA', ?, 'NFCE', 65, 'e1', ?, "
                    "'2026-03-10T16:00:00Z', '2026-03-10T16:00:00Z', ?)",
                    {QString::fromLatin1(id), numero, QString::fromLatin1(vendaId),
                     ocorridoEm ? sql::SqlValue(QString::fromLatin1(*ocorridoEm)) : sql::SqlValue()});
    }
};

// Both sales share a creation time; v-b is the latest because its payment was made at 17:00
// against 15:00 for v-a. An unknown identifier or another terminal gives an empty result, not an
// error.
TEST_F(VendaDbLookups, findsASaleByItsTefPaymentAndTheTerminalsLatestTefSale) {
    storeComTef("v-a", "tef-a", "2026-03-10T15:00:00.000Z");
    storeComTef("v-b", "tef-b", "2026-03-10T17:00:00.000Z");
    EXPECT_EQ(runTask(repo->getVendaByTefIdentifier("tef-a"))->venda.id, QStringLiteral("v-a"));
    EXPECT_FALSE(runTask(repo->getVendaByTefIdentifier("tef-z")).has_value());
    EXPECT_EQ(runTask(repo->getLastVendaWithTefPayment("t1"))->venda.id, QStringLiteral("v-b"));
    EXPECT_FALSE(runTask(repo->getLastVendaWithTefPayment("t-outro")).has_value());

    // With no WHERE clause both payments now carry the same identifier. The lookup has to throw
    // here instead of picking one of the two sales.
    c().execute("UPDATE pagamento SET tef_identifier = 'tef-a'");
    EXPECT_NE(vendaErrorMessage([&] { (void)runTask(repo->getVendaByTefIdentifier("tef-a")); }),
              QStringLiteral("<nada lançado>"));
}

// Three counter sales and one table compete. The 12:00 sale is the newest but gets a finishing
// date, so the 11:00 one must win over the 10:00 one, and the table must show up only under its
// own kind.
TEST_F(VendaDbLookups, theLatestUnfinishedSaleOfAKind) {
    EXPECT_FALSE(runTask(repo->getUltimaVendaNaoFinalizada(TipoVenda::balcao)).has_value());
    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1, "b-velha", "2026-03-10T10:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 2, "t1", ptr(balcao({}, 2, "b-nova", "2026-03-10T11:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 3, "t1", ptr(balcao({}, 3, "b-fechada", "2026-03-10T12:00:00.000Z"))));
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}))));
    c().execute("UPDATE venda SET data_finalizacao = '2026-03-10T12:30:00.000Z' WHERE id = 'b-fechada'");
    EXPECT_EQ(runTask(repo->getUltimaVendaNaoFinalizada(TipoVenda::balcao))->venda.id, QStringLiteral("b-nova"));
    EXPECT_EQ(runTask(repo->getUltimaVendaNaoFinalizada(TipoVenda::mesa))->venda.id, QStringLiteral("venda-m1"));
}

TEST_F(VendaDbLookups, theFiscalSummaryIsTheLatestByOccurrenceWithUndatedOnesLast) {
    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1))));
    // Inserted first and without a date, so neither a missing date nor insertion order may put it
    // ahead of the dated ones.
    putResumo("r-sem-data", "venda-b1", std::nullopt, 1);
    putResumo("r-antigo", "venda-b1", "2026-03-10T16:00:00.000Z", 2);
    putResumo("r-novo", "venda-b1", "2026-03-10T18:00:00.000Z", 3);
    // Has the latest date of all but belongs to another sale, so it would win if the query forgot
    // to filter by sale.
    putResumo("r-outra", "outra-venda", "2026-03-11T18:00:00.000Z", 4);
    const auto resumo = runTask(repo->getVendaById("venda-b1"))->resumoFiscal;
    ASSERT_TRUE(resumo.has_value());
    EXPECT_EQ(resumo->id, QStringLiteral("r-novo"));
    EXPECT_EQ(resumo->vendaId, QStringLiteral("venda-b1"));
    EXPECT_EQ(resumo->numero, 3);
    // With the dated rows gone the undated one must still be found: it sorts last but is not left
    // out.
    c().execute("DELETE FROM resumo_fiscal WHERE id IN ('r-novo', 'r-antigo')");
    EXPECT_EQ(runTask(repo->getVendaById("venda-b1"))->resumoFiscal->id, QStringLiteral("r-sem-data"));
}

// Five sales are stored and two are expected: the cancelled table, the shared table and the
// counter sale must all be missing from the list.
TEST_F(VendaDbLookups, openLocalTablesAreSummarisedWithTheirPeoplesNames) {
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}, std::nullopt, "mesa-aberta"))));
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}, std::nullopt, "mesa-sem-dono"))));
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}, std::nullopt, "mesa-fechada"))));
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(mesa({}, std::nullopt, "mesa-compartilhada", true))));
    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1))));
    c().execute("UPDATE venda SET data_cancelamento = '2026-03-10T16:00:00.000Z' WHERE id = 'mesa-fechada'");
    // No user has the id 'ninguem', so the table must stay listed with an empty name. Moving its
    // creation to 15:30 puts it ahead of mesa-aberta, created at 15:00, and makes the order
    // predictable.
    c().execute("UPDATE venda SET aberto_por_id = 'ninguem', data_criacao = '2026-03-10T15:30:00.000Z', "
                "documento_cpf_cnpj = '12345678909' WHERE id = 'mesa-sem-dono'");

    const auto mesas = runTask(repo->findManyMesasResumidas());
    ASSERT_EQ(mesas.size(), 2u);
    EXPECT_EQ(mesas[0].id, QStringLiteral("mesa-sem-dono"));   // newest first
    EXPECT_EQ(mesas[0].abertoPorNome, QString());
    EXPECT_EQ(mesas[0].documentoCpfCnpj, QStringLiteral("12345678909"));
    EXPECT_EQ(mesas[1].id, QStringLiteral("mesa-aberta"));
    EXPECT_EQ(mesas[1].abertoPorNome, QStringLiteral("Nome abriu"));
    EXPECT_EQ(mesas[1].ultimoUsuarioNome, QStringLiteral("Nome user-1"));
    EXPECT_EQ(mesas[1].numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(mesas[1].status, QStringLiteral("aberta"));
    EXPECT_FALSE(mesas[1].clienteNome.has_value());
    EXPECT_EQ(mesas[1].dataCriacao, utc("2026-03-10T15:00:00.000Z"));
    EXPECT_FALSE(mesas[1].bloqueada);
}

TEST_F(VendaDbLookups, syncedIdsAreWatchedAndSyncTimesReadLeniently) {
    std::vector<QSet<QString>> vazio;
    // Watching no ids must still deliver one empty set, so that a listener isn't left waiting.
    auto s1 = repo->watchSyncedVendaIdsByIds({}).listen([&](const QSet<QString> &ids) { vazio.push_back(ids); });
    test::drainEvents();
    EXPECT_EQ(vazio, std::vector<QSet<QString>>{QSet<QString>{}});

    (void)runTask(repo->saveVenda("e1", 1, "t1", ptr(balcao({}, 1, "v1"))));
    (void)runTask(repo->saveVenda("e1", 2, "t1", ptr(balcao({}, 2, "v2"))));
    std::vector<QSet<QString>> vistos;
    auto s2 = repo->watchSyncedVendaIdsByIds({"v1", "v2"}).listen([&](const QSet<QString> &ids) { vistos.push_back(ids); });
    test::drainEvents();
    // Guards the back() calls below, which need at least one delivered set.
    ASSERT_FALSE(vistos.empty());
    EXPECT_TRUE(vistos.back().isEmpty());
    // 'ontem' is not a date: reading it must give no value while the valid stamp beside it is
    // still returned. The same update has to reach the watcher, which then reports v2 and not v1.
    runTask(db->execute("UPDATE venda SET finalizacao_synced_at = '2026-03-10T16:00:00.000Z', first_synced_at = 'ontem' "
                        "WHERE id = 'v2'"));
    test::drainEvents();
    EXPECT_EQ(vistos.back(), QSet<QString>{QStringLiteral("v2")});

    const auto info = runTask(repo->getVendaSyncInfo("v2"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->finalizacaoSyncedAt, utc("2026-03-10T16:00:00.000Z"));
    EXPECT_FALSE(info->firstSyncedAt.has_value());
    EXPECT_FALSE(runTask(repo->getVendaSyncInfo("nao-existe")).has_value());
}

// The copy in memory never receives the stamps, which are written straight to the row after
// saving. Updating from that copy must leave both columns as they are, or the sale would look as
// if it had never been synced.
TEST_F(VendaDbLookups, anUpdateFromACopyReadBeforeTheSyncStampsArrivedKeepsThem) {
    VendaPtr lida = ptr(balcao({test::linha({.id = "l1", .valor = 10})}, 1, "v1"));
    (void)runTask(repo->saveVenda("e1", 1, "t1", lida));
    runTask(db->execute("UPDATE venda SET first_synced_at = '2026-03-10T15:00:00.000Z', "
                        "finalizacao_synced_at = '2026-03-10T16:00:00.000Z' WHERE id = 'v1'"));

    (void)runTask(repo->updateVenda(lida));

    const auto info = runTask(repo->getVendaSyncInfo("v1"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->firstSyncedAt, utc("2026-03-10T15:00:00.000Z"));
    EXPECT_EQ(info->finalizacaoSyncedAt, utc("2026-03-10T16:00:00.000Z"));
}

} // namespace
} // namespace pdv
