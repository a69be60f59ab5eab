/*
 * Covers the user profile, the user, the client and the address. It fixes two rules that other
 * code can depend on: an unset cancellation-reason flag means true, and a user's password can be
 * read in but is left out of ordinary output and of equality. Nested records and lists are checked
 * both for how they read when unset and for surviving the text form. Key lists are compared in
 * order.
 */
#include "backend/schema/structs/pessoa_structs.h"

#include "../schema_test_support.h"
#include "backend/schema/util/param_serialization.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::keysOf;
using test::t;

// Of the flags checked here, exigirMotivoCancelamento alone defaults to true, so a missing profile
// asks for a reason; the permissions default to false. The has method still reports that the flag
// was never set.
TEST(PerfilPdvEntityStruct, anEmptyProfileRequiresAReasonAndGrantsNothingElse) {
    const PerfilPdvEntityStruct p;
    EXPECT_TRUE(p.exigirMotivoCancelamento());
    EXPECT_FALSE(p.hasExigirMotivoCancelamento());
    EXPECT_FALSE(p.cancelarVenda());
    EXPECT_FALSE(p.removerTaxa());
    EXPECT_EQ(p.role(), QString());
    EXPECT_TRUE(p.acessoMeiosPagamento().empty());
    EXPECT_TRUE(p.toMap().empty());
    EXPECT_EQ(p.serialize(), QStringLiteral("{}"));
}

// Equality and hash compare the value the getter gives, so unset and true are one and the same.
TEST(PerfilPdvEntityStruct, anUnsetReasonFlagEqualsTrueAndDiffersFromFalse) {
    const PerfilPdvEntityStruct unset;
    const PerfilPdvEntityStruct sim({.exigirMotivoCancelamento = true});
    const PerfilPdvEntityStruct nao({.exigirMotivoCancelamento = false});
    EXPECT_EQ(unset, sim);
    EXPECT_EQ(unset.hashCode(), sim.hashCode());
    EXPECT_FALSE(unset == nao);
    // A false flag has to be written out. If it were dropped like an unset one, it would read back
    // as true.
    EXPECT_EQ(nao.toSerializableMap()["exigirMotivoCancelamento"], "false");
    EXPECT_FALSE(PerfilPdvEntityStruct::fromSerializableMap(nao.toSerializableMap()).exigirMotivoCancelamento());
}

TEST(PerfilPdvEntityStruct, theOrderOfThePaymentMeansCountsAndSurvivesTheTextForm) {
    // Both profiles have the same role and the same two means, so the list order is the one
    // difference.
    const PerfilPdvEntityStruct ab({.role = t("Caixa"), .acessoMeiosPagamento = std::vector{test::meioCredito(), test::meioDinheiro()}});
    const PerfilPdvEntityStruct ba({.role = t("Caixa"), .acessoMeiosPagamento = std::vector{test::meioDinheiro(), test::meioCredito()}});
    EXPECT_FALSE(ab == ba);
    const PerfilPdvEntityStruct back = PerfilPdvEntityStruct::fromSerializableMap(ab.toSerializableMap());
    EXPECT_EQ(back, ab);
    // Guards the two index accesses below, which need both means to be there.
    ASSERT_EQ(back.acessoMeiosPagamento().size(), 2u);
    EXPECT_EQ(back.acessoMeiosPagamento()[0].id(), QStringLiteral("mp-credito"));
    // The fiscal form sits two levels below the profile, so this shows that nested records are
    // read back in full.
    EXPECT_EQ(back.acessoMeiosPagamento()[1].formaPagamentoFiscal().nome(), QStringLiteral("dinheiro"));
}

TEST(PerfilPdvEntityStruct, listsItsKeysInFieldOrder) {
    // The list is set but empty, which is enough for its key to be written; an unset list would
    // leave the key out.
    PerfilPdvEntityStruct::Fields f{.id = t("p"), .role = t("r"), .acessoMeiosPagamento = std::vector<MeioPagamentoEntityStruct>{}};
    // The loop goes through pointers so that it changes the optionals inside f itself. It must run
    // before the profile is built from f. With 21 flags and the three members above, 24 keys are
    // expected; a new flag has to be added both here and to the key list.
    for (std::optional<bool> *flag :
         {&f.cancelarVenda, &f.cancelarProduto, &f.exigirMotivoCancelamento, &f.aplicarDescontoProduto,
          &f.aplicarDescontoVenda, &f.aplicarAcrescimoProduto, &f.aplicarAcrescimoVenda, &f.removerProdutoLancado,
          &f.removerPagamento, &f.reimprimir, &f.acessoVisaoGeral, &f.acessoHistorico, &f.acessoMesa, &f.acessoBalcao,
          &f.acessoConfiguracoes, &f.crudCardapio, &f.crudUsuario, &f.crudCliente, &f.encerrarCaixa, &f.lancarTaxa,
          &f.removerTaxa}) {
        *flag = true;
    }
    const PerfilPdvEntityStruct p(f);
    const QStringList keys{"id", "role", "acessoMeiosPagamento", "cancelarVenda", "cancelarProduto",
                           "exigirMotivoCancelamento", "aplicarDescontoProduto", "aplicarDescontoVenda",
                           "aplicarAcrescimoProduto", "aplicarAcrescimoVenda", "removerProdutoLancado", "removerPagamento",
                           "reimprimir", "acessoVisaoGeral", "acessoHistorico", "acessoMesa", "acessoBalcao",
                           "acessoConfiguracoes", "crudCardapio", "crudUsuario", "crudCliente", "encerrarCaixa",
                           "lancarTaxa", "removerTaxa"};
    EXPECT_EQ(keysOf(p.toMap()), keys);
    EXPECT_EQ(keysOf(p.toSerializableMap()), keys);
    EXPECT_EQ(PerfilPdvEntityStruct::fromSerializableMap(p.toSerializableMap()), p);
}

// A user without a profile equals one with an empty profile, and both hash alike, though the maps
// of the first carry no perfilPdv key.
TEST(UsuarioPdvEntityStruct, anUnsetProfileReadsEmptyAndIsLeftOutOfTheMaps) {
    const UsuarioPdvEntityStruct semPerfil({.id = t("u-1"), .nome = t("Ana")});
    const UsuarioPdvEntityStruct perfilVazio({.id = t("u-1"), .nome = t("Ana"), .perfilPdv = PerfilPdvEntityStruct()});
    EXPECT_EQ(semPerfil.perfilPdv(), PerfilPdvEntityStruct());
    // The true default also holds for a user who has no profile at all.
    EXPECT_TRUE(semPerfil.perfilPdv().exigirMotivoCancelamento());
    EXPECT_EQ(semPerfil, perfilVazio);
    EXPECT_EQ(semPerfil.hashCode(), perfilVazio.hashCode());
    EXPECT_EQ(keysOf(semPerfil.toMap()), (QStringList{"id", "nome"}));
    EXPECT_FALSE(semPerfil.toSerializableMap().contains("perfilPdv"));
}

TEST(UsuarioPdvEntityStruct, thePasswordIsReadButWrittenOnlyByTheOptInForm) {
    // The password enters through the ordinary reader; no special form is needed for input.
    const UsuarioPdvEntityStruct u = UsuarioPdvEntityStruct::fromSerializableMap(
        Json{{"id", "u-1"}, {"nome", "Ana"}, {"telefone", "11"}, {"password", "4321"}, {"ativo", "true"}});
    EXPECT_EQ(u.password(), QStringLiteral("4321"));
    EXPECT_TRUE(u.ativo());

    // Each ordinary way out is checked by itself: the typed map, the text, the parameter form and
    // toString. The search is for the value 4321, so it would be found under any key.
    EXPECT_EQ(keysOf(u.toMap()), (QStringList{"id", "nome", "telefone", "ativo"}));
    EXPECT_FALSE(u.serialize().contains(QStringLiteral("4321")));
    EXPECT_FALSE(serializeParam(u)->contains(QStringLiteral("4321")));
    EXPECT_FALSE(u.toString().contains(QStringLiteral("4321")));
    // Not even the member's name may show up in the printed text.
    EXPECT_FALSE(u.toString().contains(QStringLiteral("password")));

    // Only the methods with WithPassword in their name write it, and then in its place between
    // telefone and ativo.
    const Json withPassword = u.toSerializableMapWithPassword();
    EXPECT_EQ(keysOf(withPassword), (QStringList{"id", "nome", "telefone", "password", "ativo"}));
    EXPECT_EQ(withPassword["password"], "4321");
    // Compares password() directly, because equality ignores this member and would not notice its
    // loss.
    EXPECT_EQ(UsuarioPdvEntityStruct::fromSerializableMap(Json::parse(u.serializeWithPassword().toStdString())).password(),
              QStringLiteral("4321"));
}

TEST(UsuarioPdvEntityStruct, usersThatDifferOnlyInThePasswordAreTheSameUser) {
    // The password gate compares the route's user, which never carries a password, with the user it found.
    const UsuarioPdvEntityStruct daRota({.id = t("u-1"), .nome = t("Ana"), .ativo = true});
    const UsuarioPdvEntityStruct encontrado({.id = t("u-1"), .nome = t("Ana"), .password = t("4321"), .ativo = true});
    EXPECT_EQ(daRota, encontrado);
    EXPECT_EQ(daRota.hashCode(), encontrado.hashCode());
    // The id still counts: the same name and state with another id is another user.
    EXPECT_FALSE(daRota == UsuarioPdvEntityStruct({.id = t("u-2"), .nome = t("Ana"), .ativo = true}));
}

// An unset address and an empty one are equal and hash alike, as with a user's profile.
TEST(ClienteEntityStruct, anUnsetAddressReadsEmptyAndAFullClientRoundTrips) {
    const ClienteEntityStruct semEndereco({.id = t("c-1")});
    const ClienteEntityStruct enderecoVazio({.id = t("c-1"), .endereco = EnderecoEntityStruct()});
    EXPECT_EQ(semEndereco.endereco(), EnderecoEntityStruct());
    EXPECT_EQ(semEndereco, enderecoVazio);
    EXPECT_EQ(semEndereco.hashCode(), enderecoVazio.hashCode());

    const EnderecoEntityStruct endereco({.rua = t("Rua A"), .numero = t("5"), .bairro = t("Centro"), .cidade = t("Recife"),
                                         .estado = t("PE"), .cep = t("50000000"), .complemento = t("Apto 2")});
    EXPECT_EQ(keysOf(endereco.toSerializableMap()),
              (QStringList{"rua", "numero", "bairro", "cidade", "estado", "cep", "complemento"}));
    const ClienteEntityStruct cliente({.id = t("c-1"), .nome = t("Loja X"), .ativo = true, .razaoSocial = t("Loja X Ltda"),
                                       .cnpj = t("11222333000181"), .endereco = endereco,
                                       .dataCriacao = test::instante(0)});
    // The address is compared once more by itself below, so a failure there points at the nested
    // record.
    const ClienteEntityStruct back = ClienteEntityStruct::fromSerializableMap(cliente.toSerializableMap());
    EXPECT_EQ(back, cliente);
    EXPECT_EQ(back.endereco(), endereco);
    // The client was given only a cnpj, so cpf stays unset and reads as an empty string.
    EXPECT_EQ(back.cpf(), QString());
}

} // namespace
} // namespace pdv
