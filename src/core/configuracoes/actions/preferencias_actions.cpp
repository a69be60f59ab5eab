/*
 * Runs the preferences and item-count use cases for the callers in the user interface, turning
 * entities into structs on the way out and loose arguments into a property set on the way in. Each
 * call builds its use case afresh from the database source, awaits it inside a try block and keeps
 * a caught exception in a local pointer. Logging and rethrowing come after the handler, so a
 * result is built only when the use case succeeded.
 */
#include "core/configuracoes/actions/preferencias_actions.h"

#include "core/configuracoes/application/count_items_cadastrados_use_case.h"
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/application/preferencias_terminal_use_cases.h"
#include "core/configuracoes/factories/make_preferencias_terminal_use_cases.h"
#include "shared/log/log_service.h"

#include <exception>

namespace pdv {

QCoro::Task<PreferenciasTerminalStruct> preferenciasGetPreferenciasTerminal(const AppDatabaseSource &databases) {
    // Stays empty until the read succeeds; the rethrow below leaves first on failure, so the
    // dereference at the end always finds a value.
    std::optional<PreferenciasTerminalStruct> out;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GetPreferenciasTerminalUseCase> useCase = makeGetPreferenciasTerminal(databases);
        QCoro::Task<PreferenciasTerminalEntity> reading = useCase->execute();
        const PreferenciasTerminalEntity preferencias = co_await std::move(reading);
        out = preferencias.toStruct();
    } catch (...) {
        // The pointer keeps the exception alive past the handler, so the same one is logged and
        // then thrown on with its type intact.
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(PREFERENCIAS): leitura das preferências falhou"), failure);
        std::rethrow_exception(failure);
    }
    const PreferenciasTerminalStruct result = *out;
    co_return result;
}

QCoro::Task<> preferenciasSavePreferencias(const AppDatabaseSource &databases,
                                           std::optional<QString> impressoraFinalizacaoId,
                                           std::optional<qint64> senhaNumeroMin, std::optional<qint64> senhaNumeroMax,
                                           std::optional<qint64> senhaProximoNumero) {
    std::exception_ptr failure;
    try {
        CreatePreferenciasTerminal props;
        // Only the id is known here, so the reference carries no entity. The flags of the property
        // set are not touched and keep their initial values.
        if (impressoraFinalizacaoId) props.impressoraFinalizacao = EntityRef<ImpressoraEntity>{std::nullopt, *impressoraFinalizacaoId};
        props.senhaNumeroMin = senhaNumeroMin;
        props.senhaNumeroMax = senhaNumeroMax;
        props.senhaProximoNumero = senhaProximoNumero;
        const std::shared_ptr<UpsertPreferenciasTerminalUseCase> useCase = makeUpsertPreferenciasTerminal(databases);
        QCoro::Task<> saving = useCase->execute(std::move(props));
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(PREFERENCIAS): gravação das preferências falhou"), failure);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<ItemsCadastradosCountStruct> configuracoesCountItemsCadastrados(const AppDatabaseSource &databases) {
    std::optional<ItemsCadastradosCount> out;
    std::exception_ptr failure;
    try {
        // Held in a local across the await: the use case owns a share of the repository whose task
        // it hands back.
        const std::shared_ptr<CountItemsCadastradosUseCase> useCase = makeCountItemsCadastrados(databases);
        QCoro::Task<ItemsCadastradosCount> counting = useCase->execute();
        const ItemsCadastradosCount counts = co_await std::move(counting);
        out = counts;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(QStringLiteral("(CADASTROS): contagem dos itens cadastrados falhou"), failure);
        std::rethrow_exception(failure);
    }
    // The arguments go by position and are all cast to int, so two swapped counts would still
    // compile; keep them in the struct's constructor order.
    const ItemsCadastradosCountStruct result(int(out->produtos), int(out->gruposProduto), int(out->clientes),
                                             int(out->gruposComplemento), int(out->complementos), int(out->usuarios));
    co_return result;
}

} // namespace pdv
