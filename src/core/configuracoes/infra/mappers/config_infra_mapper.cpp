/*
 * Joins a printer's own row and this terminal's settings row into one entity: identity and dates
 * come from the first, everything about how it prints from the second.
 */
#include "core/configuracoes/infra/mappers/config_infra_mapper.h"

#include "core/shared/helpers/parse_stored_date.h"
#include "database/local_db/schema/impressora.h"

namespace pdv {

ImpressoraEntity ConfigInfraMapper::impressoraFromRowToEntity(const ImpressoraData &impressora,
                                                              const ImpressoraTerminalMapData &terminal) {
    const PrinterConnectionType tipo = getPrinterConnectionTypeByString(terminal.tipoConexao);
    const PrinterModel modelo = getPrinterModelByString(terminal.modelo);
    // Built for every connection type, usb included, so an address or port that breaks the rules
    // fails the row even when the printer is not reached over the network.
    EthernetConnection connection = EthernetConnection::create(terminal.ip, terminal.porta);
    std::optional<QString> windowsPrinterName;
    // A name still stored for a printer now on another connection type is left out.
    if (tipo == PrinterConnectionType::usb && terminal.nomeImpressoraUsb && !terminal.nomeImpressoraUsb->isEmpty()) {
        windowsPrinterName = terminal.nomeImpressoraUsb;
    }
    return ImpressoraEntity{
        .id = impressora.id,
        .nome = impressora.nome,
        .modelo = modelo,
        .codigoInterno = impressora.codigoInterno,
        .ativo = terminal.ativo,
        .modoFicha = terminal.modoFicha,
        .imprimirSenha = terminal.imprimirSenha,
        .tipoConexao = tipo,
        .ethernetConnection = std::move(connection),
        .windowsPrinterName = std::move(windowsPrinterName),
        .dataCriacao = parseStoredDate(impressora.dataCriacao, u"impressora.data_criacao"),
        .dataAtualizacao = parseStoredDate(impressora.dataAtualizacao, u"impressora.data_atualizacao"),
    };
}

} // namespace pdv
