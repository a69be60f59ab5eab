/*
 * Runs the sale repository against a test database and checks both the rows it returns and the raw
 * columns it leaves in the tables. A typical test builds a sale, stores it through the repository,
 * often alters the tables with plain SQL, and then reads or updates the sale again. The
 * repository, the SQL connection and the terminal provider come from the shared fixture, and a
 * virtual clock gives the stamps of fees, payments and closings. The SQL steps depend on their
 * order: a row must be stored before it can be damaged, closed or deleted. Later tests cover the
 * history page and its counts, numbering during a recovery, TEF confirmation and the factories.
 */
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/shared/application/app_database_source.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/venda/domain/ports/venda_remote_repository.h"
#include "core/venda/infra/factories/make_local_or_remote_venda_repository.h"
#include "core/venda/infra/factories/make_local_venda_repository.h"
#include "database/local_db/app_database.h"
#include "database/powersync/sale_recovery.h"
#include "unit/core/venda/venda_db_file.h"
#include "fakes/fixed_database_source.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;
using test::usuario;
using test::utc;
using test::vendaErrorMessage;

// Adds a virtual clock standing at 16:00 UTC, after the launch times the tests use. A sale closed
// with it is therefore stamped 2026-03-10T16:00:00.000Z, which a test can compare as exact text.
class VendaDbRepositoryStore : public test::VendaDbFixture {
protected:
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
};

TEST_F(VendaDbRepositoryStore, aSaleWithoutChildrenIsItsRowAloneAndReadsBackWithEmptyLists) {
    terminalId.clear();   // a sale without children never asks for the terminal
    // The sale built by balcao({}) carries no number of its own, so the 7 read back can only come
    // from the argument given to saveVenda. The task yields an optional row, which is dereferenced
    // directly because a store that succeeds must return one.
    const VendaRow row = *runTask(repo->saveVenda("e1", 7, "t1", ptr(balcao({}))));
    EXPECT_TRUE(row.produtosLancados.empty() && row.pagamentos.empty() && row.taxasLancadas.empty());
    EXPECT_EQ(row.venda.numeroVenda, 7);
    // The aggregate is stored with the user's id, and the name comes from the user table on the
    // read. This shows that the returned row is completed with its related records.
    EXPECT_EQ(row.abertoPor.usuarioPdv.nome, QStringLiteral("Nome abriu"));
    const sql::SqlRow v = vendaRow("venda-b1");
    EXPECT_EQ(v.at("tipo_venda").toText(), QStringLiteral("balcao"));
    EXPECT_EQ(v.at("venda_compartilhada").toInt(), 0);
    // Fields the sale doesn't have must be stored as SQL NULL, not as empty text. Conditions such
    // as "data_finalizacao IS NOT NULL" would otherwise take an open sale for a closed one.
    for (const char *nulo : {"numero_mesa", "status_mesa", "client_id", "cancelado_por_id", "data_finalizacao",
                             "operacao_caixa_terminal_id"}) {
        EXPECT_TRUE(v.at(QString::fromLatin1(nulo)).isNull()) << nulo;
    }
    // Times are stored as UTC text of fixed width, milliseconds included. That form sorts in time
    // order when compared as plain text, so a change of format would also touch ordering.
    EXPECT_EQ(v.at("data_criacao").toText(), QStringLiteral("2026-03-10T15:00:00.000Z"));
}

TEST_F(VendaDbRepositoryStore, savingWritesEveryChildAndReadsThemBackInLaunchOrder) {
    // The aggregate holds the later line first: the read gives launch order.
    VendaPtr venda = ptr(mesa({linhaCompleta("l2", "2026-03-10T15:20:00.000Z"),
                               linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-2")}));
    // Changing a sale gives back a new one and leaves the old as it was, so each result must be
    // assigned to venda again. Dropping the assignment would store a sale without the fee or the
    // payment.
    venda = venda->addTaxa(relogio, test::taxaLancada({})).venda;
    venda = venda->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 5).venda;
    const VendaRow row = *runTask(repo->saveVenda("e1", 0, "t1", venda));

    ASSERT_EQ(row.produtosLancados.size(), 2u);
    EXPECT_EQ(row.produtosLancados[0].produtoLancado.id, QStringLiteral("l1"));
    EXPECT_EQ(row.produtosLancados[1].produtoLancado.id, QStringLiteral("l2"));
    // Each full line brings two complements and one note. Checking the counts per line shows that
    // children are attached to their own line: with two lines stored, a read that mixed them up
    // would give four complements or two notes to one of them.
    for (const ProdutoLancadoRow &linha : row.produtosLancados) {
        EXPECT_TRUE(linha.produto && linha.grupoProduto);
        EXPECT_EQ(linha.complementos.size(), 2u);
        ASSERT_EQ(linha.observacoes.size(), 1u);
        EXPECT_EQ(linha.observacoes[0].observacao.observacao, QStringLiteral("sem cebola"));
        EXPECT_EQ(linha.lancadoPor.usuarioPdv.nome, QStringLiteral("Nome user-1"));
    }
    ASSERT_EQ(row.pagamentos.size(), 1u);
    // The payment row refers to its payment method and its user by id, so the fiscal name and the
    // user seen here show that both were looked up on the read.
    EXPECT_EQ(row.pagamentos[0].meioPagamento.formaPagamentoFiscal.nome, QStringLiteral("dinheiro"));
    EXPECT_EQ(row.pagamentos[0].realizadoPor.usuarioPdv.id, QStringLiteral("user-1"));
    EXPECT_EQ(row.taxasLancadas.size(), 1u);

    // A complement that does not move the price is stored at 0, the other at its price.
    EXPECT_EQ(c().selectFirst("SELECT valor_unitario FROM complemento_lancado WHERE id = 'l1-sal'")->at(0).toReal(), 0.0);
    EXPECT_EQ(c().selectFirst("SELECT valor_unitario FROM complemento_lancado WHERE id = 'l1-bacon'")->at(0).toReal(), 3.0);
    // Children carry the repository's company and the terminal context's terminal.
    for (const char *tabela : {"produto_lancado", "complemento_lancado", "observacao_lancada", "taxa_lancada", "pagamento"}) {
        // The count of rows with the expected company and terminal must equal the count of the
        // whole table, so a single child with another owner fails. Two empty tables would also be
        // equal, but the checks on the returned row have already shown that these children exist.
        EXPECT_EQ(count(QString::fromLatin1(tabela), "empresa_id = 'e1' AND terminal_id = 't1'"),
                  count(QString::fromLatin1(tabela)))
            << tabela;
    }
    const sql::SqlRow v = vendaRow("venda-m1");
    EXPECT_TRUE(v.at("senha").isNull());
    EXPECT_EQ(v.at("numero_mesa").toText(), QStringLiteral("12"));
    EXPECT_EQ(v.at("status_mesa").toText(), QStringLiteral("aberta"));
}

TEST_F(VendaDbRepositoryStore, updateKeepsWhatOpenedTheSaleAndNeverClearsTheFinalization) {
    const VendaMesaEntity aberta = mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")});
    // Closing returns a second sale and leaves aberta open. The open one is used again below for
    // its id and code, so that the update reaches the same stored sale.
    const VendaMesaEntity fechada = aberta.finalizeVenda(relogio, 5);
    (void)runTask(repo->saveVenda("e1", 0, "t1", ptr(fechada)));
    EXPECT_EQ(vendaRow("venda-m1").at("data_finalizacao").toText(), QStringLiteral("2026-03-10T16:00:00.000Z"));
    // The columns an update must leave alone are given values the aggregate doesn't hold, such as
    // company e-antiga and creation in 2020. If updateVenda wrote any of them, the sale's own
    // value would replace the marker and the checks below would fail. There is no WHERE because
    // this is the only sale stored.
    c().execute("UPDATE venda SET empresa_id = 'e-antiga', terminal_id = 't-antigo', data_criacao = "
                "'2020-01-01T00:00:00.000Z', aberto_por_id = 'cancelou', venda_compartilhada = 1, "
                "operacao_caixa_terminal_id = 'op-1'");

    // The same sale, now without a finalization time and with a new line.
    VendaMesaEntity::Fields f;
    // The sale is assembled field by field because its closing time must stay unset while the
    // stored row has one. Opener, creation time and table number also differ from the stored row,
    // so each column shows whether it was kept or written.
    f.id = aberta.id();
    f.numeroMesa = QStringLiteral("14");
    f.codigoVenda = aberta.codigoVenda();
    f.numeroVenda = 5;
    f.comportamento = VendaComportamento(VendaComportamento::Fields{
        .produtosLancados = {linhaCompleta("l1", "2026-03-10T15:10:00.000Z"), linhaCompleta("l9", "2026-03-10T15:30:00.000Z")}});
    f.abertoPor = usuario("user-1");
    f.ultimoResponsavel = usuario("cancelou");
    f.dataCriacao = utc("2026-03-11T09:00:00.000Z");
    f.dataUltimaModificacao = utc("2026-03-11T09:00:00.000Z");
    const VendaRow row = *runTask(repo->updateVenda(ptr(VendaMesaEntity::load(std::move(f)))));

    const sql::SqlRow v = vendaRow("venda-m1");
    EXPECT_EQ(v.at("empresa_id").toText(), QStringLiteral("e-antiga"));
    EXPECT_EQ(v.at("terminal_id").toText(), QStringLiteral("t-antigo"));
    EXPECT_EQ(v.at("data_criacao").toText(), QStringLiteral("2020-01-01T00:00:00.000Z"));
    EXPECT_EQ(v.at("aberto_por_id").toText(), QStringLiteral("cancelou"));
    EXPECT_EQ(v.at("venda_compartilhada").toInt(), 1);
    EXPECT_EQ(v.at("operacao_caixa_terminal_id").toText(), QStringLiteral("op-1"));
    // The incoming sale has no closing time, yet the stored 16:00 stays. An update made from an
    // older, still open copy of the sale therefore can't reopen one that was already closed.
    EXPECT_EQ(v.at("data_finalizacao").toText(), QStringLiteral("2026-03-10T16:00:00.000Z"));
    // What the sale holds now is written.
    EXPECT_EQ(v.at("numero_mesa").toText(), QStringLiteral("14"));
    EXPECT_EQ(v.at("ultimo_responsavel_id").toText(), QStringLiteral("cancelou"));
    EXPECT_EQ(v.at("data_ultima_modificacao").toText(), QStringLiteral("2026-03-11T09:00:00.000Z"));
    EXPECT_EQ(row.produtosLancados.size(), 2u);
    // Two lines with two complements each give 4. If the update added children without clearing
    // the earlier ones, l1 would bring its pair twice and the count would be 6.
    EXPECT_EQ(count("complemento_lancado"), 4);
}

// The updated sale is built with number 3 as its second argument. updateVenda takes no number of
// its own and refuses a sale without one, unlike saveVenda, which receives it as an argument.
TEST_F(VendaDbRepositoryStore, updateReplacesTheChildrenSoALostLineLeavesNothingBehind) {
    (void)runTask(repo->saveVenda("e1", 3, "t1",
                                  ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z"),
                                              linhaCompleta("l2", "2026-03-10T15:20:00.000Z")}))));
    (void)runTask(repo->updateVenda(ptr(balcao({linhaCompleta("l2", "2026-03-10T15:20:00.000Z")}, 3))));
    EXPECT_EQ(count("produto_lancado"), 1);
    // Complements and notes hang from the line, not directly from the sale, so they have to be
    // removed along with it. If only the line went, these rows would stay behind with a
    // produto_lancado_id that leads nowhere.
    EXPECT_EQ(count("complemento_lancado", "produto_lancado_id = 'l1'"), 0);
    EXPECT_EQ(count("observacao_lancada", "produto_lancado_id = 'l1'"), 0);
    EXPECT_EQ(count("complemento_lancado"), 2);
}

TEST_F(VendaDbRepositoryStore, aLineWhoseProductLeftTheRegistrySurvivesReadAndUpdate) {
    (void)runTask(repo->saveVenda("e1", 3, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-2")}))));
    // The product and the complement are deleted after the sale is stored, so the line now names
    // records that no longer exist. A read that required a match in the registry would drop the
    // line, and the sale would lose an item it had sold.
    c().execute("DELETE FROM produto WHERE id = 'prod-2'");
    c().execute("DELETE FROM complemento_produto WHERE id = 'c-bacon'");

    const VendaRow lida = *runTask(repo->getVendaById("venda-b1"));
    ASSERT_EQ(lida.produtosLancados.size(), 1u);
    EXPECT_FALSE(lida.produtosLancados[0].produto.has_value());
    // The product id is part of the line's own row, so it survives although the product record is
    // absent. The mapper relies on it below to give the rebuilt line a product with the same id.
    EXPECT_EQ(lida.produtosLancados[0].produtoLancado.produtoId, QStringLiteral("prod-2"));
    EXPECT_EQ(lida.produtosLancados[0].complementos.size(), 2u);
    // The stored row still makes the sale again, line included.
    const VendaPtr venda = VendaDomainMapper::fromRow(lida);
    ASSERT_EQ(venda->produtosLancados().size(), 1u);
    EXPECT_EQ(venda->produtosLancados()[0].produto().id, QStringLiteral("prod-2"));

    const VendaRow atualizada =
        *runTask(repo->updateVenda(ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-2")}, 3))));
    EXPECT_EQ(atualizada.produtosLancados.size(), 1u);
    // Updating replaces the line even though its product is gone, and still leaves exactly one. A
    // missing registry record must neither block the write nor leave a second copy of the line.
    EXPECT_EQ(count("produto_lancado"), 1);
}

TEST_F(VendaDbRepositoryStore, aLineWhoseProductOrComplementCantBeReadIsReadAsIfItWereGone) {
    // Synced again with what the terminal can't read: a price that is a word (the row itself) and a date it
    // can't parse (the record made of it).
    const struct {
        // The first member only names the case in a failure message, and the second is the SQL
        // that spoils one column. The four cases cover price and date for both the product and the
        // complement, because a bad price and a bad date fail at different stages of the read.
        const char *what;
        const char *damage;
    } cases[] = {
        {"the product's price", "UPDATE produto SET valor = 'caro' WHERE id = 'prod-2'"},
        {"the product's date", "UPDATE produto SET data_criacao = 'ontem' WHERE id = 'prod-2'"},
        {"a complement's price", "UPDATE complemento_produto SET valor = 'caro' WHERE id = 'c-bacon'"},
        {"a complement's date", "UPDATE complemento_produto SET data_criacao = 'ontem' WHERE id = 'c-bacon'"},
    };
    (void)runTask(repo->saveVenda("e1", 3, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-2")}))));
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Each round first sets price and date back to readable values in both tables, then
        // applies its own damage. Without this the damage would pile up, and a later case could
        // pass or fail because of an earlier one.
        c().execute("UPDATE produto SET valor = 10, data_criacao = '2026-01-01T10:00:00Z'");
        c().execute("UPDATE complemento_produto SET valor = 3, data_criacao = '2026-01-01T10:00:00Z'");
        c().execute(QString::fromLatin1(k.damage));

        const VendaRow lida = *runTask(repo->getVendaById("venda-b1"));
        ASSERT_EQ(lida.produtosLancados.size(), 1u);
        // The check goes on through the mapper because a row that reads well is not enough: the
        // sale must be rebuilt from it with the line, its product id and both complements in
        // place.
        const VendaPtr venda = VendaDomainMapper::fromRow(lida);
        ASSERT_EQ(venda->produtosLancados().size(), 1u);
        const ProdutoLancadoEntity &linha = venda->produtosLancados()[0];
        EXPECT_EQ(linha.produto().id, QStringLiteral("prod-2"));
        EXPECT_EQ(linha.complementos().size(), 2u);
    }
}

TEST_F(VendaDbRepositoryStore, aReadBackHoldsEveryStoredColumnOfTheLinesAndOfWhatTheyName) {
    // A line whose product left the registry between two that still have theirs, and a removed line with a
    // discount: a column read into the wrong record, or emptied on the way, differs from the tables' own reads.
    (void)runTask(repo->saveVenda("e1", 4, "t1",
                                  ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z"),
                                            linhaCompleta("l2", "2026-03-10T15:20:00.000Z", "prod-2"),
                                            linhaCompleta("l3", "2026-03-10T15:30:00.000Z")}))));
    // Only l2 loses its product, while each of the three lines loses the record behind one of its
    // two complements. Present and absent records thus alternate within one read, which is where a
    // column shifted into the wrong record would show.
    c().execute("DELETE FROM produto WHERE id = 'prod-2'");
    c().execute("DELETE FROM complemento_produto WHERE id = 'c-bacon'");
    // The removal and the discount are written straight into l3, so its optional columns hold
    // values while those of l1 and l2 don't. A value carried over from one line to another then
    // breaks the comparison.
    c().execute("UPDATE produto_lancado SET removido = 1, removido_por_id = 'cancelou', data_remocao = "
                "'2026-03-10T15:40:00.000Z', motivo_remocao = 'Cliente desistiu', tipo_desconto = 'porcentagem', "
                "valor_desconto = 10 WHERE id = 'l3'");

    const VendaRow lida = *runTask(repo->getVendaById("venda-m1"));
    ASSERT_EQ(lida.produtosLancados.size(), 3u);
    for (const ProdutoLancadoRow &linha : lida.produtosLancados) {
        SCOPED_TRACE(linha.produtoLancado.id.toStdString());
        // The expected record comes from the table's own select by id, so whole records are
        // compared and not a chosen few fields. The .at(0) throws if the row is missing, which
        // also fails the test.
        EXPECT_EQ(linha.produtoLancado, db->produtoLancado().select(c(), "WHERE id = ?", {linha.produtoLancado.id}).at(0));
        const std::vector<ProdutoData> produto = db->produto().select(c(), "WHERE id = ?", {linha.produtoLancado.produtoId});
        // Both sides must agree on whether the product exists. For l2 the select is empty and the
        // line must hold no product. For l1 and l3 both are present, so front() below is valid.
        ASSERT_EQ(linha.produto.has_value(), !produto.empty());
        if (linha.produto) {
            EXPECT_EQ(*linha.produto, produto.front());
            ASSERT_TRUE(linha.grupoProduto.has_value());
            EXPECT_EQ(*linha.grupoProduto,
                      db->grupoProdutos().select(c(), "WHERE id = ?", {produto.front().grupoProdutosId}).at(0));
        } else {
            // The group is reached through the product, so a line without a product must have no
            // group either.
            EXPECT_FALSE(linha.grupoProduto.has_value());
        }
        ASSERT_EQ(linha.complementos.size(), 2u);
        for (const ComplementoLancadoRow &complemento : linha.complementos) {
            EXPECT_EQ(complemento.complementoLancado,
                      db->complementoLancado().select(c(), "WHERE id = ?", {complemento.complementoLancado.id}).at(0));
            const auto menu = db->complementoProduto().select(c(), "WHERE id = ?",
                                                              {complemento.complementoLancado.complementoId});
            // An absent complement has to be an empty optional, not a record of blank fields. For
            // c-bacon the select is empty and the expected value is nullopt; for the other
            // complement it is the full record.
            EXPECT_EQ(complemento.complemento, menu.empty() ? std::nullopt : std::optional(menu.front()));
        }
        ASSERT_EQ(linha.observacoes.size(), 1u);
        EXPECT_EQ(linha.observacoes[0].observacao,
                  db->observacaoLancada().select(c(), "WHERE id = ?", {linha.observacoes[0].observacao.id}).at(0));
        EXPECT_EQ(linha.lancadoPor.usuarioPdv.nome, QStringLiteral("Nome user-1"));
    }
    EXPECT_TRUE(lida.produtosLancados[0].produto.has_value());
    EXPECT_FALSE(lida.produtosLancados[1].produto.has_value());
    // Index 2 is l3 because lines come in launch order: 15:10, 15:20, 15:30. Only this line has a
    // user who removed it, and the last check below makes sure that l1 did not receive that user
    // as well.
    const ProdutoLancadoRow &removida = lida.produtosLancados[2];
    EXPECT_EQ(removida.produtoLancado.motivoRemocao, QStringLiteral("Cliente desistiu"));
    ASSERT_TRUE(removida.removidoPor.has_value());
    EXPECT_EQ(removida.removidoPor->usuarioPdv.nome, QStringLiteral("Nome cancelou"));
    EXPECT_FALSE(lida.produtosLancados[0].removidoPor.has_value());
}

TEST_F(VendaDbRepositoryStore, missingUsersAndPaymentMeansReadAsPlaceholdersInsteadOfFailing) {
    VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    venda = venda->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::CREDIT), usuario(), 5).venda;
    (void)runTask(repo->saveVenda("e1", 3, "t1", venda));
    // The opener and the user who launched the line are deleted after the save. Their ids remain
    // in the sale and line rows, so the read can still give a user with that id and an empty name
    // rather than lose the sale.
    c().execute("DELETE FROM usuario_pdv WHERE id IN ('user-1', 'abriu')");
    c().execute("DELETE FROM meio_pagamento");

    const VendaRow row = *runTask(repo->getVendaById("venda-b1"));
    EXPECT_EQ(row.abertoPor.usuarioPdv.id, QStringLiteral("abriu"));
    EXPECT_TRUE(row.abertoPor.usuarioPdv.nome.isEmpty());
    EXPECT_EQ(row.produtosLancados.at(0).lancadoPor.usuarioPdv.id, QStringLiteral("user-1"));
    ASSERT_EQ(row.pagamentos.size(), 1u);
    // The payment method's id comes from the payment row, as its table is now empty. test::meio
    // gives the same id for the same kind of payment, so a fresh call serves as the expected
    // value.
    EXPECT_EQ(row.pagamentos[0].meioPagamento.meioPagamento.id, test::meio(pagamento::FormasPagamentoAceitas::CREDIT).id);
}

// Three failures are tried in turn on an empty database, and the tables are counted once at the
// end, so a leftover from any of them shows. Where the check is EXPECT_NE against "<nada
// lançado>", the error's text is left open and only the fact that one was thrown matters.
TEST_F(VendaDbRepositoryStore, failedWritesLeaveNothing) {
    // No sale number.
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(repo->updateVenda(ptr(balcao({})))); }),
              QStringLiteral("Número da venda não fornecido no update"));
    // An id that is not stored: its new children are undone with it.
    EXPECT_NE(vendaErrorMessage([&] {
                  (void)runTask(repo->updateVenda(ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 4))));
              }),
              QStringLiteral("<nada lançado>"));
    // The terminal context is not loaded when the first child is written.
    auto semTerminal = makeRepo([]() -> QString { throw ValidationDomainError("Tovra app state não foi iniciado corretamente"); });
    // The provider throws only when a child needs the terminal, which is after the save has begun.
    // The sale has to be undone along with the child, or a sale without its items would remain in
    // the table.
    EXPECT_EQ(vendaErrorMessage([&] {
                  (void)runTask(semTerminal->saveVenda("e1", 1, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}))));
              }),
              QStringLiteral("Tovra app state não foi iniciado corretamente"));
    for (const char *tabela : {"venda", "produto_lancado", "complemento_lancado", "observacao_lancada"}) {
        EXPECT_EQ(count(QString::fromLatin1(tabela)), 0) << tabela;
    }
}

TEST_F(VendaDbRepositoryStore, deleteRemovesTheSaleAndItsChildrenButKeepsFiscalSummaries) {
    VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    venda = venda->addTaxa(relogio, test::taxaLancada({})).venda;
    venda = venda->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 5).venda;
    (void)runTask(repo->saveVenda("e1", 3, "t1", venda));
    (void)runTask(repo->saveVenda("e1", 4, "t1", ptr(balcao({linhaCompleta("outra", "2026-03-10T15:10:00.000Z")}, 4, "venda-b2"))));
    // The fiscal summary points to the sale about to be deleted. It records a document already
    // issued, so it must outlive the sale and is not treated as one of its children.
    c().execute("INSERT INTO resumo_fiscal (id, status, tipo_doc, modelo, empresa_id, venda_pos_id, data_criacao, "
                "data_ultima_modificacao) VALUES ('r1', 'EMITIDA', 'NFCE', 65, 'e1', 'venda-b1', "
                "'2026-03-10T16:00:00Z', '2026-03-10T16:00:00Z')");

    runTask(repo->deleteVendaById("venda-b1"));
    // Deleting an id that isn't stored does nothing and raises no error, so a caller may repeat a
    // delete.
    runTask(repo->deleteVendaById("nao-existe"));
    // What remains belongs to venda-b2: one sale, one line, its two complements and its note. The
    // fee and the payment belonged only to the deleted sale, so those two tables add up to 0.
    EXPECT_EQ(count("venda"), 1);
    EXPECT_EQ(count("produto_lancado"), 1);
    EXPECT_EQ(count("complemento_lancado"), 2);
    EXPECT_EQ(count("observacao_lancada"), 1);
    EXPECT_EQ(count("pagamento") + count("taxa_lancada"), 0);
    EXPECT_EQ(count("resumo_fiscal"), 1);
}

TEST_F(VendaDbRepositoryStore, aHistoryPageReadsEachSalesRowAndNewestSummaryAndItsOwnReadTheRest) {
    // Three closed sales whose children interleave in launch time, so that a child given to the wrong sale
    // or out of its sale's order shows.
    VendaPtr primeira = ptr(balcao({linhaCompleta("a2", "2026-03-10T15:40:00.000Z"),
                                    linhaCompleta("a1", "2026-03-10T15:10:00.000Z", "prod-2")},
                                   1, "venda-a", "2026-03-10T15:00:00.000Z"));
    primeira = primeira->addTaxa(relogio, test::taxaLancada({})).venda;
    primeira =
        primeira->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 5).venda;
    VendaPtr segunda = ptr(balcao({linhaCompleta("b1", "2026-03-10T15:20:00.000Z")}, 2, "venda-b",
                                  "2026-03-10T15:05:00.000Z"));
    segunda =
        segunda->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::CREDIT), usuario(), 7).venda;
    const VendaPtr terceira = ptr(balcao({}, 3, "venda-c", "2026-03-10T15:06:00.000Z"));
    for (const VendaPtr &venda : {primeira, segunda, terceira}) {
        (void)runTask(repo->saveVenda("e1", *venda->numeroVenda(), "t1", venda));
    }
    // The history lists only sales that are closed or cancelled, so they are closed here. They all
    // get the same closing time, so that column can't decide their order on the page.
    c().execute("UPDATE venda SET data_finalizacao = '2026-03-10T17:00:00.000Z'");
    c().execute("INSERT INTO cliente (id, nome, ativo, empresa_id, endereco_id, data_criacao, data_atualizacao) "
                "VALUES ('cli-1', 'Cliente Um', 1, 'e1', 'sem-endereco', 'x', 'x')");
    c().execute("UPDATE venda SET client_id = 'cli-1' WHERE id IN ('venda-a', 'venda-c')");
    // This client id is not among those inserted here, so the sale refers to a client the read
    // can't find. It must come back without a client instead of failing or leaving the page.
    c().execute("UPDATE venda SET client_id = 'cli-fora' WHERE id = 'venda-b'");
    // venda-b gets two summaries, at 16:00 and 16:30, and must show r-novo. Joining the summaries
    // without picking one would also list the sale twice and give four items instead of three.
    // venda-c gets none and must still be listed.
    for (const auto &[id, venda, quando] : {std::tuple{"r-velho", "venda-b", "2026-03-10T16:00:00Z"},
                                            std::tuple{"r-novo", "venda-b", "2026-03-10T16:30:00Z"},
                                            std::tuple{"r-a", "venda-a", "2026-03-10T16:10:00Z"}}) {
        c().execute("INSERT INTO resumo_fiscal (id, status, tipo_doc, modelo, empresa_id, venda_pos_id, data_criacao, "
                    "data_ultima_modificacao, ocorrido_em) VALUES (?, 'EMITIDA', 'NFCE', 65, 'e1', ?, ?, ?, ?)",
                    {QString::fromLatin1(id), QString::fromLatin1(venda), QString::fromLatin1(quando),
                     QString::fromLatin1(quando), QString::fromLatin1(quando)});
    }

    const FindManyVendasResult page = runTask(repo->findManyVendas({}, PaginationParams{}));
    ASSERT_EQ(page.result.items.size(), 3u);
    QStringList ids;
    std::vector<VendaRow> own;
    // Each page row is set beside a full read of the same sale, gathered in page order. The checks
    // after the loop rely on that order: own[0] is venda-c, own[1] is venda-b and own[2] is
    // venda-a.
    for (const VendaRow &row : page.result.items) {
        ids << row.venda.id;
        const std::optional<VendaRow> read = runTask(repo->getVendaById(row.venda.id));
        ASSERT_TRUE(read.has_value());
        own.push_back(*read);
        // The page holds what a row shows: the sale's own columns and its newest summary, no children.
        EXPECT_EQ(row.venda, read->venda);
        EXPECT_EQ(row.resumoFiscal.has_value(), read->resumoFiscal.has_value()) << row.venda.id.toStdString();
        if (row.resumoFiscal && read->resumoFiscal) {
            EXPECT_EQ(row.resumoFiscal->id, read->resumoFiscal->id);
        }
        EXPECT_TRUE(row.produtosLancados.empty());
        EXPECT_TRUE(row.pagamentos.empty());
        EXPECT_TRUE(row.taxasLancadas.empty());
        // A history row has no client even for venda-a and venda-c, whose client exists. Code that
        // needs the client or the children has to read the sale by its id.
        EXPECT_FALSE(row.cliente.has_value());
    }
    // The latest sale comes first: created at 15:06, 15:05 and 15:00, with numbers 3, 2 and 1. The
    // sales were stored in the opposite order, so plain insertion order would fail.
    EXPECT_EQ(ids, (QStringList{"venda-c", "venda-b", "venda-a"}));
    EXPECT_EQ(page.result.items[1].resumoFiscal->id, QStringLiteral("r-novo"));
    EXPECT_EQ(page.result.items[2].resumoFiscal->id, QStringLiteral("r-a"));
    EXPECT_FALSE(page.result.items[0].resumoFiscal.has_value());

    // Each sale's own read brings its children, each to its sale and in its order.
    const VendaRow &b = own[1];
    EXPECT_EQ(b.resumoFiscal->id, QStringLiteral("r-novo"));
    EXPECT_FALSE(b.cliente.has_value());
    EXPECT_EQ(own[0].cliente->cliente.nome, QStringLiteral("Cliente Um"));
    const VendaRow &a = own[2];
    ASSERT_EQ(a.produtosLancados.size(), 2u);
    // a1 was launched at 15:10 and a2 at 15:40, but the aggregate held a2 first. The b1 line at
    // 15:20 falls between them, so it would land here if the children weren't split by sale.
    EXPECT_EQ(a.produtosLancados[0].produtoLancado.id, QStringLiteral("a1"));
    EXPECT_EQ(a.produtosLancados[0].complementos.size(), 2u);
    EXPECT_EQ(a.taxasLancadas.size(), 1u);
    EXPECT_EQ(b.produtosLancados.size(), 1u);
    EXPECT_EQ(b.pagamentos.size(), 1u);
    EXPECT_TRUE(own[0].produtosLancados.empty());
}

// The history's counts are kept as sales are written, whoever writes them: closed, cancelled, their kind
// changed, replaced whole as a download does (a REPLACE fires no delete trigger), deleted. After each
// write every form of the unfiltered history counts what a count of the stored sales gives.
TEST_F(VendaDbRepositoryStore, theHistorysKeptCountsFollowEveryWriteOfASale) {
    int numero = 0;
    for (const auto &[id, criacao] : {std::pair{"v1", "2026-03-10T15:00:00.000Z"}, std::pair{"v2", "2026-03-10T15:01:00.000Z"},
                                      std::pair{"v3", "2026-03-10T15:02:00.000Z"}}) {
        const VendaPtr venda = ptr(balcao({}, ++numero, id, criacao));
        (void)runTask(repo->saveVenda("e1", numero, "t1", venda));
    }
    (void)runTask(repo->saveVenda("e1", 4, "t1", ptr(mesa({}, 4, "m1"))));
    // Gives the expected total, cancelled and closed counts straight from the sale table. SQL's
    // count of a column skips NULLs, so one query yields all three. The order of the tuple must
    // match the one built from the page below.
    const auto counted = [this](const VendaFilters &filters) {
        QStringList where{QStringLiteral("(data_cancelamento IS NOT NULL OR data_finalizacao IS NOT NULL)")};
        // A cancelled sale may also have a closing time, so asking for closed sales alone has to
        // leave the cancelled ones out. With both flags set, or neither, the first condition
        // stands alone and lets both kinds in.
        if (filters.finalizadas && !filters.canceladas) where << QStringLiteral("data_cancelamento IS NULL AND data_finalizacao IS NOT NULL");
        if (filters.canceladas && !filters.finalizadas) where << QStringLiteral("data_cancelamento IS NOT NULL");
        if (filters.tipoVenda) where << QStringLiteral("tipo_venda = '%1'").arg(enumName(*filters.tipoVenda));
        const auto row = c().selectFirst(QStringLiteral("SELECT count(*), count(data_cancelamento), count(data_finalizacao) "
                                                        "FROM venda WHERE ") + where.join(QStringLiteral(" AND ")));
        return std::tuple{int(row->at(0).toInt()), int(row->at(1).toInt()), int(row->at(2).toInt())};
    };
    // The writes build on one another, so their order matters. After "closed" the unfiltered
    // counts are 3 in total, 0 cancelled, 3 closed. After "cancelled" they are 4, 2, 3, since v2
    // is both and v3 is only cancelled. The two replacements change nothing. Reopening v3 gives 3,
    // 1, 3 and deleting v2 gives 2, 0, 2.
    const std::pair<const char *, const char *> writes[] = {
        {"closed", "UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z' WHERE id IN ('v1', 'v2', 'm1')"},
        {"cancelled", "UPDATE venda SET data_cancelamento = '2026-03-10T16:10:00.000Z' WHERE id IN ('v2', 'v3')"},
        {"kind changed", "UPDATE venda SET tipo_venda = 'mesa' WHERE id = 'v1'"},
        {"replaced whole", "INSERT OR REPLACE INTO venda SELECT * FROM venda WHERE id = 'm1'"},
        {"replaced closed anew", "INSERT OR REPLACE INTO venda SELECT * FROM venda WHERE id = 'v3'"},
        {"reopened", "UPDATE venda SET data_cancelamento = NULL WHERE id = 'v3'"},
        {"deleted", "DELETE FROM venda WHERE id = 'v2'"},
    };
    for (const auto &[what, sql] : writes) {
        c().execute(QString::fromLatin1(sql));
        // Three choices of kind and four pairs of flags make twelve filters, checked after each
        // write. A count kept under the wrong kind, as could happen when v1 turns from balcao to
        // mesa, shows in the filtered forms even if the overall total is right.
        for (const std::optional<TipoVenda> tipo : {std::optional<TipoVenda>{}, std::optional{TipoVenda::balcao},
                                                    std::optional{TipoVenda::mesa}}) {
            for (const auto &[finalizadas, canceladas] : {std::pair{false, false}, std::pair{true, false},
                                                          std::pair{false, true}, std::pair{true, true}}) {
                VendaFilters filters;
                filters.tipoVenda = tipo;
                filters.finalizadas = finalizadas;
                filters.canceladas = canceladas;
                const FindManyVendasResult page = runTask(repo->findManyVendas(filters, PaginationParams{}));
                EXPECT_EQ(std::tuple(page.result.total, page.cancelledCount, page.finalizedCount), counted(filters))
                    << what << ", tipo " << (tipo ? enumName(*tipo).toStdString() : "-") << ", finalizadas " << finalizadas
                    << ", canceladas " << canceladas;
                // At most four sales exist, so they fit on one page and the number of items must
                // equal the total. This ties the kept count to the rows actually listed.
                EXPECT_EQ(int(page.result.items.size()), std::get<0>(counted(filters))) << what;
            }
        }
    }
    // The kept counts must still be in use at the end. If a write had switched them off, the
    // comparisons above could have passed on a plain count of the table and proved nothing about
    // the triggers.
    EXPECT_TRUE(AppDatabase::keepsHistoryCounts(c()));
}

// A first sync writes its sales with the history's triggers suspended and counts them once at its end:
// meanwhile the history counts the stored sales themselves, never the counts kept before it began.
TEST_F(VendaDbRepositoryStore, whileTheHistorysTriggersAreSuspendedItCountsTheStoredSales) {
    for (int numero = 1; numero <= 2; ++numero) {
        // The helper takes the id as a C string. The byte array made from it in the call below
        // lives until that whole statement ends, so the pointer must not be stored for later use.
        const QString id = QStringLiteral("antes-%1").arg(numero);
        (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.toLatin1().constData()))));
    }
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z'"));
    // Makes sure that counts were being kept before the suspension. They stand at 2 at this point,
    // which is the stale answer the history must not give later.
    ASSERT_TRUE(AppDatabase::keepsHistoryCounts(c()));
    AppDatabase::suspendKeptHistory(c());
    // Written while a first sync has the triggers: three more, finished, one of them cancelled.
    for (int numero = 3; numero <= 5; ++numero) {
        const QString id = QStringLiteral("baixada-%1").arg(numero);
        (void)runTask(repo->saveVenda("e1", numero, "t1", ptr(balcao({}, numero, id.toLatin1().constData()))));
    }
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z' WHERE id LIKE 'baixada-%'"));
    c().execute(QStringLiteral("UPDATE venda SET data_cancelamento = '2026-03-10T16:30:00.000Z' WHERE id = 'baixada-5'"));
    ASSERT_FALSE(AppDatabase::keepsHistoryCounts(c()));
    VendaFilters filters;
    filters.finalizadas = true;
    filters.canceladas = true;
    const FindManyVendasResult page = runTask(repo->findManyVendas(filters, PaginationParams{}));
    // The stored sales are 2 from before and 3 written during the suspension. Kept counts would
    // still say 2. The cancelled sale also has a closing time, so it is part of the 5 closed as
    // well as being the 1 cancelled.
    EXPECT_EQ(page.result.total, 5);
    EXPECT_EQ(page.finalizedCount, 5);
    EXPECT_EQ(page.cancelledCount, 1);
}

// A rebuilt file holds sales its recovery has yet to settle, numbered above every sale of its table: read
// from the damaged file (their rows not yet written back), or a salvaged change queued alone. A sale made
// before the recovery settles takes the number after theirs; none of theirs is given twice.
TEST_F(VendaDbRepositoryStore, aSaleMadeBeforeTheRecoverySettlesIsNumberedAboveTheSalesItHolds) {
    (void)runTask(repo->saveVenda("e1", 7, "t1", ptr(balcao({}, 7, "antes"))));
    FileSales lost;
    // The lost sales are keyed by id and carry their numbers, 40 and 41. They are handed over
    // before any number is asked for, since the repository has to take them into account from its
    // next numbering on.
    lost.sales.insert(QStringLiteral("perdida-40"), SalvagedSale{40, 10.0});
    lost.sales.insert(QStringLiteral("perdida-41"), SalvagedSale{41, 12.5});
    keepSalesForRecovery(c(), lost, SalvagePlan{}, QStringLiteral("app.db.danificado-20260310-150600"));
    ASSERT_TRUE(recoveryPending(c()));
    // With no number above 7 in the table, the 41 expected next can only come from the sales kept
    // for recovery. If they had already been written back, the highest stored number would give
    // the same answer and the test would prove nothing.
    ASSERT_EQ(count(QStringLiteral("venda"), QStringLiteral("numero_venda > 7")), 0) << "the lost sales are not in the table yet";
    EXPECT_EQ(runTask(repo->getLastNumeroVenda()), 41);
    // The repository picks the number and passes it to the callback, which builds the sale around
    // it. The number is not known beforehand, so the sale can't be built first and numbered
    // afterwards.
    const auto numbered = [this](const char *id) {
        const VendaRow row = runTask(repo->storeWithNextNumeroVenda(
            QStringLiteral("e1"), QStringLiteral("t1"), [this, id](int numero) { return ptr(balcao({}, numero, id)); }));
        return row.venda.numeroVenda;
    };
    // The first new sale follows the highest held number: 41 + 1 = 42. The second has to count the
    // first, now in the table with 42, and gets 43. Looking only at the held sales would give 42
    // twice.
    EXPECT_EQ(numbered("nova-1"), 42);
    EXPECT_EQ(numbered("nova-2"), 43);
}

TEST_F(VendaDbRepositoryStore, confirmingATefPaymentSetsItsConfirmationAndNothingElse) {
    VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    // Adding a payment returns both the new sale and the payment. The payment's id is needed to
    // turn that same payment into a TEF one, whose identifier tef-1 is what the confirmation later
    // searches by.
    const auto pago = venda->addNewPagamento(relogio, test::meio(pagamento::FormasPagamentoAceitas::CREDIT), usuario(), 5);
    venda = pago.venda->convertPaymentToTef(relogio, pago.pagamento.id(), "tef-1", Adquirente::Stone).venda;
    (void)runTask(repo->saveVenda("e1", 3, "t1", venda));
    // The whole payment row is copied before the confirmation, so the columns that must not change
    // can be compared with their earlier values.
    const sql::SqlRow antes = *c().selectFirst("SELECT * FROM pagamento");

    const ConfirmTefPayment confirmacao{"tef-1", "AUT-9", "08561701000101", TipoIntegracaoPagamento::NaoIntegrado,
                                        BandeiraCartao(BandeirasDisponiveis::visa)};
    runTask(repo->confirmTefPayment(confirmacao));
    const sql::SqlRow depois = *c().selectFirst("SELECT * FROM pagamento");
    EXPECT_EQ(depois.at("is_tef_confirmed").toInt(), 1);
    EXPECT_EQ(depois.at("tipo_integracao").toText(), QStringLiteral("1"));
    EXPECT_EQ(depois.at("codigo_autorizacao").toText(), QStringLiteral("AUT-9"));
    EXPECT_EQ(depois.at("cnpj_adquirente").toText(), QStringLiteral("08561701000101"));
    // The card brand is stored as text with its leading zero. Reading or writing the column as a
    // number would turn 01 into 1.
    EXPECT_EQ(depois.at("bandeira_cartao").toText(), QStringLiteral("01"));
    for (const char *igual : {"id", "valor", "tef_identifier", "tef_adquirente", "venda_id", "data_criacao"}) {
        EXPECT_EQ(depois.at(QString::fromLatin1(igual)).toText(), antes.at(QString::fromLatin1(igual)).toText()) << igual;
    }

    // An identifier that matches no payment is an error naming it, not a silent success. The
    // caller would otherwise believe the payment had been confirmed.
    EXPECT_EQ(vendaErrorMessage([&] { runTask(repo->confirmTefPayment({"tef-x", "A", "C", {}, BandeiraCartao(BandeirasDisponiveis::elo)})); }),
              QStringLiteral("Pagamento tef com identificador tef-x não encontrado"));
    // Two payments carrying one identifier: refused, neither changes.
    c().execute("UPDATE pagamento SET is_tef_confirmed = 0, codigo_autorizacao = NULL");
    // Copies the only payment under a new id, so both rows carry tef-1. The insert names no
    // columns, so the selected list has to follow the table's column order; a column added to the
    // table has to be added here too.
    c().execute("INSERT INTO pagamento SELECT 'p-copia', valor, cancelado, empresa_id, terminal_id, is_tef_used, "
                "is_tef_confirmed, tef_identifier, tef_adquirente, cnpj_adquirente, codigo_autorizacao, tipo_integracao, "
                "bandeira_cartao, data_criacao, data_cancelamento, venda_id, realizado_por_id, cancelado_por_id, "
                "meio_pagamento_id FROM pagamento");
    EXPECT_NE(vendaErrorMessage([&] { runTask(repo->confirmTefPayment(confirmacao)); }), QStringLiteral("<nada lançado>"));
    // Both confirmation columns were cleared beforehand, so any write would show. The count of 0
    // proves that the refusal came without confirming even one of the two payments.
    EXPECT_EQ(count("pagamento", "is_tef_confirmed = 1 OR codigo_autorizacao IS NOT NULL"), 0);
}

/// The table-sharing server's repository until its client exists.
class RemoteVendaDouble final : public VendaRemoteRepository {
public:
    // Each method finishes at once with an empty result and keeps no state. That is enough here,
    // because the factory test looks only at which type was built and calls none of them.
    QCoro::Task<std::optional<VendaRow>> saveVenda(QString, int, QString, VendaPtr) override { co_return std::nullopt; }
    QCoro::Task<std::optional<VendaRow>> updateVenda(VendaPtr) override { co_return std::nullopt; }
    QCoro::Task<> deleteVendaById(QString) override { co_return; }
    QCoro::Task<> confirmTefPayment(ConfirmTefPayment) override { co_return; }
    QCoro::Task<std::optional<VendaRow>> getVendaById(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<VendaRow>> getVendaByTefIdentifier(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<VendaRow>> getLastVendaWithTefPayment(QString) override { co_return std::nullopt; }
    QCoro::Task<std::vector<MesaResumidaResponse>> findManyMesasResumidas() override { co_return {}; }
};

TEST_F(VendaDbRepositoryStore, factoriesNeedTheOpenDatabaseAndPickThePlace) {
    // A source holding a null database stands for one that hasn't been opened yet. The factories
    // must refuse it with a clear message when the repository is made, not later at its first
    // query.
    const test::FixedDatabaseSource fechado(nullptr);
    const test::FixedDatabaseSource aberto(db);
    const MakeRemoteVendaRepository remota = [] { return std::make_shared<RemoteVendaDouble>(); };
    const QString semBanco = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    EXPECT_EQ(vendaErrorMessage([&] { (void)makeLocalVendaRepository(fechado); }), semBanco);
    // The remote choice fails too, although the repository it would build is only a double that
    // uses no database. The open database is thus a condition for both places, and the remote
    // maker doesn't get round it.
    for (const auto lugar : {PersistenceLocation::local, PersistenceLocation::remote}) {
        EXPECT_EQ(vendaErrorMessage([&] { (void)makeLocalOrRemoteVendaRepository(lugar, fechado, remota); }), semBanco);
    }
    // The cast tells which concrete class came back behind the shared interface. The repository is
    // a temporary that lives until the statement ends, so its raw pointer is only compared with
    // null and not kept.
    EXPECT_NE(dynamic_cast<VendaDbRepository *>(makeLocalOrRemoteVendaRepository(PersistenceLocation::local, aberto, remota).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<RemoteVendaDouble *>(makeLocalOrRemoteVendaRepository(PersistenceLocation::remote, aberto, remota).get()),
              nullptr);
}

} // namespace
} // namespace pdv
