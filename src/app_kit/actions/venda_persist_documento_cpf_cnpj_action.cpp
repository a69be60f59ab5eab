/*
 * Puts a customer document on a sale or takes it off, with structs at the edges and a domain sale
 * in between. The trimmed text picks the path: blank over blank returns early, blank over a
 * document removes it, and other text is upserted. Two nested try blocks keep a refused document,
 * which goes to the caller, apart from other failures, which become an answer.
 */
#include "app_kit/actions/venda_persist_documento_cpf_cnpj_action.h"

#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/use_cases/venda_remove_documento_cpf_cnpj_use_case.h"
#include "core/venda/application/use_cases/venda_upsert_documento_cpf_cnpj_use_case.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

QCoro::Task<TryModifyVendaOutputStruct> vendaPersistDocumentoCpfCnpjAction(const Clock &clock, VendaEntityStruct venda,
                                                                           QString documento) {
    const QString texto = documento.trimmed();
    // Both sides must be blank: a blank text over a sale that has a document goes on to the
    // removal below.
    if (texto.isEmpty() && venda.documentoCpfCnpj().trimmed().isEmpty()) {
        TryModifyVendaOutputStruct kept(true, QStringLiteral("Documento vazio, mantendo venda sem alterações."),
                                        std::move(venda));
        co_return kept;
    }
    QString failure;
    // Carries the refusal past both handlers, so that it is thrown again outside the outer try,
    // whose handler would log it.
    std::exception_ptr documentoInvalido;
    try {
        // Mapped outside the inner try, so a ValidationDomainError raised by the sale's own data
        // isn't taken for a refused document.
        const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
        VendaPtr changed;
        try {
            // The emptied field is how the operator takes a document off the sale (one that came wrong from
            // another terminal among them): it goes up as none.
            changed = texto.isEmpty() ? VendaRemoveDocumentoCpfCnpjUseCase(clock).execute(*sale)
                                      : VendaUpsertDocumentoCpfCnpjUseCase(clock).execute(*sale, texto);
        } catch (const ValidationDomainError &) {
            // The document field shows this one itself.
            documentoInvalido = std::current_exception();
        }
        if (changed) {
            TryModifyVendaOutputStruct out(true, QStringLiteral("Documento atualizado com sucesso."),
                                           VendaDomainPresenter::toStruct(*changed));
            co_return out;
        }
    } catch (const std::exception &e) {
        LogService::e(QStringLiteral("(VENDA): vendaPersistDocumentoCpfCnpjAction falhou"), e);
        failure = errorText(e);
    }
    if (documentoInvalido) std::rethrow_exception(documentoInvalido);
    TryModifyVendaOutputStruct failed(false, failure);
    co_return failed;
}

} // namespace pdv
