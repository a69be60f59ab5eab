/*
 * Checks how payment means, cashier profiles and users convert between entities and record
 * structs, with no database involved. Small builders make a struct or a whole user, fromStruct
 * reads it into an entity, and toStruct or the serializable map takes it back out, so a field lost
 * on either leg shows up as a difference. The two tests of the profile's flags share one table of
 * member pointers and keys. The user tests compare the two ways out of the entity, one that leaves
 * the password behind and one that carries it.
 */
#include "backend/schema/structs/pessoa_structs.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;

// Only ValueNotSupported is turned into text; another exception type escapes and fails the test by
// itself. The marker equals none of the expected messages, so a call that throws nothing shows as
// a plain mismatch.
QString thrownBy(const std::function<void()> &work) {
    try {
        work();
    } catch (const ValueNotSupported &e) {
        return e.message();
    }
    return QStringLiteral("<nada lançado>");
}

// With no forma the fiscal form is left unset, which differs from passing an empty string: that
// sets a form whose name is empty. Both cases are needed further down.
MeioPagamentoEntityStruct meioStruct(const QString &id, std::optional<QString> forma,
                                     std::optional<QString> tipoParcelamento = std::nullopt) {
    MeioPagamentoEntityStruct s({.id = id, .nome = QStringLiteral("Meio ") + id, .tefAtivo = true,
                                 .isParcelavel = true, .tipoParcelamento = std::move(tipoParcelamento)});
    // The code is 17 for every form, so a test that reads 17 back knows it was carried through and
    // not worked out from the name. No display name is set here.
    if (forma) s.setFormaPagamentoFiscal(FormaPagamentoFiscalStruct({.nome = *forma, .codigoFiscal = "17"}));
    return s;
}

// Each code goes from struct to entity, back to a struct and into an entity again. The first
// struct holds no display name, so the one found in the second must have been supplied by the
// conversion.
TEST(MeioPagamentoEntity, everyFiscalCodeReadsBackWithItsDisplayNameAndOnlyCashIsMoney) {
    struct Case {
        const char *codigo;
        FormasPagamentoAceitas forma;
        const char *nomeFormatado;
    };
    const Case cases[] = {
        {"cartao_credito", FormasPagamentoAceitas::CREDIT, "Cartão de Crédito"},
        {"cartao_debito", FormasPagamentoAceitas::DEBIT, "Cartão de Débito"},
        {"pix", FormasPagamentoAceitas::PIX, "PIX"},
        {"dinheiro", FormasPagamentoAceitas::MONEY, "Dinheiro"},
        {"vale_alimentacao", FormasPagamentoAceitas::VALE_ALIMENTACAO, "Vale Alimentação"},
        {"vale_refeicao", FormasPagamentoAceitas::VALE_REFEICAO, "Vale Refeição"},
        {"vale_presente", FormasPagamentoAceitas::VALE_PRESENTE, "Vale Presente"},
        {"vale_combustivel", FormasPagamentoAceitas::VALE_COMBUSTIVEL, "Vale Combustível"},
    };
    for (const Case &c : cases) {
        const MeioPagamentoEntity meio = MeioPagamentoEntity::fromStruct(meioStruct("m1", QString::fromUtf8(c.codigo)));
        EXPECT_EQ(meio.formaPagamentoFiscal.forma, c.forma) << c.codigo;
        EXPECT_EQ(meio.formaPagamentoFiscal.codigoFiscal, QStringLiteral("17")) << c.codigo;
        // Checked on all eight rows, so isMoney must be false for the seven other forms as well as
        // true for cash.
        EXPECT_EQ(meio.isMoney(), c.forma == FormasPagamentoAceitas::MONEY) << c.codigo;
        const MeioPagamentoEntityStruct back = meio.toStruct();
        EXPECT_EQ(back.formaPagamentoFiscal().nome(), QString::fromUtf8(c.codigo));
        EXPECT_EQ(back.formaPagamentoFiscal().nomeFormatado(), QString::fromUtf8(c.nomeFormatado));
        EXPECT_EQ(MeioPagamentoEntity::fromStruct(back), meio) << c.codigo;
    }
}

TEST(MeioPagamentoEntity, aFiscalFormOutsideTheEightFailsNamingIt) {
    // The name must match a code exactly, without trimming or case folding: "PIX" and "Dinheiro"
    // are display names, " pix" has a leading space, and all are refused. The message quotes the
    // name just as it came, which leaves two spaces in a row when it is empty.
    for (const char *nome : {"boleto", "", "PIX", " pix", "Dinheiro"}) {
        EXPECT_EQ(thrownBy([&] { (void)MeioPagamentoEntity::fromStruct(meioStruct("m1", QString::fromUtf8(nome))); }),
                  QStringLiteral("Forma de pagamento fiscal %1 não suportada").arg(QString::fromUtf8(nome)))
            << nome;
    }
    // No fiscal form at all reads as the empty one.
    EXPECT_EQ(thrownBy([&] { (void)MeioPagamentoEntity::fromStruct(meioStruct("m1", std::nullopt)); }),
              QStringLiteral("Forma de pagamento fiscal  não suportada"));
}

TEST(MeioPagamentoEntity, onlyJurosVendedorPutsTheInterestOnTheSeller) {
    // An absent, unknown or wrongly cased text falls back to JurosCliente and does not throw,
    // unlike an unknown fiscal form.
    const std::pair<std::optional<QString>, TipoParcelamento> cases[] = {
        {QStringLiteral("jurosVendedor"), TipoParcelamento::JurosVendedor},
        {QStringLiteral("jurosCliente"), TipoParcelamento::JurosCliente},
        {std::nullopt, TipoParcelamento::JurosCliente},
        {QStringLiteral("jurosvendedor"), TipoParcelamento::JurosCliente},
        {QStringLiteral("outro"), TipoParcelamento::JurosCliente},
    };
    for (const auto &[texto, tipo] : cases) {
        const MeioPagamentoEntity meio = MeioPagamentoEntity::fromStruct(meioStruct("m1", "pix", texto));
        EXPECT_EQ(meio.tipoParcelamento, tipo) << texto.value_or(QStringLiteral("<ausente>")).toStdString();
        // The text written back comes from the enum, not from the input: "outro" is read as
        // JurosCliente and leaves as the stored text of JurosCliente.
        EXPECT_EQ(meio.toStruct().tipoParcelamento(), storedText(tipo));
    }
}

/// Each flag of the profile with its record key.
struct FlagKey {
    // A pointer to member lets one loop read or set the same flag on whichever profile it is
    // given.
    bool PerfilPdvEntity::*member;
    const char *key;
};

// Both flag tests loop over this table, so a new flag is covered by them only once it has a row
// here.
const FlagKey kFlags[] = {
    {&PerfilPdvEntity::cancelarVenda, "cancelarVenda"},
    {&PerfilPdvEntity::cancelarProduto, "cancelarProduto"},
    {&PerfilPdvEntity::exigirMotivoCancelamento, "exigirMotivoCancelamento"},
    {&PerfilPdvEntity::aplicarDescontoProduto, "aplicarDescontoProduto"},
    {&PerfilPdvEntity::aplicarDescontoVenda, "aplicarDescontoVenda"},
    {&PerfilPdvEntity::aplicarAcrescimoProduto, "aplicarAcrescimoProduto"},
    {&PerfilPdvEntity::aplicarAcrescimoVenda, "aplicarAcrescimoVenda"},
    {&PerfilPdvEntity::removerProdutoLancado, "removerProdutoLancado"},
    {&PerfilPdvEntity::removerPagamento, "removerPagamento"},
    {&PerfilPdvEntity::reimprimir, "reimprimir"},
    {&PerfilPdvEntity::acessoVisaoGeral, "acessoVisaoGeral"},
    {&PerfilPdvEntity::acessoHistorico, "acessoHistorico"},
    {&PerfilPdvEntity::acessoMesa, "acessoMesa"},
    {&PerfilPdvEntity::acessoBalcao, "acessoBalcao"},
    {&PerfilPdvEntity::acessoConfiguracoes, "acessoConfiguracoes"},
    {&PerfilPdvEntity::crudCardapio, "crudCardapio"},
    {&PerfilPdvEntity::crudUsuario, "crudUsuario"},
    {&PerfilPdvEntity::crudCliente, "crudCliente"},
    {&PerfilPdvEntity::encerrarCaixa, "encerrarCaixa"},
    {&PerfilPdvEntity::lancarTaxa, "lancarTaxa"},
    {&PerfilPdvEntity::removerTaxa, "removerTaxa"},
};

// One flag is on at a time, because two keys swapped by mistake would go unseen if both flags were
// on. With 21 flags this makes 21 × 21 = 441 comparisons in each direction.
TEST(PerfilPdvEntity, eachFlagTravelsUnderItsOwnKeyBothWays) {
    for (const FlagKey &only : kFlags) {
        PerfilPdvEntity perfil{.id = QStringLiteral("p1"), .role = QStringLiteral("Gerente")};
        // Cleared by hand so that it is off whatever its default. When it is itself the flag under
        // test, the next line turns it on again.
        perfil.exigirMotivoCancelamento = false;
        perfil.*only.member = true;
        const Json map = perfil.toStruct().toSerializableMap();
        EXPECT_EQ(map.at("id"), "p1");
        EXPECT_EQ(map.at("role"), "Gerente");
        // The keys are compared as pointers. That works because both come from kFlags, where one
        // row has one pointer and the rows hold different texts.
        for (const FlagKey &flag : kFlags) {
            // The serializable map holds every value as text.
            EXPECT_EQ(map.at(flag.key), flag.key == only.key ? "true" : "false") << only.key << " → " << flag.key;
        }

        // Read from the map and not from the struct, so the texts "true" and "false" must also be
        // turned back into flags.
        const PerfilPdvEntity lido = PerfilPdvEntity::fromStruct(PerfilPdvEntityStruct::fromSerializableMap(map));
        for (const FlagKey &flag : kFlags) {
            EXPECT_EQ(lido.*flag.member, flag.key == only.key) << only.key << " ← " << flag.key;
        }
    }
}

TEST(PerfilPdvEntity, anAbsentRecordGivesEveryFlagOffButTheCancellationReasonRequired) {
    // A default struct has no field set, so what is checked here are the fallbacks: 20 flags off
    // and one on.
    const PerfilPdvEntity perfil = PerfilPdvEntity::fromStruct(PerfilPdvEntityStruct());
    EXPECT_TRUE(perfil.id.isEmpty());
    EXPECT_TRUE(perfil.role.isEmpty());
    EXPECT_TRUE(perfil.acessoMeiosPagamento.empty());
    for (const FlagKey &flag : kFlags) {
        // This literal is a separate one from the table's, so the texts are compared here, not the
        // pointers.
        EXPECT_EQ(perfil.*flag.member, QLatin1String(flag.key) == QLatin1String("exigirMotivoCancelamento"))
            << flag.key;
    }
}

// On their own, m2 and m3 would make MeioPagamentoEntity::fromStruct throw. Inside a profile they
// are dropped instead, so one bad means does not cost the user the whole profile.
TEST(PerfilPdvEntity, aMeansThatDoesNotConvertIsLeftOutAndTheOthersKeepTheirOrder) {
    PerfilPdvEntityStruct s;
    s.setAcessoMeiosPagamento(std::vector<MeioPagamentoEntityStruct>{
        meioStruct("m1", "pix"), meioStruct("m2", "boleto"), meioStruct("m3", std::nullopt),
        meioStruct("m4", "dinheiro")});
    const PerfilPdvEntity perfil = PerfilPdvEntity::fromStruct(s);
    ASSERT_EQ(perfil.acessoMeiosPagamento.size(), 2U);
    EXPECT_EQ(perfil.acessoMeiosPagamento[0].id, QStringLiteral("m1"));
    EXPECT_EQ(perfil.acessoMeiosPagamento[1].id, QStringLiteral("m4"));
}

// Sets a phone, a password, one means and one flag, so that each part of the user has something to
// lose in a conversion.
UsuarioPdvEntity usuarioCompleto() {
    PerfilPdvEntity perfil{.id = QStringLiteral("p1"), .role = QStringLiteral("Caixa")};
    perfil.acessoMeiosPagamento.push_back(MeioPagamentoEntity::fromStruct(meioStruct("m1", "pix")));
    perfil.crudCliente = true;
    return UsuarioPdvEntity{.id = QStringLiteral("u1"),
                            .nome = QStringLiteral("Ana"),
                            .password = QStringLiteral("s3nh@-secreta"),
                            .telefone = Telefone::create(QStringLiteral("11 99999-0000")),
                            .perfilPdv = perfil,
                            .ativo = true};
}

TEST(UsuarioPdvEntity, thePasswordStaysOutOfTheRecordOfSalesAndLogs) {
    const UsuarioPdvEntity usuario = usuarioCompleto();
    const UsuarioPdvEntityStruct s = usuario.toStruct();
    EXPECT_FALSE(s.hasPassword());
    // This map is the variant meant to include the password, so a missing key shows that the
    // struct itself holds none, rather than an empty one.
    EXPECT_FALSE(s.toSerializableMapWithPassword().contains("password"));
    // Looks for the first characters only, so a shortened password would be noticed too.
    EXPECT_FALSE(usuario.toString().contains(QStringLiteral("s3nh@")));
    EXPECT_TRUE(usuario.toString().contains(QStringLiteral("Ana")));

    // Read back without it, the user is the same but for the password.
    const UsuarioPdvEntity lido = UsuarioPdvEntity::fromStruct(s);
    EXPECT_TRUE(lido.password.isEmpty());
    // Neither struct carries a password, so the comparison covers the remaining fields.
    EXPECT_EQ(lido.toStruct(), s);
}

TEST(UsuarioPdvEntity, theUserFormsRecordCarriesThePassword) {
    const UsuarioPdvEntityStruct s = usuarioCompleto().toStructWithPassword();
    EXPECT_EQ(s.password(), QStringLiteral("s3nh@-secreta"));
    const UsuarioPdvEntity lido = UsuarioPdvEntity::fromStruct(s);
    EXPECT_EQ(lido.password, QStringLiteral("s3nh@-secreta"));
    EXPECT_EQ(lido.telefone, Telefone::create(QStringLiteral("11 99999-0000")));
    EXPECT_TRUE(lido.ativo);
    EXPECT_TRUE(lido.perfilPdv.crudCliente);
    ASSERT_EQ(lido.perfilPdv.acessoMeiosPagamento.size(), 1U);
    EXPECT_EQ(lido.toStructWithPassword(), s);
}

TEST(UsuarioPdvEntity, aRecordWithoutPhoneOrProfileGivesAnEmptyPhoneAndAUserNoPolicyPasses) {
    UsuarioPdvEntityStruct s({.id = QStringLiteral("u1"), .nome = QStringLiteral("Bia"), .ativo = true});
    const UsuarioPdvEntity usuario = UsuarioPdvEntity::fromStruct(s);
    // The phone is present but empty here, whereas a user read from a database row without a phone
    // has no phone at all.
    ASSERT_TRUE(usuario.telefone.has_value());
    EXPECT_EQ(usuario.telefone->value(), QString());
    // The missing profile reads like an empty one. The user is active, so the three refusals below
    // come from flags that are off.
    EXPECT_TRUE(usuario.perfilPdv.exigirMotivoCancelamento);
    EXPECT_FALSE(CanEncerrarCaixaPolicy().check(usuario));
    EXPECT_FALSE(CanAcessoMesaPolicy().check(usuario));
    EXPECT_FALSE(CanRemoverTaxaPolicy().check(usuario));

    // Even a record with nothing set converts without an error, to a user who is not active.
    const UsuarioPdvEntity vazio = UsuarioPdvEntity::fromStruct(UsuarioPdvEntityStruct());
    EXPECT_TRUE(vazio.id.isEmpty());
    EXPECT_FALSE(vazio.ativo);
}

} // namespace
} // namespace pdv
