// One shared table sale between two terminals, each with its own local database file: A stores the sale and
// sends it as the shared-sale document; B, whose registry has lost one payment means, reads the document,
// resolves the payments against its own registry and writes the same document back.

#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/helpers/json.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::runTask;
using test::usuario;
using test::utc;

class DoisTerminais : public test::VendaDbFixture {
protected:
    DoisTerminais() {
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(QStringLiteral("term-a")),
                                    std::make_shared<test::EmpresaFixa>(), test::windows));
        // B is a copy of A's registry, without the sale, that has lost the credit means.
        const QString arquivoB = dir.filePath(QStringLiteral("terminal-b.db"));
        c().execute(QStringLiteral("VACUUM INTO ?"), {arquivoB});
        dbB = std::make_shared<AppDatabase>(sql::Database::fileFactory(arquivoB), clock);
        runTask(dbB->open());
        dbB->connection().execute(QStringLiteral("DELETE FROM meio_pagamento WHERE id = ?"), {kCredito});
    }
    ~DoisTerminais() override {
        dbB->close();
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    /// A's table sale, stored in A's file: two lines with complements and a note, the second removed once
    /// stored, a fee, a credit payment and a cash payment that was cancelled.
    void salvaVendaEmA() {
        VendaPtr venda = ptr(mesa({linhaCompleta("l1", "2026-03-10T15:10:00.000Z"),
                                   linhaCompleta("l2", "2026-03-10T15:20:00.000Z", "prod-2")},
                                  0, "venda-m1", true));
        (void)runTask(repo->saveVenda("e1", 0, "term-a", venda));
        venda = VendaDomainMapper::fromRow(*runTask(repo->getVendaById("venda-m1")));
        venda = venda->removeProduto(relogio, QStringLiteral("l2"), usuario("cancelou"), QStringLiteral("engano"));
        venda = venda->addTaxa(relogio, test::taxaLancada({})).venda;
        venda = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::CREDIT), usuario(), 5).venda;
        relogio.advance(std::chrono::minutes(1));
        const auto dinheiro = venda->addNewPagamento(relogio, test::meio(FormasPagamentoAceitas::MONEY), usuario("abriu"), 3);
        relogio.advance(std::chrono::minutes(1));
        venda = dinheiro.venda->cancelPagamento(relogio, dinheiro.pagamento.id(), usuario("cancelou"));
        (void)runTask(repo->updateVenda(venda));
    }

    const QString kCredito = test::meio(FormasPagamentoAceitas::CREDIT).id;
    VirtualTime relogio{utc("2026-03-10T16:00:00.000Z")};
    std::shared_ptr<AppDatabase> dbB;
};

TEST_F(DoisTerminais, bReadsAsSaleWhoseMeansItLacksAndWritesTheSameDocumentBack) {
    // A: stored in its file, read back and sent.
    salvaVendaEmA();
    const VendaRow lidaEmA = *runTask(repo->getVendaById("venda-m1"));
    const VendaPtr vendaLida = VendaDomainMapper::fromRow(lidaEmA);
    const auto *mesaLida = dynamic_cast<const VendaMesaEntity *>(vendaLida.get());
    ASSERT_NE(mesaLida, nullptr);
    const std::string enviado = VendaMesaMapper::toVendaApiEntity(*mesaLida, 0).toJson().dump();

    // B: the document, its payments resolved against B's own registry.
    const VendaFromApiEntity recebido = VendaFromApiEntity::fromJson(Json::parse(enviado));
    ASSERT_EQ(recebido.produtosLancados.size(), 2u);
    EXPECT_TRUE(recebido.produtosLancados[1].produtoLancado.removido);
    EXPECT_EQ(recebido.produtosLancados[0].complementos.size(), 2u);
    EXPECT_EQ(recebido.produtosLancados[0].observacoesLancadas.size(), 1u);
    ASSERT_EQ(recebido.taxasLancadas.size(), 1u);

    const auto pessoasB = std::make_shared<PessoasDbRepository>(dbB);
    PagamentoDbRepository pagamentosB(dbB, pessoasB);
    const QHash<QString, MeioPagamentoRow> meios = runTask(pagamentosB.fetchMeiosPagamentoMap(recebido.getMeiosPagamentoIds()));
    EXPECT_FALSE(meios.contains(kCredito));
    const QHash<QString, UsuarioPdvRow> usuarios = runTask(pessoasB->fetchUsuariosPdvMap(recebido.getAllUsuariosPdvsIds()));

    VendaFromApiEntity devolvido = recebido;
    devolvido.pagamentos.clear();
    std::vector<PagamentoEntity> pagamentos;
    for (const PagamentoData &data : recebido.pagamentos) {
        PagamentoRow row{data, {}, usuarios.value(data.realizadoPorId, usuarioPdvAusente(data.realizadoPorId)), {}};
        row.meioPagamento = meios.value(data.meioPagamentoId, MeioPagamentoRow{});
        if (data.canceladoPorId) row.canceladoPor = usuarios.value(*data.canceladoPorId);
        const PagamentoEntity pagamento = PagamentoMapper::pagamentoFromRowToEntity(row);
        pagamentos.push_back(pagamento);
        devolvido.pagamentos.push_back(
            PagamentoMapper::toPagamentoData(data.empresaId, pagamento, data.terminalId, data.vendaId));
    }
    ASSERT_EQ(pagamentos.size(), 2u);
    EXPECT_EQ(pagamentos[0].meioPagamento(), MeioPagamentoEntity::ausente(kCredito));
    EXPECT_FALSE(pagamentos[0].meioPagamento().isMoney());
    EXPECT_TRUE(pagamentos[1].meioPagamento().isMoney());
    EXPECT_TRUE(pagamentos[1].cancelado());
    EXPECT_EQ(pagamentos[1].canceladoPor()->nome, QStringLiteral("Nome cancelou"));

    EXPECT_EQ(devolvido.toJson().dump(), enviado);
}

} // namespace
} // namespace pdv
