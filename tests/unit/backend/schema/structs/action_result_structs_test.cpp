/*
 * Covers the records that actions return: a success flag and message, in some cases with the sale
 * or line they changed. The tests look at which keys each form writes, how an absent sale or line
 * reads, and which inputs are refused. Many comparisons go through keysOf, so they fix the order
 * of the keys as well as their presence.
 */
#include "backend/schema/structs/action_result_structs.h"

#include "../schema_test_support.h"
#include "backend/schema/util/param_serialization.h"
#include "sale_fixture.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::keysOf;
using test::t;

TEST(TryBaseOutputStruct, maybeFromMapReadsMapsOnly) {
    const auto sucesso = TryBaseOutputStruct::maybeFromMap(Json{{"success", true}});
    ASSERT_TRUE(sucesso.has_value());
    EXPECT_TRUE(sucesso->success());
    EXPECT_EQ(sucesso->message(), QString());
    // An unset message reads as an empty text, so hasMessage is the way to tell the two apart.
    EXPECT_FALSE(sucesso->hasMessage());
    // The unknown key "id" is ignored and does not make the read fail.
    EXPECT_EQ(TryBaseOutputStruct::maybeFromMap(Json{{"message", "Usuário atualizado"}, {"id", 3}})->message(),
              QStringLiteral("Usuário atualizado"));
    // Anything but a map gives nothing without throwing, even an array that holds a valid map.
    for (const Json &other : {Json::array({Json{{"success", true}}}), Json("ok"), Json(nullptr), Json(true)}) {
        EXPECT_FALSE(TryBaseOutputStruct::maybeFromMap(other).has_value()) << other.dump();
    }
    // Here fromMap expects decoded values: the text "true" is not a boolean and a number is not a
    // message, so both throw.
    EXPECT_THROW((void)TryBaseOutputStruct::fromMap(Json{{"success", "true"}}), ValidationDomainError);
    EXPECT_THROW((void)TryBaseOutputStruct::fromMap(Json{{"message", 1}}), ValidationDomainError);
}

// A missing sale is left out of the map, yet the getter returns an empty sale, so callers need no
// null check.
TEST(TryModifyVendaOutputStruct, aFailureHasNoSaleKeyAndReadsAnEmptySale) {
    const TryModifyVendaOutputStruct falha(false, t("Venda não encontrada"));
    EXPECT_EQ(keysOf(falha.toMap()), (QStringList{"success", "message"}));
    EXPECT_EQ(falha.serialize(), QStringLiteral(R"({"success":"false","message":"Venda não encontrada"})"));
    EXPECT_EQ(falha.venda(), VendaEntityStruct());

    const TryModifyVendaOutputStruct comVendaVazia(false, t("Venda não encontrada"), VendaEntityStruct());
    // A missing sale and an empty one compare equal, and equal records must hash alike, even
    // though only one of them was given a sale.
    EXPECT_EQ(falha, comVendaVazia);
    EXPECT_EQ(falha.hashCode(), comVendaVazia.hashCode());

    const TryModifyVendaOutputStruct sucesso(true, t("ok"), test::vendaCompleta());
    EXPECT_EQ(keysOf(sucesso.toSerializableMap()), (QStringList{"success", "message", "venda"}));
    EXPECT_FALSE(sucesso.serialize().contains(QStringLiteral("password")));
}

TEST(TryModifyStructs, keepTheirRequiredFlagAndMessageInEveryForm) {
    const ProdutoLancadoEntityStruct linha = test::vendaCompleta().produtosLancados()[0];
    const TryModifyVendaProdutoOutputStruct vendaProduto(true, t("ok"), test::vendaCompleta(), linha);
    EXPECT_EQ(keysOf(vendaProduto.toMap()), (QStringList{"success", "message", "venda", "produtoLancado"}));
    EXPECT_EQ(TryModifyVendaProdutoOutputStruct(false, t("erro")).produtoLancado(), ProdutoLancadoEntityStruct());

    const TryModifyProdutoLancadoOuputStruct produto(true, t("sucesso"), linha);
    EXPECT_EQ(keysOf(produto.toSerializableMap()), (QStringList{"success", "message", "produtoLancado"}));
    // The two differ only in the success flag, which must be enough to make them unequal.
    EXPECT_FALSE(produto == TryModifyProdutoLancadoOuputStruct(false, t("sucesso"), linha));

    const AddProdutoOutputStruct adicionado(test::vendaCompleta(), linha);
    EXPECT_EQ(keysOf(adicionado.toMap()), (QStringList{"venda", "produtoLancado"}));
    // Unlike the records above, this one writes both keys even when the sale and the line are
    // empty.
    EXPECT_EQ(keysOf(AddProdutoOutputStruct(VendaEntityStruct(), ProdutoLancadoEntityStruct()).toMap()),
              (QStringList{"venda", "produtoLancado"}));
}

TEST(SalesActionReturnStruct, writesTheActionByName) {
    const SalesActionReturnStruct r({.actionType = schema::AvailableActionsInVenda::SetIdentificacao,
                                     .updatedVenda = VendaEntityStruct({.identificacao = t("Mesa da janela")})});
    const Json map = r.toSerializableMap();
    EXPECT_EQ(keysOf(map), (QStringList{"actionType", "updatedVenda"}));
    EXPECT_EQ(map["actionType"], "SetIdentificacao");
    EXPECT_EQ(SalesActionReturnStruct().updatedVenda(), VendaEntityStruct());
    // An enum has no default to fall back on, so an unset action stays absent, while the unset
    // sale reads as an empty one.
    EXPECT_FALSE(SalesActionReturnStruct().actionType().has_value());
}

TEST(NotificationInfoStruct, travelsAsARouteParameter) {
    const NotificationInfoStruct n({.type = schema::TiposDeNotificacao::warn, .tittle = t("Atenção"),
                                    .message = t("Pagamento não confirmado")});
    EXPECT_EQ(keysOf(n.toSerializableMap()), (QStringList{"type", "tittle", "message"}));
    // Serialising and reading back must restore the enum and the accented text unchanged.
    const auto back = deserializeParam<NotificationInfoStruct>(serializeParam(n));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, n);
    EXPECT_EQ(back->type(), schema::TiposDeNotificacao::warn);
    EXPECT_EQ(back->tittle(), QStringLiteral("Atenção"));
    // Names match by exact case, so "Warn" leaves the type unset instead of failing the whole
    // read.
    EXPECT_FALSE(NotificationInfoStruct::fromSerializableMap(Json{{"type", "Warn"}}).type().has_value());
}

} // namespace
} // namespace pdv
