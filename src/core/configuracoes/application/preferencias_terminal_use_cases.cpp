/*
 * Creates, changes or upserts the terminal's preferences, with every write going through the
 * repository's upsert of a whole entity. The upsert use case reads the stored row and picks a
 * path: without a row it checks the order numbers against the defaults and delegates to create,
 * otherwise it delegates to update, which reads and checks for itself. Each execute copies the
 * shared pointers it needs into locals before its first await, so they outlive the use case object
 * if need be.
 */
#include "core/configuracoes/application/preferencias_terminal_use_cases.h"

#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"

namespace pdv {

namespace {

// Carries each property over by name. A field added to both types but left out here would compile
// and be lost on the update path, while create would still receive it.
UpdatePreferenciasTerminal asUpdate(const CreatePreferenciasTerminal &props) {
    return UpdatePreferenciasTerminal{
        .impressoraFinalizacao = props.impressoraFinalizacao,
        .compartilharMesas = props.compartilharMesas,
        .fiscalAtivo = props.fiscalAtivo,
        .leitorHabilitado = props.leitorHabilitado,
        .senhaNumeroMin = props.senhaNumeroMin,
        .senhaNumeroMax = props.senhaNumeroMax,
        .senhaProximoNumero = props.senhaProximoNumero,
    };
}

} // namespace

CreatePreferenciasTerminalUseCase::CreatePreferenciasTerminalUseCase(
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes)
    : m_configuracoes(std::move(configuracoes)) {}

QCoro::Task<> CreatePreferenciasTerminalUseCase::execute(CreatePreferenciasTerminal props) {
    const std::shared_ptr<ConfiguracoesDbRepository> configuracoes = m_configuracoes;
    // Does not call the order number check itself; the upsert below makes it before delegating
    // here.
    const PreferenciasTerminalEntity entity(props);
    QCoro::Task<> writing = configuracoes->upsertPreferenciasTerminal(entity);
    co_await std::move(writing);
}

UpdatePreferenciasTerminalUseCase::UpdatePreferenciasTerminalUseCase(
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes)
    : m_configuracoes(std::move(configuracoes)) {}

QCoro::Task<> UpdatePreferenciasTerminalUseCase::execute(UpdatePreferenciasTerminal update) {
    const std::shared_ptr<ConfiguracoesDbRepository> configuracoes = m_configuracoes;
    QCoro::Task<std::optional<PreferenciasTerminalEntity>> reading = configuracoes->getPreferenciasTerminal();
    const std::optional<PreferenciasTerminalEntity> stored = co_await std::move(reading);
    // Update never creates: without a stored row it throws, and nothing is written.
    if (!stored) throw NotFoundDomainError(QStringLiteral("Não existe nenhuma preferência cadastrada"));
    // The check takes the stored entity too, since an update may bring just one of the three
    // numbers. It runs before the write, so a refusal leaves the row as it was.
    validateSenhaPreferences(*stored, update);
    const PreferenciasTerminalEntity changed = stored->copyWith(update);
    QCoro::Task<> writing = configuracoes->upsertPreferenciasTerminal(changed);
    co_await std::move(writing);
}

UpsertPreferenciasTerminalUseCase::UpsertPreferenciasTerminalUseCase(
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes, std::shared_ptr<CreatePreferenciasTerminalUseCase> create,
    std::shared_ptr<UpdatePreferenciasTerminalUseCase> update)
    : m_configuracoes(std::move(configuracoes)), m_create(std::move(create)), m_update(std::move(update)) {}

QCoro::Task<> UpsertPreferenciasTerminalUseCase::execute(CreatePreferenciasTerminal props) {
    const std::shared_ptr<ConfiguracoesDbRepository> configuracoes = m_configuracoes;
    const std::shared_ptr<CreatePreferenciasTerminalUseCase> create = m_create;
    const std::shared_ptr<UpdatePreferenciasTerminalUseCase> update = m_update;
    // This read only chooses the path. Update reads again, so a row removed between the two reads
    // ends in its not-found error rather than in a create.
    QCoro::Task<std::optional<PreferenciasTerminalEntity>> reading = configuracoes->getPreferenciasTerminal();
    const std::optional<PreferenciasTerminalEntity> stored = co_await std::move(reading);
    const UpdatePreferenciasTerminal changes = asUpdate(props);
    if (!stored) {
        // Over the defaults a terminal without a row already works with.
        validateSenhaPreferences(PreferenciasTerminalEntity{}, changes);
        QCoro::Task<> creating = create->execute(props);
        co_await std::move(creating);
        // Without this return the first save would go on to run the update as well.
        co_return;
    }
    // No check here, because update makes it against the row it reads. With a row stored and only
    // senhaNumeroMax = 50 given, that value reaches update while the minimum and the next number
    // arrive empty.
    QCoro::Task<> updating = update->execute(changes);
    co_await std::move(updating);
}

} // namespace pdv
