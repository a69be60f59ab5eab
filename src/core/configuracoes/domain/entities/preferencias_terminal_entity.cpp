/*
 * Fills, merges and checks the terminal's preferences in memory, without touching the database. A
 * record is built from optional values over defaults, and a change is merged by copyWith into a
 * copy, so the stored value stays as it was. validateSenhaPreferences does the same merge for the
 * three order numbers and throws on the first broken rule. copyWith checks nothing itself, so the
 * validation has to run before its result is stored.
 */
#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"

#include "backend/schema/structs/terminal_config_structs.h"

namespace pdv {

// senhaNumeroMin is declared before senhaProximoNumero, so it is already set when the next number
// falls back to it: a minimum of 50 given alone yields 50, 1000 and 50. The range rules are not
// applied here.
PreferenciasTerminalEntity::PreferenciasTerminalEntity(const CreatePreferenciasTerminal &props)
    : impressoraFinalizacao(props.impressoraFinalizacao),
      compartilharMesas(props.compartilharMesas.value_or(true)),
      fiscalAtivo(props.fiscalAtivo.value_or(false)),
      leitorHabilitado(props.leitorHabilitado.value_or(false)),
      senhaNumeroMin(props.senhaNumeroMin.value_or(1)),
      senhaNumeroMax(props.senhaNumeroMax.value_or(1000)),
      senhaProximoNumero(props.senhaProximoNumero.value_or(senhaNumeroMin)) {}

PreferenciasTerminalEntity PreferenciasTerminalEntity::copyWith(const UpdatePreferenciasTerminal &update) const {
    PreferenciasTerminalEntity out = *this;
    // No fallback here, because an empty optional is the way to say "no printer". A caller that
    // changes only another field must pass the current printer along.
    out.impressoraFinalizacao = update.impressoraFinalizacao;
    out.compartilharMesas = update.compartilharMesas.value_or(compartilharMesas);
    out.fiscalAtivo = update.fiscalAtivo.value_or(fiscalAtivo);
    out.leitorHabilitado = update.leitorHabilitado.value_or(leitorHabilitado);
    out.senhaNumeroMin = update.senhaNumeroMin.value_or(senhaNumeroMin);
    out.senhaNumeroMax = update.senhaNumeroMax.value_or(senhaNumeroMax);
    out.senhaProximoNumero = update.senhaProximoNumero.value_or(senhaProximoNumero);
    return out;
}

std::optional<QString> PreferenciasTerminalEntity::impressoraFinalizacaoId() const {
    if (!impressoraFinalizacao) return std::nullopt;
    return impressoraFinalizacao->id;
}

PreferenciasTerminalStruct PreferenciasTerminalEntity::toStruct() const {
    ImpressoraRefStruct ref;
    // With no closing printer the reference goes out as default-built; with one that was not
    // loaded it carries the id alone.
    if (impressoraFinalizacao) {
        ref.setId(impressoraFinalizacao->id);
        if (impressoraFinalizacao->entity) ref.setEntity(impressoraFinalizacao->entity->toStruct());
    }
    // The stored numbers never pass 10000, so they fit the record's int.
    return PreferenciasTerminalStruct({
        .impressoraFinalizacao = std::move(ref),
        .compartilharMesas = compartilharMesas,
        .fiscalAtivo = fiscalAtivo,
        .leitorHabilitado = leitorHabilitado,
        .senhaNumeroMin = int(senhaNumeroMin),
        .senhaNumeroMax = int(senhaNumeroMax),
        .senhaProximoNumero = int(senhaProximoNumero),
    });
}

QString enumName(PreferenciasTerminalValidationField field) {
    switch (field) {
    case PreferenciasTerminalValidationField::senhaNumeroMin: return QStringLiteral("senhaNumeroMin");
    case PreferenciasTerminalValidationField::senhaNumeroMax: return QStringLiteral("senhaNumeroMax");
    case PreferenciasTerminalValidationField::senhaProximoNumero: return QStringLiteral("senhaProximoNumero");
    }
    return {};
}

QString toString(PreferenciasTerminalValidationField field) {
    return QStringLiteral("PreferenciasTerminalValidationField.") + enumName(field);
}

void validateSenhaPreferences(const PreferenciasTerminalEntity &stored, const UpdatePreferenciasTerminal &update) {
    using F = PreferenciasTerminalValidationField;
    // Merged first, so one changed bound is measured against the stored other one. With 1 to 1000
    // stored, a new minimum of 2000 alone is refused at max < min, and the error names the
    // maximum.
    const qint64 min = update.senhaNumeroMin.value_or(stored.senhaNumeroMin);
    const qint64 max = update.senhaNumeroMax.value_or(stored.senhaNumeroMax);
    const qint64 next = update.senhaProximoNumero.value_or(stored.senhaProximoNumero);
    const auto refuse = [](const char *message, F field) {
        throw PreferenciasTerminalValidationError(QString::fromUtf8(message), field);
    };
    if (min < 0) refuse("O número mínimo da senha não pode ser negativo.", F::senhaNumeroMin);
    if (max < 0) refuse("O número máximo da senha não pode ser negativo.", F::senhaNumeroMax);
    if (next < 0) refuse("O próximo número da senha não pode ser negativo.", F::senhaProximoNumero);
    if (min > 10000) refuse("O número mínimo da senha não pode ser maior que 10000.", F::senhaNumeroMin);
    if (max > 10000) refuse("O número máximo da senha não pode ser maior que 10000.", F::senhaNumeroMax);
    if (next > 10000) refuse("O próximo número da senha não pode ser maior que 10000.", F::senhaProximoNumero);
    // Equal bounds pass: 5 to 5 is a range of one number.
    if (max < min) refuse("O número máximo da senha não pode ser menor que o número mínimo.", F::senhaNumeroMax);
    if (update.senhaProximoNumero && (next < min || next > max)) {
        refuse("O próximo número da senha deve estar entre o número mínimo e o máximo.", F::senhaProximoNumero);
    }
}

} // namespace pdv
