#pragma once

// The enums of the screens' records. They live in pdv::schema because the domain declares enums of the
// same names (TipoVenda, StatusMesa, ...) with values of their own; records carry those values as text.

#include <QString>
#include <QStringView>

#include <concepts>
#include <optional>

namespace pdv {

/// The names of one enum's values in declaration order; a value's serialized form is its name.
struct EnumInfo {
    const char *typeName;
    const char *const *names;
    int count;

    /// The index of the first value whose name equals the text exactly; nothing otherwise.
    [[nodiscard]] std::optional<int> indexOf(QStringView name) const;
    [[nodiscard]] QString nameAt(int index) const;
};

namespace schema {

enum class ModulosAcesso { FISCAL, PDV, TOVRA, ADMIN };
enum class FormasPagamentoAceitas { cartao_credito, cartao_debito, dinheiro, pix };
enum class TipoImpactoPreco { nenhum, aumenta, diminui };
enum class AvailableActionsInVenda { SearchClient, SetIdentificacao, DescontoAcrescimo, CancelVenda };
enum class TiposDeNotificacao { success, error, warn, info };
enum class DiscountIncreaseType { fixo, porcentagem };
enum class TipoAlteracaoPreco { desconto, acrescimo };
enum class AvailablePages { VendaBalcao, VendaMesa, MeuCaixa };
enum class TipoVenda { mesa, balcao };
enum class AvailableBoolPreferencesKeys { compartilhar_mesas };
enum class PersistenceStrategy { local, remote, letEnviromentDecide };
enum class PrinterModel { generico, sunmiIntegrada, stoneIntegrada, pagbankIntegrada, cieloIntegrada };
enum class PrinterConnectionType { ethernet, usb };
enum class TiposDeUnidade { KG, UN, LT };
enum class StatusMesa { aberta, paga_aberta, encerrada };
enum class CheckoutPrintType { parcial, reimpressao };

// One overload per enum, found by argument-dependent lookup from the templates below.
const EnumInfo &enumInfo(ModulosAcesso);
const EnumInfo &enumInfo(FormasPagamentoAceitas);
const EnumInfo &enumInfo(TipoImpactoPreco);
const EnumInfo &enumInfo(AvailableActionsInVenda);
const EnumInfo &enumInfo(TiposDeNotificacao);
const EnumInfo &enumInfo(DiscountIncreaseType);
const EnumInfo &enumInfo(TipoAlteracaoPreco);
const EnumInfo &enumInfo(AvailablePages);
const EnumInfo &enumInfo(TipoVenda);
const EnumInfo &enumInfo(AvailableBoolPreferencesKeys);
const EnumInfo &enumInfo(PersistenceStrategy);
const EnumInfo &enumInfo(PrinterModel);
const EnumInfo &enumInfo(PrinterConnectionType);
const EnumInfo &enumInfo(TiposDeUnidade);
const EnumInfo &enumInfo(StatusMesa);
const EnumInfo &enumInfo(CheckoutPrintType);

} // namespace schema

/// An enum whose value names are known to the records' text forms.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumInfo(e) } -> std::same_as<const EnumInfo &>;
};

template <NamedEnum E>
[[nodiscard]] const EnumInfo &enumInfoOf() {
    return enumInfo(E{});
}

/// The serialized name of a value ("mesa").
template <NamedEnum E>
[[nodiscard]] QString enumName(E value) {
    return enumInfo(value).nameAt(int(value));
}

/// The debug text of a value: the enum's name, "." and the value's name ("TipoVenda.mesa").
template <NamedEnum E>
[[nodiscard]] QString enumToString(E value) {
    return QString::fromLatin1(enumInfo(value).typeName) + QLatin1Char('.') + enumName(value);
}

/// The first value whose name equals the text, case-sensitive; nothing for no match or no text.
template <NamedEnum E>
[[nodiscard]] std::optional<E> deserializeEnum(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    const auto index = enumInfoOf<E>().indexOf(*text);
    if (!index) return std::nullopt;
    return static_cast<E>(*index);
}

} // namespace pdv
