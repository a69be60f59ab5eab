/*
 * Builds the document value from the text first, so one that is refused never reaches the sale.
 */
#include "core/venda/application/use_cases/venda_upsert_documento_cpf_cnpj_use_case.h"

namespace pdv {

VendaPtr VendaUpsertDocumentoCpfCnpjUseCase::execute(const VendaDomain &venda, const QString &documento) const {
    return venda.setDocumentoCpfCnpj(m_clock, DocumentoCpfCnpj::create(documento));
}

} // namespace pdv
