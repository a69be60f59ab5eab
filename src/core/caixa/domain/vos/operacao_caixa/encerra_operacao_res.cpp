/*
 * Reads the answer to a closing through CaixaJsonReader; a missing or non-text
 * operacaoCaixaTerminalId throws CaixaTypeError, and other keys are ignored.
 */
#include "core/caixa/domain/vos/operacao_caixa/encerra_operacao_res.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

EncerraOperacaoRes EncerraOperacaoRes::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "EncerraOperacaoRes");
    return EncerraOperacaoRes{r.text("operacaoCaixaTerminalId")};
}

} // namespace pdv
