/*
 * Reads the terminal's preferences through the repository and puts a default-built entity in place
 * of a missing row, so callers need not handle absence.
 */
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

namespace pdv {

GetPreferenciasTerminalUseCase::GetPreferenciasTerminalUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes)
    : m_configuracoes(std::move(configuracoes)) {}

QCoro::Task<PreferenciasTerminalEntity> GetPreferenciasTerminalUseCase::execute() {
    // The coroutine's own share keeps the repository alive across the await, even if the use case
    // is destroyed meanwhile.
    const std::shared_ptr<ConfiguracoesDbRepository> configuracoes = m_configuracoes;
    const std::optional<PreferenciasTerminalEntity> stored = co_await configuracoes->getPreferenciasTerminal();
    const PreferenciasTerminalEntity preferencias = stored.value_or(PreferenciasTerminalEntity{});
    co_return preferencias;
}

} // namespace pdv
