// Taking and cancelling payments over a real database, with the acquirer scripted: what is stored, and
// when the acquirer is reached.
#include "core/pdv_application/factories/make_payment_use_cases.h"
#include "core/pdv_application/use_cases/payment_use_cases.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_payment_service.h"
#include "fakes/fixed_database_source.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

namespace pdv::payment_use_cases_test {
namespace {

using test::runTask;
using test::utc;
using test::vendaErrorMessage;

// Each test works on the one database the base fixture opens and on one scripted acquirer, both
// shared with every use case built here, so stored rows can be compared with what the acquirer was
// handed.
class PaymentUseCasesTest : public test::VendaDbFixture {
protected:
    PaymentUseCasesTest() {
        clock.setNow(utc("2026-03-10T16:00:00.000Z"));
        // The app state sits behind static calls and outlives a fixture. It is cleared before init
        // and again in the destructor, so that no test runs on the terminal and company left by
        // another.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
    }
    ~PaymentUseCasesTest() override {
        TovraAppState::markNotLoaded();
        // The destructor body runs before the members are destroyed, so events still queued are
        // delivered while the database source and the acquirer exist.
        test::drainEvents();
    }

    std::shared_ptr<ProcessPaymentUseCase> processar() {
        return makeProcessPaymentUseCase(PersistenceLocation::local, databases, acquirer, clock);
    }

    /// The payment rows as the acquirer would find them: tef used, confirmed, identifier, acquirer, cancelled.
    QStringList pagamentos() {
        QStringList out;
        for (const sql::SqlRow &row : c().select(QStringLiteral(
                 "SELECT is_tef_used, is_tef_confirmed, tef_identifier, tef_adquirente, cancelado, valor FROM pagamento "
                 "ORDER BY data_criacao"))) {
            QStringList cells;
            // NULL is printed as "-", which keeps a missing identifier apart from an empty one.
            // The sixth cell is the amount: a cash payment of 5 reads "0 0 - - 0 5".
            for (int i = 0; i < 6; ++i) cells << (row.at(i).isNull() ? QStringLiteral("-") : row.at(i).toText());
            out << cells.join(u' ');
        }
        return out;
    }

    std::shared_ptr<const AppDatabaseSource> databases = std::make_shared<test::FixedDatabaseSource>(db);
    std::shared_ptr<test::FakePaymentService> acquirer = std::make_shared<test::FakePaymentService>();
};

TEST_F(PaymentUseCasesTest, aCardPaymentIsStoredUnconfirmedBeforeTheAcquirerIsStarted) {
    acquirer->tef = true;
    QStringList storedWhenStarted;
    // The callback reads the table at the moment the acquirer is called, so a row captured here
    // must have been written before that call. A read after execute could not show the order.
    acquirer->onProcess = [&](const PagamentoEntity &) { storedWhenStarted = pagamentos(); };
    const VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));

    const VendaPtr armazenada = runTask(
        processar()->execute(test::meio(pagamento::FormasPagamentoAceitas::CREDIT), venda, test::usuario(), 0));

    // The amount passed was 0 and the row holds 13, while the 5 passed in the next test is stored
    // as 5: zero asks for whatever the sale still owes. The second cell is 0 because the payment
    // is stored before any confirmation.
    EXPECT_EQ(storedWhenStarted, QStringList{QStringLiteral("1 0 4815162342 stone 0 13")});
    ASSERT_EQ(acquirer->processed.size(), 1u);
    EXPECT_EQ(acquirer->processed[0].tefIdentifier(), QStringLiteral("4815162342"));
    EXPECT_EQ(acquirer->processed[0].tefAdquirente(), Adquirente::Stone);
    // What comes back is what was read from the database, not the sale handed in.
    ASSERT_EQ(armazenada->pagamentos().size(), 1u);
    const PagamentoEntity &pago = armazenada->pagamentos()[0];
    EXPECT_TRUE(pago.isTefUsed());
    EXPECT_EQ(pago.isTefConfirmed(), false);
    // The matching id ties the stored row to the payment the acquirer received, so a later
    // confirmation can find it.
    EXPECT_EQ(pago.id(), acquirer->processed[0].id());
}

TEST_F(PaymentUseCasesTest, aPaymentThatDoesNotGoToTheTerminalIsOnlyStored) {
    const VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    const VendaPtr armazenada = runTask(
        processar()->execute(test::meio(pagamento::FormasPagamentoAceitas::MONEY), venda, test::usuario(), 5));
    EXPECT_TRUE(acquirer->processed.empty());
    // The fake is left at its own tef setting here. The two dashes show that neither an identifier
    // nor an acquirer is written for a payment kept off the terminal.
    EXPECT_EQ(pagamentos(), QStringList{QStringLiteral("0 0 - - 0 5")});
    EXPECT_EQ(armazenada->pagamentos().size(), 1u);
}

TEST_F(PaymentUseCasesTest, theRestOfAPaidSaleGivesTheSaleBackUnstored) {
    acquirer->tef = true;
    const VendaPtr venda = ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}));
    // The cash payment covers the whole sale in memory only; nothing has been written when the use
    // case receives it. The next request for the rest therefore has nothing left to charge.
    const VendaPtr paga =
        venda->addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY), test::usuario(), 0).venda;
    const VendaPtr devolvida = runTask(
        processar()->execute(test::meio(pagamento::FormasPagamentoAceitas::CREDIT), paga, test::usuario(), 0));
    EXPECT_EQ(devolvida, paga);
    // An empty table shows that the early return comes before the sale itself is saved, not merely
    // before the payment is.
    EXPECT_EQ(count(QStringLiteral("venda")), 0);
    EXPECT_TRUE(acquirer->processed.empty());
}

TEST_F(PaymentUseCasesTest, cancellingNeedsThePermissionBeforeAnythingIsStored) {
    // The permission belongs to the profile, and the user gains it by pointing at that profile, so
    // the profile is put first.
    putPerfil(QStringLiteral("pode-remover"), {QStringLiteral("remover_pagamento")});
    putUsuario(QStringLiteral("gerente"), QStringLiteral("Gerente"), QStringLiteral("9999"), QStringLiteral("pode-remover"));
    const VendaPtr venda = runTask(processar()->execute(test::meio(pagamento::FormasPagamentoAceitas::MONEY),
                                                        ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")})),
                                                        test::usuario(), 5));
    const QString pagamentoId = venda->pagamentos()[0].id();
    const auto cancelar = makeCancelPayment(PersistenceLocation::local, databases, clock);

    // The fixture's operator has a profile without the flag.
    EXPECT_EQ(vendaErrorMessage([&] { (void)runTask(cancelar->execute(venda, pagamentoId, test::usuario())); }),
              QStringLiteral("Usuário não possui permissão"));
    // The refusal must leave the row as it was: the fifth cell is still 0.
    EXPECT_EQ(pagamentos(), QStringList{QStringLiteral("0 0 - - 0 5")});

    // The password yields the user who holds the permission, and that user, not the operator, is
    // then passed to execute and recorded as the one who cancelled.
    const UsuarioPdvEntity gerente = runTask(cancelar->authorizeByPassword(QStringLiteral("9999")));
    const VendaPtr cancelada = runTask(cancelar->execute(venda, pagamentoId, gerente));
    // Cancelling keeps the row and its amount of 5; only the fifth cell turns from 0 to 1.
    EXPECT_EQ(pagamentos(), QStringList{QStringLiteral("0 0 - - 1 5")});
    EXPECT_TRUE(cancelada->pagamentos()[0].cancelado());
    EXPECT_EQ(c().selectFirst(QStringLiteral("SELECT cancelado_por_id FROM pagamento"))->at(0).toText(),
              QStringLiteral("gerente"));
}

TEST_F(PaymentUseCasesTest, factoriesRefuseWhileNoDatabaseIsOpen) {
    // A source built without a database stands for the time before one is opened.
    const auto fechado = std::make_shared<test::FixedDatabaseSource>();
    // The error comes from the factory itself: no execute is called, so a use case without a
    // database is never handed out.
    EXPECT_EQ(vendaErrorMessage([&] { (void)makeProcessPaymentUseCase(PersistenceLocation::local, fechado, acquirer, clock); }),
              QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    EXPECT_EQ(vendaErrorMessage([&] { (void)makeCancelPayment(PersistenceLocation::local, fechado, clock); }),
              QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    EXPECT_EQ(vendaErrorMessage([&] { (void)makeConfirmTefPaymentUseCase(PersistenceLocation::local, *fechado); }),
              QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
}

} // namespace
} // namespace pdv::payment_use_cases_test
