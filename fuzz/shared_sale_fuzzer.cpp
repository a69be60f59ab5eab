// The shared table's sale as the table-sharing server answers it: the body is read as JSON in its charset,
// then as the sale document, or refused with one of our errors. A document that reads is written back by
// the terminal when it saves the table, so writing it and reading that again gives the same sale.
#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/mesa/infra/http/compartilhador_http.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    pdv::HttpResponse response;
    response.statusCode = 200;
    response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}};
    response.body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const pdv::VendaFromApiEntity venda = pdv::VendaFromApiEntity::fromJson(pdv::CompartilhadorHttp::bodyJson(response));
        (void)venda.getAllUsuariosPdvsIds();
        (void)venda.getComplementosIds();
        if (pdv::VendaFromApiEntity::fromJson(venda.toJson()) != venda) std::abort();
    } catch (const pdv::PdvError &) {
    }
    return 0;
}
