/*
 * Turns what the printer screens ask for into runs of the print use cases and the printer data
 * provider, and answers with a success flag and a message. Saving, test printing and statement
 * printing share one shape: the entity is built and the work awaited inside a try, the error text
 * is kept in an optional, and the log entry and answer are made after the handler. printerActions
 * binds this code to the databases and clock of the screen services, while the toggle goes through
 * the printers group instead.
 */
#include "app_kit/actions/printer_actions.h"

#include "app_kit/nav/screen_services.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/factories/make_impressora_data_provider.h"
#include "core/print/factories/make_print_use_cases.h"
#include "core/print/infra/drivers/windows_service.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

// Text of zero length gives way to the fallback; text made of spaces counts as filled and is kept.
QString orDefault(const QString &text, const QString &fallback) { return text.isEmpty() ? fallback : text; }

// Copies the record field by field. The Windows printer name is the exception: an empty one
// becomes an absent optional, so the entity is told "no name" rather than given a name of no
// characters.
ImpressoraEntityInput inputFrom(const ImpressoraEntityStruct &record) {
    std::optional<QString> windowsPrinterName;
    if (!record.windowsPrinterName().isEmpty()) windowsPrinterName = record.windowsPrinterName();
    return ImpressoraEntityInput{.ativo = record.ativo(),
                                 .id = record.id(),
                                 .imprimirSenha = record.imprimirSenha(),
                                 .ip = record.ip(),
                                 .modelo = record.modelo(),
                                 .modoFicha = record.modoFicha(),
                                 .nome = record.nome(),
                                 .porta = record.porta(),
                                 .tipoConexao = record.tipoConexao(),
                                 .windowsPrinterName = std::move(windowsPrinterName)};
}

TryBaseOutputStruct outcome(bool success, QString message) {
    return TryBaseOutputStruct({.success = success, .message = std::move(message)});
}

// A task rather than a plain value, because both branches of the toggle lambda must return the
// same type for its return type to be deduced.
QCoro::Task<ApiCallResponse> noAnswer() { co_return ApiCallResponse(-1); }

// The use case lives in this frame for as long as the listing runs.
QCoro::Task<QStringList> listWindowsPrinters() {
    const std::shared_ptr<ListLocalWindowsPrinterUseCase> useCase = makeListLocalWindowsPrinterUseCase();
    QCoro::Task<QStringList> listing = useCase->execute();
    QStringList names = co_await std::move(listing);
    co_return names;
}

} // namespace

QString manutencaoGetTerminalId() { return TovraAppState::terminalId(); }

// The record is taken by value and so lives in the coroutine's frame. The databases and the clock
// are references and must stay alive until the task has finished.
QCoro::Task<TryBaseOutputStruct> impressoraUpdate(const AppDatabaseSource &databases, ImpressoraEntityStruct impressora,
                                                  const Clock &clock) {
    // Optional, not empty text: an error without a message is still a failure.
    std::optional<QString> failure;
    try {
        // Built inside the try, so a record that the entity refuses with an exception gets the
        // same kind of answer as a failed write, and the provider is then never reached.
        const ImpressoraEntity entity = ImpressoraEntity::create(inputFrom(impressora), clock);
        const std::shared_ptr<ImpressoraDataProvider> provider = makeImpressoraDataProvider(databases);
        // The entity and the provider are locals of this frame, which keeps both alive while the
        // write is suspended.
        QCoro::Task<> writing = provider->update(entity);
        co_await std::move(writing);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure) {
        // With an error text of "x" the answer reads "Erro ao salvar impressora: x"; with an empty
        // one it ends after the colon and still carries success false.
        LogService::e(QStringLiteral("(IMPRESSORAS): erro ao salvar impressora: ") + *failure);
        co_return outcome(false, QStringLiteral("Erro ao salvar impressora: ") + *failure);
    }
    co_return outcome(true, QStringLiteral("Impressora salva com sucesso."));
}

QCoro::Task<TryBaseOutputStruct> printerPrintTest(const AppDatabaseSource &databases, ImpressoraEntityStruct impressora,
                                                  const Clock &clock) {
    // The defaults go into this copy and are for the test alone: impressoraUpdate stores the same
    // fields as they come. A record with an empty port is tested on "9100", while one with "9101"
    // keeps it.
    ImpressoraEntityInput input = inputFrom(impressora);
    input.modelo = orDefault(input.modelo, QStringLiteral("generico"));
    input.tipoConexao = orDefault(input.tipoConexao, QStringLiteral("ethernet"));
    input.porta = orDefault(input.porta, QStringLiteral("9100"));
    // Optional, not empty text: an error without a message is still a failure.
    std::optional<QString> failure;
    try {
        // Comes after the defaults, so the entity is created from the filled-in values and not
        // from the empty texts of the record.
        const ImpressoraEntity entity = ImpressoraEntity::create(input, clock);
        const std::shared_ptr<PrintPrinterTestUseCase> useCase = makePrintPrinterTestUseCase(databases, &clock);
        QCoro::Task<> printing = useCase->execute(entity);
        co_await std::move(printing);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure) {
        LogService::e(QStringLiteral("(IMPRESSORAS): erro no teste de impressão: ") + *failure);
        co_return outcome(false, QStringLiteral("Verifique a conexão com a impressora e tente novamente: ") + *failure);
    }
    co_return outcome(true, QStringLiteral("Impressão realizada com sucesso"));
}

QCoro::Task<TryBaseOutputStruct> printExtratoVendaFinalizado(const AppDatabaseSource &databases, QString vendaId,
                                                             ImpressoraEntityStruct impressora, bool detalhada,
                                                             const Clock &clock) {
    // Optional, not empty text: an error without a message is still a failure.
    std::optional<QString> failure;
    try {
        // Converted straight from the record, without inputFrom or the test print's defaults, so
        // an empty model, connection or port is not filled in here.
        const ImpressoraEntity entity = ImpressoraEntity::fromStruct(impressora);
        const std::shared_ptr<PrintExtratoUseCase> useCase = makePrintExtratoUseCase(databases, &clock);
        // The sale id is moved on because this is its last use; the log entry below does not name
        // the sale.
        QCoro::Task<> printing = useCase->execute(detalhada, entity, std::move(vendaId));
        co_await std::move(printing);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure) {
        LogService::e(QStringLiteral("(IMPRESSORAS): erro ao imprimir o extrato da venda: ") + *failure);
        co_return outcome(false, QStringLiteral("Verifique a conexão com a impressora e tente novamente"));
    }
    co_return outcome(true, QStringLiteral("Impressão realizada com sucesso"));
}

PrinterActions printerActions(const ScreenServices &services) {
    // The lambdas below run after this function has returned, so they capture copies of these
    // addresses. The objects belong to the services.
    const AppDatabaseSource *databases = &services.databases;
    const Clock *clock = &services.clock;
    // A copy of the function, taken now: a group wired into the services later is not seen by
    // actions that are already built.
    std::function<ImpressorasGroup &()> group = services.impressoras;
    return PrinterActions{
        .list = [databases] { return plainList(impressorasListAction(*databases)); },
        .terminalId = &manutencaoGetTerminalId,
        .toggle =
            [group](ToggleCall::Args args) {
                // Without the group wired nothing is sent, as with a request that never got an answer.
                if (!group) return noAnswer();
                // The group is asked for anew at every toggle, so the call goes to whatever group
                // the function returns at that moment.
                return group().toggleCall.call(std::move(args));
            },
        .update = [databases, clock](ImpressoraEntityStruct r) { return impressoraUpdate(*databases, std::move(r), *clock); },
        .printTest =
            [databases, clock](ImpressoraEntityStruct r) { return printerPrintTest(*databases, std::move(r), *clock); },
        .windowsPrinters = &listWindowsPrinters,
    };
}

} // namespace pdv
