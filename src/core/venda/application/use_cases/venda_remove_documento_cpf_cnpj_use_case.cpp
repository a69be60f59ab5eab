/*
 * Hands the clearing to the sale, along with the clock, and returns its answer.
 */
#include "core/venda/application/use_cases/venda_remove_documento_cpf_cnpj_use_case.h"

namespace pdv {

VendaPtr VendaRemoveDocumentoCpfCnpjUseCase::execute(const VendaDomain &venda) const {
    return venda.removeDocumentoCpfCnpj(m_clock);
}

} // namespace pdv
