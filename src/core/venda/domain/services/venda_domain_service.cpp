/*
 * Numbers sales through the local repository and refuses, by throwing, a cancellation or
 * finalization whose conditions are not met. One numbering path only reads the highest number; the
 * other hands a builder to the repository, which numbers and stores in one transaction. The two
 * checks read the sale alone and return nothing when it passes.
 */
#include "core/venda/domain/services/venda_domain_service.h"

#include "shared/errors/errors.h"

namespace pdv {

VendaDomainService::VendaDomainService(std::shared_ptr<VendaLocalRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<int> VendaDomainService::getNumeroVenda(bool isNovaMesa) {
    if (isNovaMesa) co_return 0;
    const int ultimo = co_await m_repository->getLastNumeroVenda();
    // With no sale stored the repository answers 0, so the first number is 1.
    co_return ultimo + 1;
}

QCoro::Task<VendaRow> VendaDomainService::storeWithNumeroVenda(QString empresaId, QString terminalId,
                                                               VendaNumeradaBuilder build) {
    return m_repository->storeWithNextNumeroVenda(std::move(empresaId), std::move(terminalId), std::move(build));
}

void VendaDomainService::canCancel(const VendaDomain &venda) {
    if (venda.produtosLancados().empty()) throw ValidationDomainError(QStringLiteral("Nenhum produto lançado"));
    if (venda.hasValidPayments()) {
        throw ValidationDomainError(QStringLiteral("Venda com pagamentos efetuados. Cancele os pagamentos primeiro."));
    }
}

void VendaDomainService::canFinalize(const VendaDomain &venda) {
    if (venda.valorFinalVenda().toCents() <= 0) {
        throw ValidationDomainError(QStringLiteral("Não é possível finalizar uma venda sem valor"));
    }
    if (venda.produtosLancadosValidos().empty() && venda.taxasLancadasValidas().empty()) {
        throw ValidationDomainError(QStringLiteral("Nenhum produto ou taxa lançada"));
    }
    // An unpaid remainder of one cent is enough to refuse; zero or less passes.
    if (venda.totalNaoPago().toCents() > 0) {
        throw ValidationDomainError(QStringLiteral("Finalize o pagamento antes de concluir"));
    }
}

} // namespace pdv
