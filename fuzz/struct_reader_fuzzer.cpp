// A sale record read from its stored or route text: it reads, or fails with a validation error naming
// what was wrong; never a crash, and never a non-finite amount.
#include "backend/schema/structs/venda_structs.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const pdv::Json map = pdv::parseOutsideJson(std::string_view(reinterpret_cast<const char *>(data), size));
    if (map.is_discarded()) return 0;
    try {
        const pdv::VendaEntityStruct venda = pdv::VendaEntityStruct::fromSerializableMap(map);
        if (!std::isfinite(venda.valorFinal()) || !std::isfinite(venda.totalPago())) std::abort();
        for (const auto &produto : venda.produtosLancados()) {
            if (!std::isfinite(produto.quantidade())) std::abort();
        }
        (void)venda.serialize();
    } catch (const pdv::ValidationDomainError &) {
    }
    return 0;
}
