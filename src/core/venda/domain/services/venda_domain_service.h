#pragma once

#include "core/venda/domain/ports/venda_local_repository.h"

#include <memory>

namespace pdv {

/// Gives a sale its number and checks whether a sale may be cancelled or finalized. Numbers always come
/// from the local database, also for a table kept on the table-sharing server.
class VendaDomainService {
public:
    explicit VendaDomainService(std::shared_ptr<VendaLocalRepository> repository);

    /// 0 for a table sale stored for the first time; otherwise the highest stored number plus one. Reserves
    /// nothing: where the number must not be shared, store through storeWithNumeroVenda instead.
    [[nodiscard]] QCoro::Task<int> getNumeroVenda(bool isNovaMesa);
    /// Numbers and stores in one transaction (counter saves, closing or cancelling a table): `build` gets
    /// the next number and returns the sale to store under it.
    [[nodiscard]] QCoro::Task<VendaRow> storeWithNumeroVenda(QString empresaId, QString terminalId,
                                                             VendaNumeradaBuilder build);

    /// ValidationDomainError "Nenhum produto lançado" (removed lines count as launched), then "Venda com
    /// pagamentos efetuados. Cancele os pagamentos primeiro." while a valid payment remains.
    static void canCancel(const VendaDomain &venda);
    /// ValidationDomainError, checked in this order: "Não é possível finalizar uma venda sem valor", "Nenhum
    /// produto ou taxa lançada", "Finalize o pagamento antes de concluir". Amounts compare in cents.
    static void canFinalize(const VendaDomain &venda);

private:
    std::shared_ptr<VendaLocalRepository> m_repository;
};

} // namespace pdv
