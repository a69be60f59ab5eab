/*
 * Decides where a sale is persisted by handing the shared strategy either no sale type or whether
 * the sale is a counter one.
 */
#include "app_kit/actions/venda_actions_context.h"

#include "core/shared/application/decide_persistence_location.h"

namespace pdv {

PersistenceLocation localizacaoPorAmbiente() {
    return decidePersistenceLocationByStrategy(std::nullopt, PersistenceStrategy::letEnviromentDecide);
}

PersistenceLocation localizacaoPorTipoVenda(const VendaEntityStruct &venda) {
    // The comparison is exact: "balcao" passes true, and any other text, an empty one included,
    // passes false.
    return decidePersistenceLocationByStrategy(venda.tipoVenda() == QStringLiteral("balcao"),
                                               PersistenceStrategy::letEnviromentDecide);
}

} // namespace pdv
