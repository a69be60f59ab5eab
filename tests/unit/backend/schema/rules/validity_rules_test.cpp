/*
 * Checks the filters that decide which sale lines, fees and payments count. They are templates, so
 * the first tests feed them small local structs that offer just the getters the rules read, and
 * the last test repeats the check with the real sale records. Results are compared as lists of
 * ids, which shows both what was kept and in which order.
 */
#include "backend/schema/rules/validity_rules.h"

#include "backend/schema/structs/fee_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <QList>

#include <gtest/gtest.h>

namespace pdv {
namespace {

// The least a line and a payment offer the filters; the domain entities and the sale records offer the same.
struct Linha {
    QString id;
    bool removidoFlag = false;
    [[nodiscard]] bool removido() const { return removidoFlag; }
};

/// A payment whose three flags may each be absent, as the domain entity's are.
struct Pagamento {
    QString id;
    // An absent flag is a state of its own here; the payment test below fixes how the rules read
    // it.
    std::optional<bool> canceladoFlag, tefUsed, tefConfirmed;
    [[nodiscard]] std::optional<bool> cancelado() const { return canceladoFlag; }
    [[nodiscard]] std::optional<bool> isTefUsed() const { return tefUsed; }
    [[nodiscard]] std::optional<bool> isTefConfirmed() const { return tefConfirmed; }
};

// Reads the public id member of the local structs; the records need recordIds further down, since
// they expose id() as a getter.
template <class T>
QStringList idsOf(const std::vector<T> &items) {
    QStringList ids;
    for (const T &item : items) ids.append(item.id);
    return ids;
}

// Passes a QList and gets a std::vector back, so the filter is not tied to one container.
TEST(ProdutosLancadosRules, leavesRemovedLinesOutAndKeepsTheOrder) {
    const QList<Linha> lines{{"a", false}, {"b", true}, {"c", false}};
    EXPECT_EQ(idsOf(ProdutosLancadosRules::getValidos(lines)), (QStringList{"a", "c"}));
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(ProdutosLancadosRules::getValidos(std::vector<Linha>{}).empty());
}

// Fee "c" has quantity 0 and must stay: only a removal time takes a fee out.
TEST(TaxasLancadasRules, leavesFeesWithARemovalTimeOutWhateverTheirQuantity) {
    const std::vector<TaxaLancadaEntityStruct> fees{
        TaxaLancadaEntityStruct({.id = QStringLiteral("a"), .quantidade = 2}),
        TaxaLancadaEntityStruct({.id = QStringLiteral("b"), .quantidade = 1, .dataRemocao = QDateTime::currentDateTime()}),
        TaxaLancadaEntityStruct({.id = QStringLiteral("c"), .quantidade = 0}),
    };
    const auto validas = TaxasLancadasRules::getValidos(fees);
    // Fatal, because the next lines index the result.
    ASSERT_EQ(validas.size(), 2u);
    EXPECT_EQ(validas[0].id(), QStringLiteral("a"));
    EXPECT_EQ(validas[1].id(), QStringLiteral("c"));
}

// An absent flag counts as false throughout. So "semFlags" is kept as an ordinary payment that was
// not cancelled, while "tefSemConfirmacao" is dropped because a missing confirmation is no
// confirmation. Cancelling outweighs a confirmed terminal payment.
TEST(PagamentoRules, aTerminalPaymentCountsOnlyOnceConfirmedAndACancelledOneNever) {
    const std::vector<Pagamento> payments{
        {"dinheiro", false, false, std::nullopt},
        {"semFlags", std::nullopt, std::nullopt, std::nullopt},
        {"tefSemConfirmacao", false, true, std::nullopt},
        {"tefNaoConfirmado", false, true, false},
        {"tefConfirmado", false, true, true},
        {"cancelado", true, false, false},
        {"tefConfirmadoCancelado", true, true, true},
    };
    EXPECT_EQ(idsOf(PagamentoRules::getValidos(payments)), (QStringList{"dinheiro", "semFlags", "tefConfirmado"}));
}

} // namespace
} // namespace pdv

namespace pdv {
namespace {

template <class T>
QStringList recordIds(const std::vector<T> &records) {
    QStringList ids;
    for (const T &record : records) ids.append(record.id());
    return ids;
}

TEST(ValidityRulesOnRecords, theSaleRecordsAnswerTheFiltersThroughTheirGetters) {
    // Line "a" leaves removido unset and "c" sets it to false; both must pass.
    const std::vector<ProdutoLancadoEntityStruct> lines{
        ProdutoLancadoEntityStruct({.id = QStringLiteral("a")}),
        ProdutoLancadoEntityStruct({.id = QStringLiteral("b"), .removido = true}),
        ProdutoLancadoEntityStruct({.id = QStringLiteral("c"), .removido = false}),
    };
    EXPECT_EQ(recordIds(ProdutosLancadosRules::getValidos(lines)), (QStringList{"a", "c"}));

    const std::vector<PagamentoEntityStruct> payments{
        PagamentoEntityStruct({.id = QStringLiteral("dinheiro")}),
        PagamentoEntityStruct({.id = QStringLiteral("tefPendente"), .isTefUsed = true}),
        PagamentoEntityStruct({.id = QStringLiteral("tefConfirmado"), .isTefUsed = true, .isTefConfirmed = true}),
        PagamentoEntityStruct({.id = QStringLiteral("cancelado"), .cancelado = true}),
    };
    EXPECT_EQ(recordIds(PagamentoRules::getValidos(payments)), (QStringList{"dinheiro", "tefConfirmado"}));
    // Asks about the pending terminal payment on its own, so the single check and the list filter
    // have to agree.
    EXPECT_FALSE(PagamentoRules::isValido(payments[1]));
}

} // namespace
} // namespace pdv
