/*
 * Copies one stored fiscal summary row into its entity, field by field, narrowing the stored
 * integers to int and parsing the date texts.
 */
#include "core/fiscal/infra/mappers/resumo_fiscal_row_mapper.h"

#include "core/shared/helpers/parse_stored_date.h"
#include "database/local_db/schema/resumo_fiscal.h"

namespace pdv {

ResumoFiscalEntity resumoFiscalFromRow(const ResumoFiscalData &d) {
    ResumoFiscalEntity r;
    r.id = d.id;
    r.status = d.status;
    // A null number leaves the entity's field as it was constructed.
    if (d.numero) r.numero = int(*d.numero);
    r.serie = d.serie;
    r.dataEmissao = parseStoredDate(d.dataEmissao, u"resumo_fiscal.data_emissao");
    r.tipoDoc = d.tipoDoc;
    // Converted without a check against the known models, so a number other than 55 or 65 passes
    // through.
    r.modelo = int(d.modelo);
    r.documentoFiscalId = d.documentoFiscalId;
    r.chaveFiscal = d.chaveFiscal;
    r.retornoSefaz = d.retornoSefaz;
    r.codigoRetorno = d.codigoRetorno;
    r.empresaId = d.empresaId;
    r.vendaId = d.vendaPosId.value_or(QString());
    r.dataCriacao = parseStoredDate(d.dataCriacao, u"resumo_fiscal.data_criacao");
    r.dataUltimaModificacao = parseStoredDate(d.dataUltimaModificacao, u"resumo_fiscal.data_ultima_modificacao");
    r.terminalId = d.terminalId;
    return r;
}

} // namespace pdv
