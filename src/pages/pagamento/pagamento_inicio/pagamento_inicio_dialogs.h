#pragma once

// The payment screen's client and consumer-document dialogs, opened through this so that the screen's model
// runs without a window and the dialogs can live with their own screens.

#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <qcorotask.h>

#include <optional>

namespace pdv {

class PagamentoInicioDialogs {
public:
    virtual ~PagamentoInicioDialogs() = default;

    /// The client search for the sale, 8 px from the screen's edges, closed by a tap outside it. What it
    /// closed with; none after a tap outside or any other close without a choice.
    [[nodiscard]] virtual QCoro::Task<std::optional<SalesActionReturnStruct>> openClienteSearch(VendaEntityStruct venda) = 0;

    /// The consumer-document (CPF/CNPJ) dialog for the sale, centred. The sale with the document it
    /// closed with; none when it closed with nothing.
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaEntityStruct>> openDocumentoCupom(VendaEntityStruct venda) = 0;
};

} // namespace pdv
