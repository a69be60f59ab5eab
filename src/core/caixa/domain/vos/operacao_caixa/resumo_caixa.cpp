/*
 * Reads and writes the three drawer amounts under the same keys. The net value is taken as sent,
 * not worked out from the other two.
 */
#include "core/caixa/domain/vos/operacao_caixa/resumo_caixa.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

ResumoCaixa ResumoCaixa::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "ResumoCaixa");
    ResumoCaixa out;
    // real() accepts whole numbers too, so 50 and 50.0 both give 50.0.
    out.totalSuprimento = r.real("totalSuprimento");
    out.totalSangria = r.real("totalSangria");
    out.valorLiquidoDinheiroCaixa = r.real("valorLiquidoDinheiroCaixa");
    return out;
}

Json ResumoCaixa::toJson() const {
    Json out = Json::object();
    out["totalSuprimento"] = totalSuprimento;
    out["totalSangria"] = totalSangria;
    out["valorLiquidoDinheiroCaixa"] = valorLiquidoDinheiroCaixa;
    return out;
}

} // namespace pdv
