/*
 * Checks payments, their means, the fiscal form and the fiscal summary. Empty records show the
 * defaults that getters supply, while records from the shared sale fixture are filled far enough
 * to list every expected key. Key lists are compared as QStringList, so order counts as well as
 * presence. Equality is tested in both directions: unset against default, and changed against
 * unchanged.
 */
#include "backend/schema/structs/pagamento_structs.h"

#include "../schema_test_support.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::keysOf;
using test::t;

TEST(PagamentoEntityStruct, anEmptyMapIsAZeroPaymentWithAnEmptyMeans) {
    // An empty object is valid input: reading it sets nothing, and the getters answer with zero,
    // false or an empty nested record.
    const PagamentoEntityStruct p = PagamentoEntityStruct::fromSerializableMap(Json::object());
    EXPECT_EQ(p.valor(), 0.0);
    EXPECT_FALSE(p.cancelado());
    EXPECT_FALSE(p.isTefUsed());
    EXPECT_FALSE(p.isTefConfirmed());
    // The default reaches through the nesting, as an unset means of payment reads as an empty one,
    // which in turn reads "jurosCliente".
    EXPECT_EQ(p.meioPagamento().tipoParcelamento(), QStringLiteral("jurosCliente"));
    EXPECT_EQ(p.meioPagamento().formaPagamentoFiscal(), FormaPagamentoFiscalStruct());
    EXPECT_EQ(p.realizadoPor(), UsuarioPdvEntityStruct());
    // The defaults seen above come from the getters alone; the record itself still holds no value
    // to list.
    EXPECT_TRUE(p.toMap().empty());
}

TEST(PagamentoEntityStruct, holdsItsSixteenKeysInOrderAndRoundTrips) {
    // The third payment of the fixture has all sixteen members set, including the one who
    // cancelled it; a payment with any of them unset would give a shorter key list.
    const PagamentoEntityStruct p = test::vendaCompleta().pagamentos()[2];
    const QStringList keys{"id", "valor", "realizadoPor", "meioPagamento", "cancelado", "canceladoPor",
                           "dataCriacao", "dataCancelamento", "isTefUsed", "isTefConfirmed", "tefIdentifier",
                           "tefAdquirente", "codigoAutorizacao", "cnpjAdquirente", "tipoIntegracao", "bandeiraCartao"};
    EXPECT_EQ(keysOf(p.toMap()), keys);
    EXPECT_EQ(keysOf(p.toSerializableMap()), keys);
    const PagamentoEntityStruct back = PagamentoEntityStruct::fromSerializableMap(p.toSerializableMap());
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.canceladoPor().nome(), QStringLiteral("Bruno"));
    EXPECT_EQ(back.bandeiraCartao(), QStringLiteral("visa"));
}

TEST(MeioPagamentoEntityStruct, anUnsetInstalmentKindReadsAndComparesAsTheCustomerBearingIt) {
    // The three differ only in tipoParcelamento: unset, the default given outright, and the other
    // kind. The first two must be equal and hash alike, and the third must not match.
    const MeioPagamentoEntityStruct unset({.id = t("mp")});
    const MeioPagamentoEntityStruct cliente({.id = t("mp"), .tipoParcelamento = t("jurosCliente")});
    const MeioPagamentoEntityStruct vendedor({.id = t("mp"), .tipoParcelamento = t("jurosVendedor")});
    EXPECT_EQ(unset.tipoParcelamento(), QStringLiteral("jurosCliente"));
    EXPECT_EQ(unset, cliente);
    EXPECT_EQ(unset.hashCode(), cliente.hashCode());
    EXPECT_FALSE(unset == vendedor);
    // The default is the getter's: it is never written out.
    EXPECT_FALSE(unset.toSerializableMap().contains("tipoParcelamento"));
    // Once the kind is set it is written, even though an unset one is not.
    EXPECT_EQ(keysOf(test::meioCredito().toSerializableMap()),
              (QStringList{"id", "nome", "tefAtivo", "isParcelavel", "tipoParcelamento", "formaPagamentoFiscal"}));
    EXPECT_EQ(MeioPagamentoEntityStruct::fromSerializableMap(test::meioCredito().toSerializableMap()), test::meioCredito());
}

// Known codes map to a display name. A code without one comes back unchanged, as "boleto" does,
// and an empty code stays empty.
TEST(FormaPagamentoFiscalStruct, namesEachFormCodeForDisplay) {
    const std::pair<const char *, const char *> cases[] = {
        {"cartao_credito", "Cartão de Crédito"}, {"cartao_debito", "Cartão de Débito"}, {"pix", "PIX"},
        {"dinheiro", "Dinheiro"}, {"vale_alimentacao", "Vale Alimentação"}, {"vale_refeicao", "Vale Refeição"},
        {"vale_presente", "Vale Presente"}, {"vale_combustivel", "Vale Combustível"}, {"boleto", "boleto"}, {"", ""},
    };
    for (const auto &[codigo, nome] : cases) {
        // The code is added to the failure message, since the loop would otherwise not show which
        // pair failed.
        EXPECT_EQ(FormaPagamentoFiscalStruct::nomeFormatadoDe(t(codigo)), t(nome)) << codigo;
    }
}

TEST(FormaPagamentoFiscalStruct, carriesTheDisplayNameInBothMaps) {
    // nomeFormatado is a stored member here, given by the caller and written beside nome, so both
    // maps carry it.
    const FormaPagamentoFiscalStruct f({.nome = t("pix"), .nomeFormatado = t("PIX"), .codigoFiscal = t("17")});
    EXPECT_EQ(keysOf(f.toMap()), (QStringList{"nome", "nomeFormatado", "codigoFiscal"}));
    EXPECT_EQ(f.serialize(), QStringLiteral(R"({"nome":"pix","nomeFormatado":"PIX","codigoFiscal":"17"})"));
    EXPECT_EQ(FormaPagamentoFiscalStruct::fromSerializableMap(f.toSerializableMap()), f);
}

TEST(ResumoFiscalEntityStruct, keepsItsSixteenKeysAndTellsAChangedSummaryApart) {
    const ResumoFiscalEntityStruct r = test::vendaCompleta().resumoFiscal();
    const QStringList keys{"id", "status", "numero", "serie", "dataEmissao", "tipoDoc", "modelo", "documentoFiscalId",
                           "chaveFiscal", "retornoSefaz", "codigoRetorno", "empresaId", "vendaId", "dataCriacao",
                           "dataUltimaModificacao", "terminalId"};
    EXPECT_EQ(keysOf(r.toSerializableMap()), keys);
    EXPECT_EQ(ResumoFiscalEntityStruct::fromSerializableMap(r.toSerializableMap()), r);
    // Changing only the status of a copy proves that this single member takes part in equality.
    ResumoFiscalEntityStruct cancelada = r;
    cancelada.setStatus(t("CANCELADA"));
    EXPECT_FALSE(cancelada == r);
    // Unset document number and model read as 0, so 0 cannot be told from unset through these
    // getters.
    EXPECT_EQ(ResumoFiscalEntityStruct().numero(), 0);
    EXPECT_EQ(ResumoFiscalEntityStruct().modelo(), 0);
}

} // namespace
} // namespace pdv
