// The cash register of the seeded terminal against the loopback back office, through the factories' own
// stack: the open operation summed from the seed's sales, movements that add up, and a closing that
// closes the operation and lists it.
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "core/caixa/factories/make_find_many_current_movimentacoes.h"
#include "core/caixa/factories/make_find_many_operacoes_finalizadas.h"
#include "core/caixa/factories/make_get_current_operacao.h"
#include "core/caixa/factories/make_get_operacao_by_id_use_case.h"
#include "core/caixa/factories/make_registry_sangria_current_operacao.h"
#include "core/caixa/factories/make_registry_suprimento_current_operacao.h"
#include "core/shared/cache/tovra_app_state.h"
#include "e2e/seed_session.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "support/back_office_peer.h"
#include "support/run_task.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::runTask;

// Movements and the closing send only this id. The name "Ana Gerente" checked later comes back
// with the results.
const QString kAnaGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");

// GoogleTest builds a new fixture for each test, but the app state and environment it fills are
// process-wide, so TearDown has to undo what SetUp installs.
class CaixaEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A non-empty reason skips the test instead of failing it. GTEST_SKIP returns from SetUp,
        // so the body doesn't run, but TearDown still does.
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        const test::BackOfficeSession session = backOffice.login();
        ASSERT_FALSE(session.token.isEmpty());
        state.token = session.token;
        // Only a pointer to the fixture's member is handed over, so it must be withdrawn before
        // the fixture is destroyed.
        installPersistedAppState(&state);
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), backOffice.url(QStringLiteral("/api/v1"))}});
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(session.terminalId),
                                    std::make_shared<test::EmpresaFixa>(), test::windows));
    }
    // Runs even when SetUp skipped or failed an assertion, so it can't assume that the state was
    // installed or init was reached.
    void TearDown() override {
        TovraAppState::markNotLoaded();
        Environment::load({});
        installPersistedAppState(nullptr);
    }

    // Declared first and so destroyed last, after the session state and the HTTP stack.
    BackOfficePeer backOffice;
    test::SeedSession state;
    test::SharedHttpStack stack{nullptr};
};

// One sequence on one operation: each step relies on the balance and status left by the step
// before, so the blocks can't be reordered.
TEST_F(CaixaEndToEnd, theOpenOperationTakesMovementsAndClosesIntoTheHistory) {
    const OperacaoCaixa aberta = runTask(makeGetCurrentOperacao()->execute());
    EXPECT_EQ(aberta.status, StatusOperacaoCaixa::aberto);
    EXPECT_EQ(aberta.codigoTerminal, QStringLiteral("PDV01"));
    EXPECT_DOUBLE_EQ(aberta.resumoOperacao.totalLiquido, 27.0);
    EXPECT_EQ(aberta.resumoOperacao.countVendasCanceladas, 1);
    EXPECT_EQ(aberta.resumoPagamentos.meiosPagamento.size(), 2U);
    // Starting point for the sums below: 19.0 in cash before any movement.
    EXPECT_DOUBLE_EQ(aberta.resumoCaixa.valorLiquidoDinheiroCaixa, 19.0);
    // The result is optional. Comparing it with an empty vector demands a list that is present but
    // empty, which differs from the missing list expected after closing.
    EXPECT_EQ(runTask(makeFindManyCurrentMovimentacoes()->execute()), std::vector<Movimentacao>{});

    runTask(makeRegistrySuprimentoCurrentOperacao()->execute(QStringLiteral("Fundo de troco"), kAnaGerente, 50));
    runTask(makeRegistrySangriaCurrentOperacao()->execute(QStringLiteral("Depósito"), kAnaGerente, 30.5));
    // A missing list becomes an empty one, so the size assertion fails cleanly before the indexing
    // below.
    const std::vector<Movimentacao> movimentacoes =
        runTask(makeFindManyCurrentMovimentacoes()->execute()).value_or(std::vector<Movimentacao>{});
    ASSERT_EQ(movimentacoes.size(), 2U);
    EXPECT_EQ(movimentacoes[0].tipo, TipoMovimentacao::sangria);   // the newer one
    EXPECT_EQ(movimentacoes[0].descricao, QStringLiteral("Depósito"));
    EXPECT_EQ(movimentacoes[1].nomeResponsavel, QStringLiteral("Ana Gerente"));
    // 19 + 50 put in - 30.5 taken out = 38.5.
    EXPECT_DOUBLE_EQ(runTask(makeGetCurrentOperacao()->execute()).resumoCaixa.valorLiquidoDinheiroCaixa, 38.5);

    // The 40 is the amount declared at closing, deliberately different from the 38.5 in the
    // register so that the difference isn't zero.
    const EncerraOperacaoRes encerrada = runTask(makeEncerraCurrentOperacaoUseCase()->execute(kAnaGerente, 40));
    EXPECT_EQ(encerrada.operacaoCaixaTerminalId, aberta.id.value_or(QString()));
    EXPECT_THROW((void)runTask(makeGetCurrentOperacao()->execute()), NotFoundDomainError);
    // Closed: the movement lists know no operation either.
    EXPECT_FALSE(runTask(makeFindManyCurrentMovimentacoes()->execute()).has_value());

    const std::vector<FindManyOperacoesFinalizadasRes> historico = runTask(makeFindManyOperacoesFinalizadas()->execute());
    // Exactly one entry also means that the seed brings no finished operation of its own.
    ASSERT_EQ(historico.size(), 1U);
    EXPECT_EQ(historico[0].id, encerrada.operacaoCaixaTerminalId);
    EXPECT_TRUE(historico[0].dataFechamento);

    const OperacaoCaixa fechada = runTask(makeGetOperacaoByIdUseCase()->execute(encerrada.operacaoCaixaTerminalId));
    EXPECT_EQ(fechada.status, StatusOperacaoCaixa::fechado);
    ASSERT_TRUE(fechada.resumoFechamento);
    // Declared minus expected: 40 - 38.5 = 1.5, positive when there is more cash than the register
    // accounts for.
    EXPECT_DOUBLE_EQ(fechada.resumoFechamento->diferencaValorFornecidoEValorCaixa, 1.5);
    EXPECT_EQ(fechada.resumoFechamento->responsavelFechamento, QStringLiteral("Ana Gerente"));
}

} // namespace
} // namespace pdv
