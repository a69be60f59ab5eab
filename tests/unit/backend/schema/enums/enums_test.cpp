/*
 * Fixes the text names of the schema enums, which serve as their stored form, by turning each name
 * into a value and back. The helper expectEveryNameReadsBack does this for one enum at a time, and
 * the remaining tests cover names that must not match and the longer "Enum.value" text. Renaming
 * or reordering a value, or adding one, breaks a list here.
 */
#include "backend/schema/enums/enums.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace schema;

// The names must be listed in the order of the enum's values, numbered from 0, because each
// position is compared with the value's number.
template <NamedEnum E>
void expectEveryNameReadsBack(std::initializer_list<const char *> names) {
    // Comparing the counts first catches a value that was added to the enum but not to the list,
    // which the loop alone would miss.
    ASSERT_EQ(enumInfoOf<E>().count, int(names.size()));
    int index = 0;
    for (const char *name : names) {
        const auto value = deserializeEnum<E>(QString::fromLatin1(name));
        ASSERT_TRUE(value.has_value()) << name;
        EXPECT_EQ(int(*value), index++) << name;
        EXPECT_EQ(enumName(*value), QString::fromLatin1(name));
    }
}

TEST(SchemaEnums, everyValueReadsBackFromItsExactName) {
    expectEveryNameReadsBack<ModulosAcesso>({"FISCAL", "PDV", "TOVRA", "ADMIN"});
    expectEveryNameReadsBack<FormasPagamentoAceitas>({"cartao_credito", "cartao_debito", "dinheiro", "pix"});
    expectEveryNameReadsBack<TipoImpactoPreco>({"nenhum", "aumenta", "diminui"});
    expectEveryNameReadsBack<AvailableActionsInVenda>({"SearchClient", "SetIdentificacao", "DescontoAcrescimo", "CancelVenda"});
    expectEveryNameReadsBack<TiposDeNotificacao>({"success", "error", "warn", "info"});
    expectEveryNameReadsBack<DiscountIncreaseType>({"fixo", "porcentagem"});
    expectEveryNameReadsBack<TipoAlteracaoPreco>({"desconto", "acrescimo"});
    expectEveryNameReadsBack<AvailablePages>({"VendaBalcao", "VendaMesa", "MeuCaixa"});
    expectEveryNameReadsBack<TipoVenda>({"mesa", "balcao"});
    expectEveryNameReadsBack<AvailableBoolPreferencesKeys>({"compartilhar_mesas"});
    expectEveryNameReadsBack<PersistenceStrategy>({"local", "remote", "letEnviromentDecide"});
    expectEveryNameReadsBack<PrinterModel>({"generico", "sunmiIntegrada", "stoneIntegrada", "pagbankIntegrada", "cieloIntegrada"});
    expectEveryNameReadsBack<PrinterConnectionType>({"ethernet", "usb"});
    expectEveryNameReadsBack<TiposDeUnidade>({"KG", "UN", "LT"});
    expectEveryNameReadsBack<StatusMesa>({"aberta", "paga_aberta", "encerrada"});
    expectEveryNameReadsBack<CheckoutPrintType>({"parcial", "reimpressao"});
}

// "tovra" differs from a real name only in case and must still read as nothing, not as the nearest
// match. An absent text is accepted as input and gives nothing too.
TEST(SchemaEnums, namesMatchCaseSensitivelyAndUnknownNamesReadAsNothing) {
    EXPECT_EQ(deserializeEnum<ModulosAcesso>(QStringLiteral("TOVRA")), ModulosAcesso::TOVRA);
    EXPECT_FALSE(deserializeEnum<ModulosAcesso>(QStringLiteral("tovra")).has_value());
    EXPECT_FALSE(deserializeEnum<StatusMesa>(QStringLiteral("em_uso")).has_value());
    EXPECT_FALSE(deserializeEnum<TipoVenda>(QStringLiteral("")).has_value());
    EXPECT_FALSE(deserializeEnum<TipoVenda>(std::nullopt).has_value());
}

TEST(SchemaEnums, toStringNamesTheEnumAndTheValue) {
    EXPECT_EQ(enumToString(TipoVenda::mesa), QStringLiteral("TipoVenda.mesa"));
    // The spelling "letEnviromentDecide" is part of the expected text and has to stay the same in
    // the enum and here.
    EXPECT_EQ(enumToString(PersistenceStrategy::letEnviromentDecide), QStringLiteral("PersistenceStrategy.letEnviromentDecide"));
}

} // namespace
} // namespace pdv
