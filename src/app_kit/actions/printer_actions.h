#pragma once

// What the printer screens ask of the rest of the app: the terminal's printers, this terminal's id, the
// printer's settings written locally, a test print, the printers installed here and the back office's
// switch of a printer for this terminal.

#include "backend/api_requests/api_calls.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
struct ScreenServices;

/// This terminal's id from the loaded terminal context; ValidationDomainError while it is not loaded.
[[nodiscard]] QString manutencaoGetTerminalId();

/// Stores this terminal's settings of the printer (absent flags false, absent texts empty). Never throws:
/// success "Impressora salva com sucesso.", or failure "Erro ao salvar impressora: " and the error.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> impressoraUpdate(const AppDatabaseSource &databases,
                                                                ImpressoraEntityStruct impressora, const Clock &clock);

/// Prints the test sample on the printer as the record describes it (an empty model as "generico", an
/// empty connection as "ethernet", an empty port as "9100"). Never throws: success "Impressão realizada
/// com sucesso", or failure "Verifique a conexão com a impressora e tente novamente: " and the error.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> printerPrintTest(const AppDatabaseSource &databases,
                                                                ImpressoraEntityStruct impressora, const Clock &clock);

/// Prints a finished sale's statement (detailed or not) as a reprint on the picked printer. Never throws:
/// success "Impressão realizada com sucesso", or the fixed "Verifique a conexão com a impressora e tente
/// novamente", the error itself only logged.
[[nodiscard]] QCoro::Task<TryBaseOutputStruct> printExtratoVendaFinalizado(const AppDatabaseSource &databases,
                                                                           QString vendaId,
                                                                           ImpressoraEntityStruct impressora,
                                                                           bool detalhada, const Clock &clock);

/// The printer screens' calls, so that a page model can be driven with stand-ins.
struct PrinterActions {
    std::function<QCoro::Task<ReadList<ImpressoraEntityStruct>>()> list;
    std::function<QString()> terminalId;
    std::function<QCoro::Task<ApiCallResponse>(ToggleCall::Args)> toggle;
    std::function<QCoro::Task<TryBaseOutputStruct>(ImpressoraEntityStruct)> update;
    std::function<QCoro::Task<TryBaseOutputStruct>(ImpressoraEntityStruct)> printTest;
    std::function<QCoro::Task<QStringList>()> windowsPrinters;
};

/// The real calls over the screens' services; they must outlive what is returned.
[[nodiscard]] PrinterActions printerActions(const ScreenServices &services);

} // namespace pdv
