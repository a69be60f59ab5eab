#pragma once

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class EmiteNotaFiscalFromVendaUseCase;
class ReemiteNotaFiscalFromVendaUseCase;
class VendaLocalOrRemoteRepository;

/// The statement's one fiscal button: a sale whose note the back office never made gets a new NFC-e, any
/// other is re-issued.
class EmiteOuReemiteNotaFiscalFromVendaUseCase {
public:
    EmiteOuReemiteNotaFiscalFromVendaUseCase(std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> emite,
                                             std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase> reemite,
                                             std::shared_ptr<VendaLocalOrRemoteRepository> vendas);

    /// NotFoundDomainError for a sale that isn't stored; a refused re-issue is a FiscalError with its text.
    [[nodiscard]] QCoro::Task<> execute(QString vendaId, std::optional<QString> clienteId, std::optional<int> numero);

private:
    std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> m_emite;
    std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase> m_reemite;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
};

} // namespace pdv
