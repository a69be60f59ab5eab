// The counter sale's order number over a real database: which products call for one, and the counter in
// the terminal's preferences row.
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/venda/application/services/senha_venda_service.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::senha_test {
namespace {

using test::runTask;
using test::vendaErrorMessage;

// Runs the service against the real repository, with the terminal fixed to t1 and the company to
// e1. The helpers insert rows directly by SQL, so a test controls the exact stored state before
// the service reads it.
class SenhaVendaServiceTest : public test::VendaDbFixture {
protected:
    /// A printer with its row for `terminal`, routing the given products.
    void putPrinter(const QString &id, bool ativo, bool imprimirSenha, const QStringList &produtos,
                    const QString &terminal = QStringLiteral("t1")) {
        c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                   "data_criacao) VALUES (?, ?, ?, 'e1', '2026-01-01T10:00:00Z', "
                                   "'2026-01-01T10:00:00Z')"),
                    {id, id, id});
        // The active flag and the senha flag sit on this row, which ties a printer to a terminal,
        // and not on the printer itself.
        c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                   "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, imprimir_senha) VALUES (?, ?, "
                                   "?, 'e1', 'generico', ?, 0, 'ethernet', '127.0.0.1', '9100', ?)"),
                    {QStringLiteral("map-") + id, id, terminal, ativo, imprimirSenha});
        // The product routes name the printer but no terminal.
        for (const QString &produto : produtos) {
            c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                       "VALUES (?, ?, ?, 'e1')"),
                        {id + QStringLiteral("-") + produto, id, produto});
        }
    }
    // Stores the single preferences row of terminal t1, with the counter at any value, even one
    // outside min and max.
    void putPreferencias(qint64 min, qint64 max, qint64 proximo) {
        c().execute(QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, compartilhar_mesas, "
                                   "fiscal_ativo, senha_numero_min, senha_numero_max, senha_proximo_numero) "
                                   "VALUES ('pref-1', 't1', 'e1', 1, 0, ?, ?, ?)"),
                    {min, max, proximo});
    }
    qint64 proximoGravado() {
        // There is no filter and the result is dereferenced, so exactly one preferences row should
        // exist when this is called.
        return c().selectFirst(QStringLiteral("SELECT senha_proximo_numero FROM preferencias_terminal"))->at(0).toInt();
    }
    // Wraps the lines in a counter sale and waits for the service's answer.
    bool deveTerSenha(std::vector<ProdutoLancadoEntity> linhas) {
        return runTask(service.shouldAssignSenhaToVenda(ptr(balcao(std::move(linhas)))));
    }

    // Members are initialised in the order they are declared, so this must stay above service,
    // which is built from it.
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes =
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"), [] { return QStringLiteral("t1"); });
    SenhaVendaService service{configuracoes};
};

TEST_F(SenhaVendaServiceTest, aSaleGetsASenhaWhenOneValidProductReachesAnActiveSenhaPrinterOfAnyTerminal) {
    // Both printers route prod-1, but one is inactive and the other prints no senha. The two flags
    // must hold on the same row; half from each printer is not enough.
    putPrinter(QStringLiteral("inativa"), false, true, {QStringLiteral("prod-1")});
    putPrinter(QStringLiteral("sem-senha"), true, false, {QStringLiteral("prod-1")});
    EXPECT_FALSE(deveTerSenha({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-1")}));
    EXPECT_FALSE(deveTerSenha({}));

    // Another terminal's active senha row counts as well.
    putPrinter(QStringLiteral("outra"), true, true, {QStringLiteral("prod-2")}, QStringLiteral("t9"));
    // prod-1 still reaches no suitable printer, so the answer comes from prod-2 alone.
    EXPECT_TRUE(deveTerSenha({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-1"),
                              linhaCompleta("l2", "2026-03-10T15:11:00.000Z", "prod-2")}));

    // A removed line does not call for a number.
    const VendaPtr removida =
        ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z", "prod-1"),
                    test::linha({.id = "l2", .lancadoPreviamente = true, .produtoId = "prod-2"})}))
            ->removeProduto(clock, QStringLiteral("l2"), test::usuario());
    // The line was stored before, so removing it marks it and leaves it in the list. Without this
    // check the next expectation could pass merely because the line was gone.
    ASSERT_EQ(removida->produtosLancados().size(), 2U);
    EXPECT_FALSE(runTask(service.shouldAssignSenhaToVenda(removida)));
    // An empty product list is a valid question for the repository and is answered with no.
    EXPECT_FALSE(runTask(configuracoes->hasActiveSenhaPrinterForProdutos({})));
}

// One counter state with its outcome: reservada is the number handed out, seguinte the one stored
// afterwards. nome becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct ReservaCase {
    const char *nome;
    qint64 min, max, proximo;
    qint64 reservada, seguinte;
};

class SenhaReserva : public SenhaVendaServiceTest, public ::testing::WithParamInterface<ReservaCase> {};

TEST_P(SenhaReserva, handsOutTheStoredNumberAndStoresItsSuccessor) {
    const ReservaCase &k = GetParam();
    // The row must exist before the reservation, otherwise the default row would be used in place
    // of the case's numbers.
    putPreferencias(k.min, k.max, k.proximo);
    EXPECT_EQ(runTask(service.reserveNextSenha()), k.reservada);
    EXPECT_EQ(proximoGravado(), k.seguinte);
}

// The stored number is handed out unchanged, and only the successor follows the range: one more,
// or the minimum once the maximum is reached or passed. With 5 to 7, a stored 7 leaves 5, a stored
// 9 also leaves 5, and a stored 3 leaves 4 without being lifted to 5.
INSTANTIATE_TEST_SUITE_P(Senha, SenhaReserva,
                         ::testing::Values(ReservaCase{"noMeio", 1, 1000, 41, 41, 42},
                                           ReservaCase{"noMaximoVoltaAoMinimo", 5, 7, 7, 7, 5},
                                           ReservaCase{"foraDaFaixaEntregueComoEsta", 5, 7, 3, 3, 4},
                                           ReservaCase{"acimaDoMaximo", 5, 7, 9, 9, 5}),
                         [](const ::testing::TestParamInfo<ReservaCase> &info) { return std::string(info.param.nome); });

TEST_F(SenhaVendaServiceTest, withoutPreferencesTheDefaultRowIsCreatedForThisTerminal) {
    EXPECT_EQ(runTask(service.reserveNextSenha()), 1);
    // The second call must find the row the first one created; a fresh default row would hand out
    // 1 again.
    EXPECT_EQ(runTask(service.reserveNextSenha()), 2);
    const auto row = c().selectFirst(QStringLiteral("SELECT terminal_id, empresa_id, senha_numero_min, "
                                                    "senha_numero_max, senha_proximo_numero FROM preferencias_terminal"));
    EXPECT_EQ(row->at(0).toText(), QStringLiteral("t1"));
    EXPECT_EQ(row->at(1).toText(), QStringLiteral("e1"));
    EXPECT_EQ(row->at(2).toInt(), 1);
    EXPECT_EQ(row->at(3).toInt(), 1000);
    // Two numbers went out, 1 and 2, so the next is 3.
    EXPECT_EQ(row->at(4).toInt(), 3);
}

// The counter must never move without a number being handed out, nor a row be left behind.
TEST_F(SenhaVendaServiceTest, aFailureInsideTheReservationLeavesEverythingAsItWas) {
    // This repository fails when it asks for its terminal, at a moment when no preferences row
    // exists yet.
    ConfiguracoesDbRepository semTerminal(db, QStringLiteral("e1"), []() -> QString {
        throw ValidationDomainError(QStringLiteral("Tovra app state não foi iniciado corretamente"));
    });
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(semTerminal.reserveNextSenha(&SenhaVendaService::resolveNextSenha)); }),
              QStringLiteral("Tovra app state não foi iniciado corretamente"));
    // The failed call must not leave a default row behind.
    EXPECT_EQ(count(QStringLiteral("preferencias_terminal")), 0);

    putPreferencias(1, 1000, 8);
    // Here the row exists and the rule that picks the successor fails. The check asks just for
    // some error, since its exact text does not matter here.
    EXPECT_NE(vendaErrorMessage([&] {
                  (void)runTask(configuracoes->reserveNextSenha([](const ConfiguracoesDbRepository::SenhaAtual &) -> qint64 {
                      throw StateError(QStringLiteral("regra falhou"));
                  }));
              }),
              QStringLiteral("<nada lançado>"));
    // The counter still holds 8, so the next reservation would hand out the same number.
    EXPECT_EQ(proximoGravado(), 8);
}

} // namespace
} // namespace pdv::senha_test
