#pragma once

#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/mesa/domain/models/mesa_resumida_request.h"
#include "core/mesa/domain/models/mesa_resumida_response.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

struct ConfirmTefPayment;

/// The shared table sales kept on the table-sharing server.
class RemoteVendaHandler {
public:
    virtual ~RemoteVendaHandler() = default;

    /// The document under the given sale number, company and terminal, with its summary.
    [[nodiscard]] virtual QCoro::Task<> saveNewVendaMesa(QString empresaId, int numeroVenda, MesaResumidaRequest resumo,
                                                        QString terminalId, VendaFromApiEntity venda) = 0;
    [[nodiscard]] virtual QCoro::Task<> updateVendaMesa(VendaFromApiEntity venda, MesaResumidaRequest resumo) = 0;
    /// In the server's order.
    [[nodiscard]] virtual QCoro::Task<std::vector<MesaResumidaResponse>> getAllMesasResumidas() = 0;
    /// Nothing when the server has no such sale.
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaFromApiEntity>> getVendaMesaById(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<> deleteVendaMesaById(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaFromApiEntity>> getVendaByTefIdentifier(QString tefId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaFromApiEntity>> getLastVendaWithTefPayment(QString terminalId) = 0;
    [[nodiscard]] virtual QCoro::Task<> confirmTefPayment(ConfirmTefPayment payload) = 0;
};

} // namespace pdv
