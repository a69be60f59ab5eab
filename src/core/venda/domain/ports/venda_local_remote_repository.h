#pragma once

#include "core/mesa/domain/models/mesa_resumida_response.h"
#include "core/venda/domain/ports/venda_domain.h"
#include "core/venda/infra/models/venda_row.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

struct ConfirmTefPayment;

/// Where a sale is stored and read, wherever it lives: the local database or the table-sharing server.
/// The server's implementation returns no stored sale from a save or an update.
class VendaLocalOrRemoteRepository {
public:
    virtual ~VendaLocalOrRemoteRepository() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> saveVenda(QString empresaId, int numeroVenda,
                                                                       QString terminalId, VendaPtr venda) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> updateVenda(VendaPtr venda) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteVendaById(QString vendaId) = 0;
    [[nodiscard]] virtual QCoro::Task<> confirmTefPayment(ConfirmTefPayment confirmacao) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> getVendaById(QString vendaId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> getVendaByTefIdentifier(QString tefIdentifier) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> getLastVendaWithTefPayment(QString terminalId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::vector<MesaResumidaResponse>> findManyMesasResumidas() = 0;
};

} // namespace pdv
