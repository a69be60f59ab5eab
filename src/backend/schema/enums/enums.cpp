/*
 * Holds the name table of each schema enum and the two lookups over such tables. A value's number
 * is its index in the table, which is how the header's templates turn values into text and back.
 */
#include "backend/schema/enums/enums.h"

#include <iterator>

namespace pdv {

std::optional<int> EnumInfo::indexOf(QStringView name) const {
    // A linear scan with a case-sensitive comparison: "Mesa" doesn't find "mesa".
    for (int i = 0; i < count; ++i) {
        if (name == QLatin1String(names[i])) return i;
    }
    return std::nullopt;
}

QString EnumInfo::nameAt(int index) const {
    // A number outside the table, such as one cast to the enum, gives an empty text instead of a
    // read past the array.
    if (index < 0 || index >= count) return {};
    return QString::fromLatin1(names[index]);
}

namespace schema {

// The array is static because info keeps only a pointer to it.
#define PDV_SCHEMA_ENUM(Type, ...)                                                                         \
    const EnumInfo &enumInfo(Type) {                                                                       \
        static constexpr const char *names[] = {__VA_ARGS__};                                              \
        static const EnumInfo info{#Type, names, int(std::size(names))};                                  \
        return info;                                                                                       \
    }

// Names must follow the enumerators' order in the header: "PDV" is index 1, as ModulosAcesso::PDV
// is. The compiler doesn't compare the two lists, so change both together.
PDV_SCHEMA_ENUM(ModulosAcesso, "FISCAL", "PDV", "TOVRA", "ADMIN")
PDV_SCHEMA_ENUM(FormasPagamentoAceitas, "cartao_credito", "cartao_debito", "dinheiro", "pix")
PDV_SCHEMA_ENUM(TipoImpactoPreco, "nenhum", "aumenta", "diminui")
PDV_SCHEMA_ENUM(AvailableActionsInVenda, "SearchClient", "SetIdentificacao", "DescontoAcrescimo", "CancelVenda")
PDV_SCHEMA_ENUM(TiposDeNotificacao, "success", "error", "warn", "info")
PDV_SCHEMA_ENUM(DiscountIncreaseType, "fixo", "porcentagem")
PDV_SCHEMA_ENUM(TipoAlteracaoPreco, "desconto", "acrescimo")
PDV_SCHEMA_ENUM(AvailablePages, "VendaBalcao", "VendaMesa", "MeuCaixa")
PDV_SCHEMA_ENUM(TipoVenda, "mesa", "balcao")
PDV_SCHEMA_ENUM(AvailableBoolPreferencesKeys, "compartilhar_mesas")
PDV_SCHEMA_ENUM(PersistenceStrategy, "local", "remote", "letEnviromentDecide")
PDV_SCHEMA_ENUM(PrinterModel, "generico", "sunmiIntegrada", "stoneIntegrada", "pagbankIntegrada", "cieloIntegrada")
PDV_SCHEMA_ENUM(PrinterConnectionType, "ethernet", "usb")
PDV_SCHEMA_ENUM(TiposDeUnidade, "KG", "UN", "LT")
PDV_SCHEMA_ENUM(StatusMesa, "aberta", "paga_aberta", "encerrada")
PDV_SCHEMA_ENUM(CheckoutPrintType, "parcial", "reimpressao")

#undef PDV_SCHEMA_ENUM

} // namespace schema
} // namespace pdv
