/*
 * Merges a fee with its terminal settings: name, value and kind come from the catalogue row, the
 * automatic, table and counter flags from the terminal row.
 */
#include "core/taxas/application/taxa_mapper.h"

#include "core/taxas/infra/models/taxa_row.h"

namespace pdv {

TaxaEntity TaxaMapper::taxaFromRowToEntity(const TaxaRow &row) {
    return TaxaEntity{
        .id = row.taxa.id,
        .nome = row.taxa.nome,
        .valor = row.taxa.valor,
        .tipo = tipoTaxaFromName(row.taxa.tipo),
        .ativo = row.taxa.ativo && row.taxaTerminal.ativo,
        .automatico = row.taxaTerminal.automatico,
        .mesa = row.taxaTerminal.mesa,
        .balcao = row.taxaTerminal.balcao,
    };
}

} // namespace pdv
