// The back office's cash answers: the body is read in its charset as JSON, then as each record the cash
// screens ask for (an operation, the closed operations' page, the movements, a closing), or refused with
// one of our errors; a refusal's text for the operator is never empty.
#include "core/caixa/domain/vos/operacao_caixa/encerra_operacao_res.h"
#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"
#include "core/caixa/infra/adapters/caixa_answers.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class Read>
void attempt(Read read) {
    try {
        read();
    } catch (const pdv::PdvError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    pdv::HttpResponse response;
    response.statusCode = 400;
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &contentType : {QByteArray(), QByteArrayLiteral("application/json; charset=ISO-8859-1")}) {
        response.headers = {{QByteArrayLiteral("Content-Type"), contentType}};
        if (pdv::caixaRecusa(response).isEmpty()) std::abort();
        pdv::Json body;
        try {
            body = pdv::caixaJsonOf(response);
        } catch (const pdv::PdvError &) {
            continue;
        }
        attempt([&] { (void)pdv::OperacaoCaixa::fromJson(body); });
        attempt([&] { (void)pdv::readOperacoesFinalizadas(body); });
        attempt([&] { (void)pdv::readMovimentacoes(body, pdv::TipoMovimentacao::sangria); });
        attempt([&] { (void)pdv::readMovimentacoes(body, pdv::TipoMovimentacao::suprimento); });
        attempt([&] { (void)pdv::EncerraOperacaoRes::fromJson(body); });
    }
    return 0;
}
