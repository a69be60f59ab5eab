#pragma once

#include "core/print/domain/ports/i_order_print_service.h"
#include "core/venda/enums/tipo_venda.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>

namespace pdv {

class Clock;
class ConfiguracoesRepositoryContract;

/// The order ticket a production point gets: the sale's header, then each line with its notes and
/// complements. The title follows the kind of sale the service was made for, not the one in the event.
class OrderPrintService final : public IOrderPrintService {
public:
    /// The clock gives the order time printed and must outlive the service.
    OrderPrintService(TipoVenda tipoVenda, std::shared_ptr<ConfiguracoesRepositoryContract> configuracoes,
                      const Clock &clock);

    /// Reads the terminal, builds the ticket and sends it as one job.
    [[nodiscard]] QCoro::Task<> send(OrderPrintingJobEntity event, std::shared_ptr<ThermalPrinter> driver,
                                     bool isReprint = false) override;

    /// The whole ticket's bytes: reset, blocks, cut.
    [[nodiscard]] static QByteArray build(ThermalPrinter &driver, const OrderPrintingJobEntity &event,
                                          TipoVenda tipoVenda, const QString &codigoTerminal, const QDateTime &now,
                                          bool isReprint);

private:
    TipoVenda m_tipoVenda;
    std::shared_ptr<ConfiguracoesRepositoryContract> m_configuracoes;
    const Clock &m_clock;
};

} // namespace pdv
