#pragma once

#include "backend/schema/structs/terminal_config_structs.h"
#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class DialogHost;
class FechamentoPendenteStore;
class Notifier;

/// What the offer of a closing report still to print needs.
struct FechamentoPendenteOfertaServices {
    DialogHost &dialogs;
    Notifier &notifier;
    const AppDatabaseSource &databases;   // the printers the picker lists
    std::shared_ptr<FechamentoPendenteStore> pendente;
    /// The register's closed operations, to find the closing of a terminal that stopped before the back
    /// office answered it.
    std::function<QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>>()> fechamentos;
    std::function<QCoro::Task<>(QString operacaoId, ImpressoraEntityStruct impressora)> imprimir;
    /// Shows the printer list until it closes; each printer chosen goes to the handler, which closes the
    /// list (the function given) once it has printed. None: the terminal's printers in a dialog.
    using AoEscolher = std::function<QCoro::Task<>(ImpressoraEntityStruct impressora, std::function<void()> fecharLista)>;
    std::function<QCoro::Task<>(AoEscolher aoEscolher)> mostrarImpressoras = {};
    /// Whether a print of the operation's report was refused and kept for the failed-print banner, which
    /// then offers it (or already printed or dismissed it). None: never.
    std::function<QCoro::Task<bool>(QString operacaoId)> recusadaNoAviso = {};
};

/// At start: the report of a closing that was never printed (the terminal stopped after the back office
/// had closed the register) is offered: "O relatório do fechamento de caixa de <data> não foi impresso.
/// Deseja imprimir?", then the printer list. Once printed or declined it is not offered again; a closing
/// the back office never made is dropped without a word; without an answer from the back office it waits
/// for the next start. A report whose print was refused and kept for the failed-print banner is the
/// banner's to offer: dropped here without a word.
[[nodiscard]] QCoro::Task<> oferecerFechamentoPendente(FechamentoPendenteOfertaServices services);

} // namespace pdv
