// The payment cancel action over a real database: what it answers and what it leaves stored.
#include "app_kit/actions/pagamento_actions.h"
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::pagamento_actions_test {
namespace {

using test::runTask;
using test::utc;

// Every test starts from a counter sale with one line, paid in cash through the real payment use
// case, and from a manager whose profile grants remover_pagamento. The tests cancel that payment
// through the action and compare its answer with the cancelado column in the database.
class PagamentoCancelActionTest : public test::VendaDbFixture {
protected:
    PagamentoCancelActionTest() {
        clock.setNow(utc("2026-03-10T16:00:00.000Z"));
        // The app state outlives a single test, so it is reset before being loaded with this
        // fixture's terminal and company.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
        // The profile and the user that refers to it must be stored before authorizeByPassword
        // below looks up 9999.
        putPerfil(QStringLiteral("pode-remover"), {QStringLiteral("remover_pagamento")});
        putUsuario(QStringLiteral("gerente"), QStringLiteral("Gerente"), QStringLiteral("9999"),
                   QStringLiteral("pode-remover"));
        const VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
        const VendaPtr paga = runTask(makeProcessPaymentUseCase(PersistenceLocation::local, databases, acquirer, clock)
                                          ->execute(test::meio(pagamento::FormasPagamentoAceitas::MONEY), venda,
                                                    test::usuario(), 5));
        // Taken from the use case's result, so its payment id is that of the stored row.
        vendaPaga = VendaDomainPresenter::toStruct(*paga);
        gerente = runTask(makeCancelPayment(PersistenceLocation::local, databases, clock)
                              ->authorizeByPassword(QStringLiteral("9999")))
                      .toStruct();
    }
    // The body runs before the members are destroyed, so events still pending are handled while
    // the databases and the clock exist.
    ~PagamentoCancelActionTest() override {
        TovraAppState::markNotLoaded();
        test::drainEvents();
    }

    TryModifyVendaOutputStruct cancelar(const UsuarioPdvEntityStruct &usuario, const QString &pagamentoId) {
        return runTask(pagamentoCancelPagamentoAction(databases, clock, vendaPaga, usuario, pagamentoId));
    }
    // The query has no filter and the row is used unchecked: it relies on the constructor having
    // stored exactly one payment.
    QString canceladoGravado() {
        return c().selectFirst(QStringLiteral("SELECT cancelado FROM pagamento"))->at(0).toText();
    }

    std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    std::shared_ptr<test::FakePaymentService> acquirer = std::make_shared<test::FakePaymentService>();
    VendaEntityStruct vendaPaga;
    UsuarioPdvEntityStruct gerente;
};

TEST_F(PagamentoCancelActionTest, cancelsAndAnswersTheSaleReadBack) {
    const QString id = vendaPaga.pagamentos().at(0).id();
    const TryModifyVendaOutputStruct result = cancelar(gerente, id);
    EXPECT_TRUE(result.success());
    EXPECT_EQ(result.message(), QStringLiteral("Pagamento cancelado"));
    ASSERT_TRUE(result.hasVenda());
    ASSERT_EQ(result.venda().pagamentos().size(), 1u);
    EXPECT_TRUE(result.venda().pagamentos()[0].cancelado());
    // Read from the table itself, so a flag changed only in the returned sale would not pass.
    EXPECT_EQ(canceladoGravado(), QStringLiteral("1"));
}

TEST_F(PagamentoCancelActionTest, aRefusalIsAnsweredAsAFailureWithItsTextAndNothingIsStored) {
    const QString id = vendaPaga.pagamentos().at(0).id();
    struct Case {
        UsuarioPdvEntityStruct usuario;
        QString pagamentoId;
    };
    // Each case breaks one condition: a user without the permission on a real payment, then the
    // authorised manager with a null payment id.
    for (const Case &c : {Case{test::usuario().toStruct(), id}, Case{gerente, QString()}}) {
        const TryModifyVendaOutputStruct result = cancelar(c.usuario, c.pagamentoId);
        EXPECT_FALSE(result.success()) << c.pagamentoId.toStdString();
        EXPECT_FALSE(result.message().isEmpty());
        EXPECT_FALSE(result.hasVenda());
    }
    EXPECT_EQ(cancelar(test::usuario().toStruct(), id).message(), QStringLiteral("Usuário não possui permissão"));
    // Checked after all three refused calls: the payment row is still there and still not
    // cancelled.
    EXPECT_EQ(canceladoGravado(), QStringLiteral("0"));
}

} // namespace
} // namespace pdv::pagamento_actions_test
