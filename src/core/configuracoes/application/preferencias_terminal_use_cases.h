#pragma once

#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class ConfiguracoesDbRepository;

/// Stores new preferences built from the values given, the defaults filling the rest.
class CreatePreferenciasTerminalUseCase {
public:
    explicit CreatePreferenciasTerminalUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes);
    [[nodiscard]] QCoro::Task<> execute(CreatePreferenciasTerminal props);

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
};

/// Changes the stored preferences after checking the order numbers; NotFoundDomainError "Não existe
/// nenhuma preferência cadastrada" without a row. A refused update writes nothing.
class UpdatePreferenciasTerminalUseCase {
public:
    explicit UpdatePreferenciasTerminalUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes);
    [[nodiscard]] QCoro::Task<> execute(UpdatePreferenciasTerminal update);

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
};

/// Creates the preferences on the first save, updates them on every later one. The first save is checked
/// against the defaults by the same rules as an update, so no row is ever stored with a broken range.
class UpsertPreferenciasTerminalUseCase {
public:
    UpsertPreferenciasTerminalUseCase(std::shared_ptr<ConfiguracoesDbRepository> configuracoes,
                                      std::shared_ptr<CreatePreferenciasTerminalUseCase> create,
                                      std::shared_ptr<UpdatePreferenciasTerminalUseCase> update);
    [[nodiscard]] QCoro::Task<> execute(CreatePreferenciasTerminal props);

private:
    std::shared_ptr<ConfiguracoesDbRepository> m_configuracoes;
    std::shared_ptr<CreatePreferenciasTerminalUseCase> m_create;
    std::shared_ptr<UpdatePreferenciasTerminalUseCase> m_update;
};

} // namespace pdv
