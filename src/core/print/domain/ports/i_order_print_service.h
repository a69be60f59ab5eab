#pragma once

#include "core/print/domain/entities/order_printing_job_entity.h"

#include <qcorotask.h>

#include <memory>

namespace pdv {

class ThermalPrinter;

/// Lays an order-print event out for one printer and sends it through the connected driver. Every
/// failure ends the call with "Erro ao imprimir pedido " and the error's text.
class IOrderPrintService {
public:
    virtual ~IOrderPrintService() = default;
    [[nodiscard]] virtual QCoro::Task<> send(OrderPrintingJobEntity event, std::shared_ptr<ThermalPrinter> driver,
                                             bool isReprint = false) = 0;
};

} // namespace pdv
