#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "core/shared/domain/entity_ref.h"
#include "shared/errors/errors.h"

#include <QtGlobal>

#include <optional>

namespace pdv {

class PreferenciasTerminalStruct;

/// The values a new preferences record is built from; what is missing takes the default.
struct CreatePreferenciasTerminal {
    std::optional<EntityRef<ImpressoraEntity>> impressoraFinalizacao{};
    std::optional<bool> compartilharMesas{};
    std::optional<bool> fiscalAtivo{};
    std::optional<bool> leitorHabilitado{};
    std::optional<qint64> senhaNumeroMin{};
    std::optional<qint64> senhaNumeroMax{};
    std::optional<qint64> senhaProximoNumero{};
};

/// New values for stored preferences: a missing value keeps the stored one, except the closing printer,
/// which is always replaced (left out, it is cleared).
struct UpdatePreferenciasTerminal {
    std::optional<EntityRef<ImpressoraEntity>> impressoraFinalizacao{};
    std::optional<bool> compartilharMesas{};
    std::optional<bool> fiscalAtivo{};
    std::optional<bool> leitorHabilitado{};
    std::optional<qint64> senhaNumeroMin{};
    std::optional<qint64> senhaNumeroMax{};
    std::optional<qint64> senhaProximoNumero{};
};

/// How this terminal works: table sharing, fiscal receipts, camera reader and the order-number range.
/// A default-built value is what a terminal without stored preferences uses.
struct PreferenciasTerminalEntity {
    /// The closing printer by id, with the printer itself when it was loaded (and is still registered).
    std::optional<EntityRef<ImpressoraEntity>> impressoraFinalizacao{};
    bool compartilharMesas = true;
    bool fiscalAtivo = false;
    bool leitorHabilitado = false;
    qint64 senhaNumeroMin = 1;
    qint64 senhaNumeroMax = 1000;
    qint64 senhaProximoNumero = 1;

    PreferenciasTerminalEntity() = default;
    /// Fills what is missing: sharing on, fiscal and reader off, 1 to 1000, next at the minimum.
    explicit PreferenciasTerminalEntity(const CreatePreferenciasTerminal &props);

    [[nodiscard]] PreferenciasTerminalEntity copyWith(const UpdatePreferenciasTerminal &update) const;
    [[nodiscard]] PreferenciasTerminalStruct toStruct() const;
    /// The closing printer's id, when there is one.
    [[nodiscard]] std::optional<QString> impressoraFinalizacaoId() const;

    bool operator==(const PreferenciasTerminalEntity &) const = default;
};

/// Which order-number input a refused value belongs to.
enum class PreferenciasTerminalValidationField { senhaNumeroMin, senhaNumeroMax, senhaProximoNumero };

[[nodiscard]] QString enumName(PreferenciasTerminalValidationField field);
/// "PreferenciasTerminalValidationField." and the name.
[[nodiscard]] QString toString(PreferenciasTerminalValidationField field);

/// A refused order-number value, naming the input the screen marks.
class PreferenciasTerminalValidationError : public ValidationDomainError {
public:
    PreferenciasTerminalValidationError(QString message, PreferenciasTerminalValidationField field)
        : ValidationDomainError(std::move(message)), m_field(field) {}
    [[nodiscard]] PreferenciasTerminalValidationField field() const noexcept { return m_field; }

private:
    PreferenciasTerminalValidationField m_field;
};

/// Refuses an update whose order numbers, merged over the stored ones, break the range rules; the first
/// broken rule wins. A stored next number outside a new range passes when the update leaves it alone.
void validateSenhaPreferences(const PreferenciasTerminalEntity &stored, const UpdatePreferenciasTerminal &update);

} // namespace pdv
