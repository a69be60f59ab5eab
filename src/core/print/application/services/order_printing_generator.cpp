/*
 * Builds the event for a sale's next order print: header data comes from the sale, and the delta
 * calculator works out the lines from the sale and its earlier events. Two header fields depend on
 * the kind of sale, found by dynamic_cast: a counter sale gives the senha, a table sale the table
 * number. Nothing about past prints is kept here, so the result rests on the history the caller
 * passes in.
 */
#include "core/print/application/services/order_printing_generator.h"

#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"

#include "core/print/domain/value_objects/print_row_id.h"

namespace pdv {

namespace {

QString newEventId() { return newPrintRowId(); }

} // namespace

std::optional<QString> senhaDaVenda(const VendaDomain &venda) {
    if (const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(&venda)) return balcao->senha();
    return std::nullopt;
}

// Calling an empty std::function throws std::bad_function_call; the fallback to newEventId lets
// generate call m_newId without a check.
OrderPrintingGenerator::OrderPrintingGenerator(DeltaOrderPrintCalculator calculator, IdSource newId)
    : m_calculator(calculator), m_newId(newId ? std::move(newId) : IdSource(&newEventId)) {}

OrderPrintingJobEntity OrderPrintingGenerator::generate(const VendaDomain &venda,
                                                        const std::vector<OrderPrintingJobEntity> &history) const {
    OrderPrintingJobEntity event;
    event.id = m_newId();
    event.vendaId = venda.id();
    event.tipoVenda = venda.tipoVenda();
    event.codigoVenda = venda.codigoVenda();
    event.senha = senhaDaVenda(venda);
    if (const auto *mesa = dynamic_cast<const VendaMesaEntity *>(&venda)) event.numeroMesa = mesa->numeroMesa();
    event.nomeUsuarioPdvResponsavel = venda.ultimoResponsavel().nome;
    event.identificacao = venda.identificacao();
    event.produtosPrinting = m_calculator.computeNewOrdersOnlyFromHistory(venda, history);
    return event;
}

} // namespace pdv
