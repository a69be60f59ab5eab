/*
 * Copies a fiscal summary field by field between the domain entity and its schema struct. Both
 * directions list the same fields, so a new one has to be added to each or its value is lost on
 * the way. Going out can't fail for a missing value, while coming in requires the creation and
 * last modification dates.
 */
#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"

#include "backend/schema/structs/pagamento_structs.h"
#include "shared/errors/errors.h"

namespace pdv {
namespace {

// Unwraps a date the entity holds as a plain value; the key goes into the error so the failure
// tells which field was absent.
QDateTime requiredResumoDate(const std::optional<QDateTime> &moment, const char *key) {
    if (!moment) throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: ") + QLatin1String(key));
    return *moment;
}

} // namespace

ResumoFiscalEntityStruct ResumoFiscalEntity::toStruct() const {
    ResumoFiscalEntityStruct::Fields f;
    f.id = id;
    f.status = status;
    f.numero = numero;
    f.serie = serie;
    f.dataEmissao = dataEmissao;
    f.tipoDoc = tipoDoc;
    f.modelo = modelo;
    f.documentoFiscalId = documentoFiscalId;
    f.chaveFiscal = chaveFiscal;
    f.retornoSefaz = retornoSefaz;
    f.codigoRetorno = codigoRetorno;
    f.empresaId = empresaId;
    f.vendaId = vendaId;
    f.dataCriacao = dataCriacao;
    f.dataUltimaModificacao = dataUltimaModificacao;
    f.terminalId = terminalId;
    // The filled fields are moved into the struct, so f must not be read after this.
    return ResumoFiscalEntityStruct(std::move(f));
}

ResumoFiscalEntity ResumoFiscalEntity::fromStruct(const ResumoFiscalEntityStruct &s) {
    ResumoFiscalEntity r;
    r.id = s.id();
    r.status = s.status();
    r.numero = s.numero();
    r.serie = s.serie();
    r.dataEmissao = s.dataEmissao();
    r.tipoDoc = s.tipoDoc();
    r.modelo = s.modelo();
    r.documentoFiscalId = s.documentoFiscalId();
    r.chaveFiscal = s.chaveFiscal();
    r.retornoSefaz = s.retornoSefaz();
    r.codigoRetorno = s.codigoRetorno();
    r.empresaId = s.empresaId();
    r.vendaId = s.vendaId();
    // dataEmissao above stays optional, but these two throw when absent, and then no partly filled
    // entity reaches the caller.
    r.dataCriacao = requiredResumoDate(s.dataCriacao(), "dataCriacao");
    r.dataUltimaModificacao = requiredResumoDate(s.dataUltimaModificacao(), "dataUltimaModificacao");
    r.terminalId = s.terminalId();
    return r;
}

} // namespace pdv
