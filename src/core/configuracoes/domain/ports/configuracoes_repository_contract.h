#pragma once

#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"
#include "core/configuracoes/domain/entities/terminal_entity.h"
#include "shared/async/stream.h"

#include <qcorotask.h>

namespace pdv {

/// The terminal's own configuration: its registered row and its preferences.
class ConfiguracoesRepositoryContract {
public:
    virtual ~ConfiguracoesRepositoryContract() = default;

    /// The single terminal row; NotFoundDomainError "Terminal não encontrado" when there is none.
    [[nodiscard]] virtual QCoro::Task<TerminalEntity> getTerminal() = 0;
    /// The preferences at subscription and after every change of them; the defaults while none are stored.
    [[nodiscard]] virtual Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() = 0;
};

} // namespace pdv
