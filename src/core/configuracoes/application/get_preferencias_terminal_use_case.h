#pragma once

#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class ConfiguracoesDbRepository;

/// This terminal's preferences as stored now, with its finalization printer; the defaults while none
/// are stored.
class GetPreferenciasTerminalUseCase {
public:
    explicit GetPreferenciasTerminalUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes);
    [[nodiscard]] QCoro::Task<PreferenciasTerminalEntity> execute();

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
};

} // namespace pdv
