/*
 * Reads one entry of the closing history through CaixaJsonReader, throwing at the first key that
 * does not fit. Each date is stored as a moment plus its microseconds, which belong together.
 */
#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "shared/helpers/json.h"

namespace pdv {

FindManyOperacoesFinalizadasRes FindManyOperacoesFinalizadasRes::fromJson(const Json &json) {
    const CaixaJsonReader r(json, "FindManyOperacoesFinalizadasRes");
    FindManyOperacoesFinalizadasRes out;
    out.id = r.text("id");
    // Called only for the exception text() throws; the values are dropped.
    for (const char *key : {"status", "empresaId", "abertoPorId", "terminalId", "fechadoPorId"}) (void)r.text(key);
    out.nomeResponsavelFechamento = r.text("nomeResponsavelFechamento");
    const CaixaInstante abertura = r.instante("dataAbertura");
    out.dataAbertura = abertura.momento;
    out.dataAberturaMicros = abertura.micros;
    // Without a closing date, dataFechamento stays empty and its micros stay 0.
    if (const std::optional<CaixaInstante> fechamento = r.optionalInstante("dataFechamento")) {
        out.dataFechamento = fechamento->momento;
        out.dataFechamentoMicros = fechamento->micros;
    }
    return out;
}

} // namespace pdv
