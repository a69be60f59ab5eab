/*
 * Exercises a register of payments as a value that is replaced, not edited: adding, cancelling or
 * sending a payment to the terminal hands back a new register, and the tests go on using the older
 * ones to show they are unchanged. The fixture supplies a settable clock, an empty register and a
 * helper that adds a payment by form, remainder and typed amount. The remainder is an argument of
 * that call, so a test states it directly without building a sale. The later tests chain registers
 * from earlier results, then check what still counts towards the total and how a payment is
 * written to its struct.
 */
#include "backend/schema/structs/pagamento_structs.h"
#include "core/venda/domain/entities/registro_pagamentos_entity.h"
#include "core/venda/errors/venda_already_paid.h"
#include "unit/core/venda/sale_value_printer.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <limits>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::expectValidationError;
using test::meio;
using test::money;
using test::usuario;

const QString kMaior = QStringLiteral("Valor digitado maior que valor restante");

class RegistroPagamentos : public ::testing::Test {
protected:
    // The remainder comes in as text, so that a case such as 11.055 reaches the register as an
    // exact decimal, while the typed amount stays a double, as the method under test takes it.
    RegistroPagamentosEntity::Resultado pagar(const RegistroPagamentosEntity &registro, FormasPagamentoAceitas forma,
                                              const char *restante, double digitado) const {
        return registro.addNewPagamento(clock, meio(forma), usuario(), money(restante), digitado);
    }

    // Creation and cancellation dates come from here, so they can be compared exactly. The clock
    // stands at this time until a test moves it with setNow.
    VirtualTime clock{test::utc("2026-03-10T15:30:00.000Z")};
    // Const and shared by the calls within a test: every payment added to it must leave it empty,
    // otherwise the size of 1 expected after each table case would grow.
    const RegistroPagamentosEntity vazio = RegistroPagamentosEntity::create({});
};

TEST_F(RegistroPagamentos, amountTakenFromTheTypedValueOrTheRemainder) {
    struct Case {
        FormasPagamentoAceitas forma;
        const char *restante;
        double digitado;
        const char *pago;   // nullptr: refused as above the remainder
    };
    // A typed 0 means "pay what is left", so 30 on credit gives 30. Only cash may go above the
    // remainder. 12.125 is exact in binary, so its 12.13 shows that a half goes up, not to the
    // even digit. The limit is the rounded remainder: 11.06 is taken on 11.055, while 11.07 is
    // refused.
    const Case cases[] = {
        {FormasPagamentoAceitas::CREDIT, "30", 0, "30"},
        {FormasPagamentoAceitas::CREDIT, "30", 10, "10"},
        {FormasPagamentoAceitas::PIX, "20", 25, nullptr},
        {FormasPagamentoAceitas::MONEY, "20", 25, "25"},   // the excess is change
        {FormasPagamentoAceitas::MONEY, "0", 5, "5"},
        {FormasPagamentoAceitas::DEBIT, "0", 5, nullptr},
        {FormasPagamentoAceitas::DEBIT, "100", 12.345, "12.35"},   // 12.345 lies above the half in binary
        {FormasPagamentoAceitas::DEBIT, "100", 12.125, "12.13"},
        {FormasPagamentoAceitas::DEBIT, "11.055", 0, "11.06"},     // the remainder rounds as money does
        {FormasPagamentoAceitas::DEBIT, "11.055", 11.06, "11.06"},   // and so may be typed as shown
        {FormasPagamentoAceitas::DEBIT, "11.055", 11.07, nullptr},
    };
    for (const Case &c : cases) {
        // Names the failing case as "typed on remainder", for example "25 on 20", since all cases
        // share the same assertions.
        const auto trace = QStringLiteral("%1 on %2").arg(c.digitado).arg(QString::fromLatin1(c.restante)).toStdString();
        if (!c.pago) {
            expectValidationError([&] { (void)pagar(vazio, c.forma, c.restante, c.digitado); }, kMaior);
            continue;
        }
        const auto r = pagar(vazio, c.forma, c.restante, c.digitado);
        EXPECT_EQ(r.pagamento.valor(), money(c.pago)) << trace;
        // Fatal, because the next line indexes the first payment.
        ASSERT_EQ(r.registro.pagamentos().size(), 1u) << trace;
        EXPECT_EQ(r.registro.pagamentos()[0].id(), r.pagamento.id()) << trace;
        EXPECT_EQ(r.registro.totalPago(), money(c.pago)) << trace;
    }
}

// With nothing left, a typed 0 has no amount to stand for. 0.004 counts as paid too, since it
// rounds to 0.00. The exception depends on the zero: the table above accepts 5 in cash on a
// remainder of 0.
TEST_F(RegistroPagamentos, aTypedZeroOnAPaidSaleIsAlreadyPaid) {
    for (const char *restante : {"0", "-5", "0.004"}) {
        try {
            (void)pagar(vazio, FormasPagamentoAceitas::MONEY, restante, 0);
            // Not fatal, so the other remainders are still tried after one fails.
            ADD_FAILURE() << "paid again on " << restante;
        } catch (const VendaAlreadyPaid &e) {
            EXPECT_STREQ(e.what(), "Venda já está paga");
        }
    }
}

TEST_F(RegistroPagamentos, badTypedAmountsAreRefusedBeforeAnythingElse) {
    // Both amounts are negative and -1 is also above -10, so comparing with the remainder first
    // would give kMaior. The expected message therefore fixes the order of the two checks.
    expectValidationError([&] { (void)pagar(vazio, FormasPagamentoAceitas::CREDIT, "-10", -1); },
                          QStringLiteral("O valor da venda não pode ser negativo"));
    // Cash is the form that exposes these: it has no upper limit to stop infinity, and a
    // comparison with NaN is false, so a "greater than" test alone would let it through.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        expectValidationError([&] { (void)pagar(vazio, FormasPagamentoAceitas::MONEY, "10", bad); },
                              QStringLiteral("Valor inválido"));
    }
}

TEST_F(RegistroPagamentos, newPaymentsAreAppendedAndTheOldRegisterStays) {
    const auto primeiro = pagar(vazio, FormasPagamentoAceitas::CREDIT, "30", 10);
    // Built on the first result, not on the empty register. The typed 0 takes the whole 20, which
    // makes 10 + 20 = 30.
    const auto segundo = pagar(primeiro.registro, FormasPagamentoAceitas::MONEY, "20", 0);
    ASSERT_EQ(segundo.registro.pagamentos().size(), 2u);
    EXPECT_EQ(segundo.registro.pagamentos()[0].id(), primeiro.pagamento.id());
    EXPECT_EQ(segundo.registro.pagamentos()[1].id(), segundo.pagamento.id());
    EXPECT_EQ(segundo.registro.totalPago(), money("30"));
    EXPECT_EQ(primeiro.registro.pagamentos().size(), 1u);

    const PagamentoEntity &p = segundo.pagamento;
    // Text that is no UUID parses to a null one, whose version is not Random, so this checks the
    // format as well as the kind of id.
    EXPECT_EQ(QUuid::fromString(p.id()).version(), QUuid::Random);
    EXPECT_NE(p.id(), primeiro.pagamento.id());
    EXPECT_EQ(p.realizadoPor().id, QStringLiteral("user-1"));
    EXPECT_TRUE(p.meioPagamento().isMoney());
    EXPECT_FALSE(p.cancelado());
    EXPECT_FALSE(p.isTefUsed());
    EXPECT_EQ(p.isTefConfirmed(), false);
    EXPECT_EQ(p.dataCriacao(), test::utc("2026-03-10T15:30:00.000Z"));
    // Two QDateTime values are equal when they name the same instant, whatever their zone, so UTC
    // has to be checked apart.
    EXPECT_EQ(p.dataCriacao().timeSpec(), Qt::UTC);
}

TEST_F(RegistroPagamentos, cancelledPaymentsStayButNoLongerCount) {
    const auto a = pagar(vazio, FormasPagamentoAceitas::CREDIT, "30", 10);
    const auto b = pagar(a.registro, FormasPagamentoAceitas::PIX, "20", 5);
    // Moved half an hour on, so that a cancellation date copied from the creation date would be
    // noticed.
    clock.setNow(test::utc("2026-03-10T16:00:00.000Z"));
    const RegistroPagamentosEntity cancelado = b.registro.cancelPagamento(clock, a.pagamento.id(), usuario("gerente"));

    ASSERT_EQ(cancelado.pagamentos().size(), 2u);
    // The lookup finds cancelled payments too; only pagamentosValidos and the total leave them
    // out.
    const PagamentoEntity &p = cancelado.ensurePagamentoExists(a.pagamento.id());
    EXPECT_TRUE(p.cancelado());
    EXPECT_EQ(p.canceladoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(p.dataCancelamento(), test::utc("2026-03-10T16:00:00.000Z"));
    EXPECT_EQ(cancelado.totalPago(), money("5"));
    ASSERT_EQ(cancelado.pagamentosValidos().size(), 1u);
    EXPECT_EQ(cancelado.pagamentosValidos()[0].id(), b.pagamento.id());
    // The register from before the cancellation still counts 10 + 5 = 15, while the new one counts
    // 5.
    EXPECT_EQ(b.registro.totalPago(), money("15"));

    // A second cancellation is refused, so the first operator and date are not overwritten.
    expectValidationError([&] { (void)cancelado.cancelPagamento(clock, a.pagamento.id(), usuario()); },
                          QStringLiteral("Pagamento já está cancelado"));
}

TEST_F(RegistroPagamentos, aPaymentSentToTheTerminalCountsOnlyOnceConfirmed) {
    const auto a = pagar(vazio, FormasPagamentoAceitas::CREDIT, "30", 30);
    const auto tef = a.registro.convertPaymentToTef(a.pagamento.id(), QStringLiteral("tef-77"), Adquirente::Stone);
    EXPECT_TRUE(tef.pagamento.isTefUsed());
    EXPECT_EQ(tef.pagamento.isTefConfirmed(), false);
    EXPECT_EQ(tef.pagamento.tefIdentifier(), QStringLiteral("tef-77"));
    EXPECT_EQ(tef.pagamento.tefAdquirente(), Adquirente::Stone);
    // Conversion resets what counts: the 30 was paid before, and now waits for confirmation.
    // Counting it already would treat the sale as paid on an unanswered terminal.
    EXPECT_EQ(tef.registro.totalPago(), money("0"));
    EXPECT_TRUE(tef.registro.pagamentosValidos().empty());

    // A confirmed payment is put together by hand with the same id and value, because conversion
    // leaves it unconfirmed. Only the flags differ in what decides whether it counts.
    PagamentoEntity::Data confirmado{.id = tef.pagamento.id(),
                                     .valor = tef.pagamento.valor(),
                                     .isTefUsed = true,
                                     .isTefConfirmed = true};
    const auto registro = RegistroPagamentosEntity::create({PagamentoEntity(confirmado)});
    EXPECT_EQ(registro.totalPago(), money("30"));
}

TEST_F(RegistroPagamentos, unknownIdsAreNotFound) {
    // The register holds one payment, so the lookup has to reject it by id and cannot fail merely
    // for being empty.
    const auto a = pagar(vazio, FormasPagamentoAceitas::CREDIT, "30", 30);
    const QString esperado = QStringLiteral("Pagamento com id nada não encontrado");
    // The message must carry the id asked for. An exception of another type is not caught here and
    // fails the test by itself.
    const auto expectNotFound = [&](auto &&action) {
        try {
            action();
            ADD_FAILURE() << "nothing thrown";
        } catch (const NotFoundDomainError &e) {
            EXPECT_EQ(e.message(), esperado);
        }
    };
    expectNotFound([&] { (void)a.registro.ensurePagamentoExists(QStringLiteral("nada")); });
    expectNotFound([&] { (void)a.registro.cancelPagamento(clock, QStringLiteral("nada"), usuario()); });
    expectNotFound([&] { (void)a.registro.convertPaymentToTef(QStringLiteral("nada"), {}, Adquirente::Cielo); });
}

TEST_F(RegistroPagamentos, paymentToStructWritesCodesAndLocalTimes) {
    const auto a = pagar(vazio, FormasPagamentoAceitas::CREDIT, "30", 12.5);
    const PagamentoEntityStruct novo = a.pagamento.toStruct();
    EXPECT_EQ(novo.id(), a.pagamento.id());
    EXPECT_EQ(novo.valor(), 12.5);
    EXPECT_EQ(novo.realizadoPor().id(), QStringLiteral("user-1"));
    EXPECT_EQ(novo.meioPagamento().formaPagamentoFiscal().nome(), QStringLiteral("cartao_credito"));
    EXPECT_EQ(novo.meioPagamento().formaPagamentoFiscal().nomeFormatado(), QStringLiteral("Cartão de Crédito"));
    EXPECT_EQ(novo.meioPagamento().tipoParcelamento(), QStringLiteral("jurosCliente"));
    EXPECT_FALSE(novo.cancelado());
    // The has... checks tell a field left unset from one written as empty text or a null date.
    EXPECT_FALSE(novo.hasCanceladoPor());
    EXPECT_FALSE(novo.hasDataCancelamento());
    EXPECT_FALSE(novo.hasTefAdquirente());
    EXPECT_FALSE(novo.hasTipoIntegracao());
    EXPECT_FALSE(novo.hasBandeiraCartao());
    // The entity keeps UTC and the struct carries local time. The next check shows that only the
    // zone changes, not the instant.
    EXPECT_EQ(novo.dataCriacao()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*novo.dataCriacao(), test::utc("2026-03-10T15:30:00.000Z"));

    // Fills the optional fields that the first payment lacks. Designated initializers must follow
    // the declaration order of Data, so a new field has to go in its place.
    PagamentoEntity::Data d{.id = QStringLiteral("p"),
                            .valor = money("10"),
                            .cancelado = true,
                            .canceladoPor = usuario("gerente"),
                            .codigoAutorizacao = QStringLiteral("A1"),
                            .cnpjAdquirente = QStringLiteral("16501555000157"),
                            .tipoIntegracao = TipoIntegracaoPagamento::Integrado,
                            .bandeiraCartao = BandeiraCartao(BandeirasDisponiveis::mastercard),
                            .isTefUsed = true,
                            .isTefConfirmed = true,
                            .tefIdentifier = QStringLiteral("tef-1"),
                            .tefAdquirente = Adquirente::PagSeguro,
                            .dataCriacao = test::utc("2026-03-10T15:30:00.000Z"),
                            .dataCancelamento = test::utc("2026-03-10T16:00:00.000Z")};
    // Enumerated values leave as text codes: Integrado becomes "1", mastercard "02" and PagSeguro
    // "pagseguro". A change to these strings changes what readers of the struct receive.
    const PagamentoEntityStruct completo = PagamentoEntity(d).toStruct();
    EXPECT_EQ(completo.canceladoPor().id(), QStringLiteral("gerente"));
    EXPECT_EQ(completo.tefAdquirente(), QStringLiteral("pagseguro"));
    EXPECT_EQ(completo.tipoIntegracao(), QStringLiteral("1"));
    EXPECT_EQ(completo.bandeiraCartao(), QStringLiteral("02"));
    EXPECT_EQ(completo.codigoAutorizacao(), QStringLiteral("A1"));
    EXPECT_EQ(completo.cnpjAdquirente(), QStringLiteral("16501555000157"));
    EXPECT_TRUE(completo.isTefConfirmed());
    EXPECT_EQ(completo.tefIdentifier(), QStringLiteral("tef-1"));
    EXPECT_EQ(completo.dataCancelamento()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*completo.dataCancelamento(), test::utc("2026-03-10T16:00:00.000Z"));
}

} // namespace
} // namespace pdv
